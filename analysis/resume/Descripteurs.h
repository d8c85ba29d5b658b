#pragma once
// The descriptors of a paper's Table 1 on dominant markers: per population, and in a last row
// pooling every individual, the usual figures of the bands beside the rarefied ones.
//
// For locus i of population j, N = N_ij individuals scored there (N_j less its missing scores), x of
// them with the band, n0 = N - x without. Raw figures, on every locus of the file scored in the
// population (N >= 1):
//   individuals    N_j (the sum of them in the pooled row)
//   loci           loci scored; bands: loci with x >= 1
//   private_bands  loci with x >= 1 here and x = 0 in every other population (none in the pooled row)
//   plp            fraction of the loci scored with 0 < x < N (polymorphic)
//   shannon        Shannon's phenotypic index I = -[p ln p + (1 - p) ln(1 - p)], p = x / N
//                  (0 ln 0 = 0), 0 <= I <= ln 2 (Lewontin 1972); mean over loci
//   hj_bayes       Nei's gene diversity h = 2q(1 - q) + 2 Var(q), 0 <= h <= 1, from Zhivotovsky's
//                  (1999, Mol Ecol 8:907-913) Bayesian estimate of the null allele frequency q with
//                  the uniform prior: q = B(n0 + 1, x + 1) / B(n0 + 1/2, x + 1) and
//                  E(q^2) = B(n0 + 3/2, x + 1) / B(n0 + 1/2, x + 1). The half-integer gamma ratios
//                  reduce to q = prod over k = 1 .. x + 1 of (n0 + k - 1/2) / (n0 + k) (the factors
//                  of sqrt(pi) cancel) and E(q^2) = (n0 + 1/2) / (N + 3/2); mean over loci
//   hj_lm          the same h from Lynch & Milligan's (1994, Mol Ecol 3:91-99) estimate:
//                  q = sqrt(xb) / (1 - Var(xb) / (8 xb^2)), xb = n0 / N, Var(xb) = xb (1 - xb) / N,
//                  Var(q) = (1 - xb) / (4N); on the loci with n0 >= 4 only (hj_lm_loci of them)
// each mean with its standard error across loci, s / sqrt(L) (s with divisor L - 1; none for a
// single locus). At the run's n, on the loci kept at n (those where every population has at
// least n individuals scored):
//   bands_n        expected number of bands in a subsample of n, sum over loci of
//                  1 - C(N - x, n) / C(N, n) (Hurlbert 1971)
//   pb, pb_se, plp5, plp1, private   the rarefaction table's figures at n (Courbes.h), the very
//                  values CalculTable gives; in the pooled row the same definitions on the pooled
//                  counts (each probability carried along the counts of one N_ij rather than
//                  through n factors, which the table's pooled counts would cost: within a few units
//                  of the last place of the table's), and no private bands.
// Every figure is computed in extended precision and is within 1e-12 (relative) of the exact value
// of its definition for counts up to 10^6: means and sums are compensated, Zhivotovsky's q and the
// probabilities at n are running products of x + 1 and x + n rounded factors (at most 2 (x + n)
// units of 2^-64), the logarithms and square roots are those of Elementaires.h. A standard error
// is within 1e-12 of that of the per-locus values as computed, hence of the exact one wherever the
// spread across loci is not below 10^-6 of the mean. Measured against exact rational arithmetic
// (tests/oracle_resume.py): within 4e-16, the double's own rounding, on random matrices, and at
// N = 10^6. Each distinct (x, N) pair of a population is computed once; the cost is three passes
// over the L x P counts, plus per distinct N_ij the largest count of the population (the running
// products).

#include "Courbes.h"
#include "Decompte.h"
#include "DonneesAnalyse.h"
#include "LectureMatrice.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One row of the table; an empty optional is an empty cell (no locus to average, a single locus
// for an error, a figure the pooled row does not have).
struct LigneDescripteurs {
    std::size_t population = 0; // 1 .. P; 0 for the pooled row
    std::string nom;            // as the data file gives it ("1", "2", ... for a counts file); "All"
    double individus = 0;
    std::int64_t loci = 0;
    std::int64_t bandes = 0;
    std::optional<std::int64_t> bandesPrivees;
    std::optional<double> plp;
    std::optional<double> shannon, shannonErreur;
    std::optional<double> hjBayes, hjBayesErreur;
    std::optional<double> hjLM, hjLMErreur;
    std::int64_t lociLM = 0;
    std::optional<double> bandesAuN, pb, pbErreur, plp5, plp1, priveAuN;
};

struct Descripteurs {
    std::int32_t rarefaction = 0; // n
    std::int64_t lociFichier = 0; // the loci of the data file
    std::int64_t lociAuN = 0;     // those kept at n, on which the figures at n are taken
    std::vector<LigneDescripteurs> lignes; // the populations in the file's order, then "All"
};

// A matrix: the raw figures from its tallies m (every locus of the file), the figures at n from
// the data set aN made of them at n (DonneesDeMatrice) and from its table tableAuN = CalculTable(aN).
// Raises EDonneesRefusees when aN was not made of m (other populations), EMemoire when the work
// does not fit in memory.
Descripteurs ResumeDescripteurs(const DecompteMatrice& m, const DonneesAnalyse& aN, const Courbes& tableAuN);
// The same, the table computed here.
Descripteurs ResumeDescripteurs(const DecompteMatrice& m, const DonneesAnalyse& aN);

// A data set that holds every locus of its file: a counts file (no missing scores; N_j may be
// fractional), or a matrix of which no locus was left out at n. Raises EDonneesRefusees for a data
// set from which loci were left out (their raw figures are not in it: use the tallies above).
Descripteurs ResumeDescripteurs(const DonneesAnalyse& d, const Courbes& tableAuN);
Descripteurs ResumeDescripteurs(const DonneesAnalyse& d);

// The descriptors of the data file at chemin, read once whatever its format (LectureMatrice.h): a
// matrix through its tallies at the size options.rarefaction (its populations from options.populations
// when given), a counts file as it is. Raises what LectureEntree and LectureDecompte raise.
Descripteurs ResumeDescripteursDuFichier(const std::string& chemin, const OptionsLecture& options = {});
