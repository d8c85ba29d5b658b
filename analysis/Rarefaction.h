#pragma once
// Rarefied band richness of dominant markers.
//
// For locus i and population j with N = EffPop[j] sampled individuals (N_ij, those scored at locus
// i, when a 0/1 matrix has missing scores there), x = Effectifs[i][j] of them
// in the counted class and a subsample of n = Rarefaction individuals drawn without replacement:
//   ProbCompte[i][j] = 1 - C(N - x, n) / C(N, n)   the subsample holds the counted class
//   ProbAutre[i][j]  = 1 - C(x, n) / C(N, n)       the subsample holds the other class
// Their sum is the expected number of classes in the subsample, 1 <= value <= 2 (Hurlbert 1971;
// El Mousadik & Petit 1996). Per population:
//   PbPop[j] = mean over loci of that sum (Pb[n])
//   PLP5[j], PLP1[j] = fraction of loci whose sum exceeds 1.05, 1.01 (polymorphic loci)
// With missing scores, each cell is rarefied from its own N_ij, as allelic richness is with missing
// genotypes; the reader keeps only loci with N_ij >= n in every population (LectureMatrice.h).
//
// The ratios of binomial coefficients are never formed: each is the running product
//   (A/N) * ((A-1)/(N-1)) * ... * ((A-n+1)/(N-n+1)),   A = N - x or x,   and 0 when A < n,
// evaluated in extended precision and rounded to double after every factor. PbPop adds one
// term (sum / L) per locus in increasing locus order, and PLP5/PLP1 add 1/L once per counted
// locus; every rounding of that is part of the published figures.

#include "DonneesAnalyse.h"

#include <cstddef>

// Fills ProbCompte, ProbAutre and PbPop of a data set whose result group was just created
// (creerResultats). Each distinct count of a population is computed once, so the cost is about
// P x N x n + L x P.
void CalculRarefaction(DonneesAnalyse& d);

// Sets PLP5 and PLP1 from ProbCompte and ProbAutre.
void CalculPolymorphisme(DonneesAnalyse& d);

// Both statistics split their populations over the threads that FilsDisponibles() (Parallele.h)
// allows when the job is worth it: each thread is given at least this much work, counted in
// factors of running products and loci read. Every figure is the same, to the last bit, whatever
// the split. 0 returns to the default; tests lower it to split small jobs.
void FixerTravailParFil(std::size_t operations);
std::size_t TravailParFil();

// The same figures by the literal locus-by-population loops, L x P x n operations: the reference
// that the tests hold the fast computation to, bit for bit, and the baseline of the benchmarks.
struct ResultatsDirects {
    Rtens4 ProbCompte, ProbAutre;
    Rtens2 PbPop, PLP5, PLP1;
};
ResultatsDirects CalculDirect(const DonneesAnalyse& d);
