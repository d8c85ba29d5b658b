#pragma once
// What each rarefaction size costs a 0/1 matrix with missing scores: a locus is kept at size n only
// where every population has at least n individuals scored, so the larger n, the fewer loci. The
// table below lets a user choose n in sight of that cost, in the window and as raremark-cli --kept.

#include "LectureMatrice.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ConservationLoci {
    std::int32_t n = 0;
    std::size_t lociConserves = 0;
    // The population (0-based) that leaves out the most loci at n, the first of those that tie;
    // none when every locus is kept.
    std::optional<std::size_t> populationLimitante;
};

// One row for each n = 1 .. the smallest population. Costs L x P, plus P x that size.
std::vector<ConservationLoci> TableConservation(const DecompteMatrice& m);

// The size to propose: the largest n that keeps at least 95 % of the loci kept at n = 1 (a locus
// nobody scored in some population is lost at every n, and does not count against a size); 0
// without populations.
std::int32_t TailleProposee(const std::vector<ConservationLoci>& table);

// The table as CSV (header n,loci_kept,limiting_population; LF line ends; the population by its name,
// empty where every locus is kept).
std::string TexteCsvConservation(const DecompteMatrice& m, const std::vector<ConservationLoci>& table);
