#pragma once
// Pairwise comparisons of populations at the run's n, over the L loci of the data set (the loci
// of the report). For each pair (A, B), A < B, and each figure, the paired differences over loci
//   pb     d_i = v_iA - v_iB, the per-marker values at n
//   plp5   d_i = [v_iA > 1.05] - [v_iB > 1.05]   (the loci PLP5 counts)
//   plp1   the same at 1.01
// give the mean difference, its standard error sd(d) / sqrt(L) and its 95 % paired t interval
// (Intervalles.h), and Wilcoxon's signed-rank test of d (Wilcoxon.h), whose p-values are then
// adjusted by Holm's method over all the pairs of one figure (Holm.h).
//
// The loci are taken as exchangeable units: linked loci are not independent, and then every p is
// optimistic (too small).

#include "Courbes.h"
#include "DonneesAnalyse.h"
#include "Fichier.h"
#include "Figures.h"
#include "Intervalles.h"
#include "Wilcoxon.h"

#include <cstdint>
#include <string>
#include <vector>

struct LignePaire {
    Figure figure = Figure::pb;
    std::size_t a = 0, b = 0; // population numbers, from 1
    std::string nomA, nomB;
    Moyenne difference;       // over d: loci, mean, error, interval
    ResultatWilcoxon test;
    double pHolm = 1;
};

// Every pair for pb, then for plp5, then for plp1; pairs in the order (1, 2), (1, 3), ..., (2, 3), ...
// Costs, per pair, one sort of the non-zero pb differences and a few passes over L; L x P slot
// numbers and the values of the distinct counts in memory. Raises EAnnule when progression asks
// to stop, EMemoire when the slot numbers do not fit.
std::vector<LignePaire> ComparerPaires(const DonneesAnalyse& d, const Progression& progression = {});

// The CSV text (comma separated, header row, LF line ends, shortest round-trip numbers; se, low
// and high empty with a single locus):
//   figure,population_a,name_a,population_b,name_b,loci,loci_nonzero,difference,se,low,high,p,p_holm,method
std::string TexteCsvPaires(const std::vector<LignePaire>& lignes);
// Written whole or not at all, as the other CSV files (Courbes.h); "-" writes to standard output.
void EcrireCsvPaires(const std::vector<LignePaire>& lignes, FichierRemplacant& fichier);
void EcrireCsvPaires(const std::vector<LignePaire>& lignes, const std::string& chemin);
