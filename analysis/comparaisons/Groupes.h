#pragma once
// Groups of populations: which group each population of the data set belongs to, from a group
// table (TableGroupes.h) matched against the data's population names.

#include "DonneesAnalyse.h"
#include "TableGroupes.h"

#include <string>
#include <vector>

struct Groupes {
    std::vector<std::string> noms;                 // [g]: in the order of their first population
    std::vector<std::size_t> groupeDe;             // [j - 1]: the group of population j
    std::vector<std::vector<std::size_t>> membres; // [g]: its populations (from 1), increasing
    std::vector<std::string> notices;              // what the user should know (a group of one)
};

// The groups of d's populations. Raises ETableGroupes naming the file, line and column of a
// population the data set does not have, naming a population of the data set that the table
// lacks, or when every population is in one group. A group of a single population is kept,
// with a notice (its standard error is undefined).
Groupes GroupesDesPopulations(const TableGroupes& table, const DonneesAnalyse& d);

// The groups of d's populations from the table at chemin: a group table, or with parIndividu the
// population table that gave a matrix its populations, read for its group column. What
// LectureTableGroupes and GroupesDesPopulations raise.
Groupes LectureGroupes(const std::string& chemin, const DonneesAnalyse& d, bool parIndividu = false);

// The groups of populations 1 .. P from the group of each ([j - 1]), for callers that hold them
// already (tests, bindings). Raises EIntervalle with fewer than two groups.
Groupes GroupesDepuisNoms(const std::vector<std::string>& groupeDe);
