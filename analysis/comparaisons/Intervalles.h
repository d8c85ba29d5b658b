#pragma once
// Means over loci with their standard error and 95 % interval, mean +- t(0.975, L - 1) SE, t the
// quantile of Student's distribution with L - 1 degrees of freedom (Lois.h). With a single locus
// the error and the interval are undefined (empty in the CSV files).

#include "Courbes.h"
#include "DonneesAnalyse.h"
#include "Extended.h"

#include <cstdint>
#include <vector>

struct Intervalle {
    double bas = 0, haut = 0;
    bool defini = false;
};

// t(0.975, loci - 1), loci >= 2.
Extended QuantileIntervalle(std::int64_t loci);

// moyenne +- t erreurType, each end rounded once.
Intervalle IntervalleAutour(double moyenne, double erreurType, Extended t);

// The mean of values over L loci, the standard error of that mean (the standard deviation across
// loci, divisor L - 1, over sqrt L) and the interval: the one-sample (or, on differences, the
// paired) t interval. Sums in extended precision, compensated.
struct Moyenne {
    std::int64_t loci = 0;
    double moyenne = 0, erreurType = 0;
    bool erreurDefinie = false; // L >= 2
    Intervalle intervalle;
};
Moyenne MoyenneEtIntervalle(const std::vector<double>& valeurs, Extended t);
// The same for L values of which `uns` are 1 and `moinsUns` are -1, the others 0 (the differences
// of two populations' indicators), from the counts alone.
Moyenne MoyenneDesSignes(std::int64_t loci, std::int64_t uns, std::int64_t moinsUns, Extended t);

// Each population's 95 % intervals at n (pb_low, pb_high and the same for plp5 and plp1): the
// table's mean and standard error for pb (pb_se), and for the fraction of loci k / L of PLP5 and
// PLP1 the standard error sqrt(k (L - k) / (L^2 (L - 1))) of an indicator's mean. [j - 1]; none
// where the table has no point.
struct IntervallesPopulation {
    Intervalle pb, plp5, plp1;
};
std::vector<IntervallesPopulation> IntervallesDesPopulations(const Courbes& table, std::int64_t loci);
