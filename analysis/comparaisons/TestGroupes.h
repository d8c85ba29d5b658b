#pragma once
// Comparison of groups of populations at n, the populations being the units (Goudet's FSTAT
// manual: the populations, whole, are permuted among the groups). For each figure f in pb, plp5,
// plp1 and private, each population's value at n (the table's), and per group its number of
// populations, their mean and its standard error across populations (divisor m - 1, over sqrt m).
//
// Statistic: with two groups T = mean(G1) - mean(G2), tested two-sided on |T|; with k >= 3
// groups T = sum over groups of m_g (mean_g - grand mean)^2, the grand mean over all populations.
// Null distribution: the group labels permuted among the populations, the groups' sizes kept.
//   exact    at most 10^6 distinct assignments: all enumerated, p = their share with T* >= T
//            (the observed one included; T* within 1e-12 of T, relative, counts as equal);
//   sampled  R random assignments (default 99,999) from the engine's generator (Alea.h) seeded
//            with S (default 1): p = (1 + #{T* >= T}) / (1 + R).
// min_p, the smallest p the design can give: exact, the assignments that only swap groups of the
// same size over all of them (3 and 3 populations: 2 / 20, since |T| does not tell the two groups
// apart); sampled, 1 / (1 + R). The same assignments serve every figure.

#include "Courbes.h"
#include "Fichier.h"
#include "Figures.h"
#include "Groupes.h"

#include <cstdint>
#include <string>
#include <vector>

struct OptionsTestGroupes {
    std::uint64_t graine = 1;
    std::int64_t tirages = 99999;              // R
    std::int64_t enumerationJusqua = 1000000;  // the most assignments enumerated
};

// One group's summary for one figure.
struct ResumeGroupe {
    std::size_t populations = 0;
    double moyenne = 0, erreurType = 0;
    bool erreurDefinie = false; // two populations at least
};

struct LigneTestGroupes {
    Figure figure = Figure::pb;
    std::vector<ResumeGroupe> groupes; // [g]
    std::size_t populations = 0;
    double statistique = 0; // T (mean_a - mean_b with two groups, signed) or the sum of squares
    double p = 1, pMin = 1;
    std::int64_t permutations = 0; // enumerated or drawn
    bool exacte = false;
    std::uint64_t graine = 0;
};

struct ResultatTestGroupes {
    std::vector<std::string> nomsGroupes;
    std::vector<LigneTestGroupes> lignes; // pb, plp5, plp1, then private where it is defined
    std::vector<std::string> notices;     // the groups' notices, and a min_p above 0.05
};

// The test of each figure from the table at n (CalculTable or whole curves). Populations without a
// point at n are refused (EIntervalle); private is left out when the table lacks it.
ResultatTestGroupes TesterGroupes(const Courbes& table, const Groupes& groupes, const OptionsTestGroupes& options = {});

// The core, for any values: valeurs[f][j - 1] per figure and population, the same assignments
// for every figure.
std::vector<LigneTestGroupes> TestPermutation(const std::vector<std::vector<double>>& valeurs, const Groupes& groupes,
                                              const OptionsTestGroupes& options = {});

// The CSV text (one row per figure; group_a, group_b, mean_a, se_a, mean_b, se_b empty with three
// groups or more; seed empty for an exact test):
//   figure,group_a,group_b,groups,populations,mean_a,se_a,mean_b,se_b,statistic,p,min_p,permutations,method,seed
std::string TexteCsvTestGroupes(const ResultatTestGroupes& r);
void EcrireCsvTestGroupes(const ResultatTestGroupes& r, FichierRemplacant& fichier);
void EcrireCsvTestGroupes(const ResultatTestGroupes& r, const std::string& chemin);
