#pragma once
// The curves command: what one press of "Curves and table" does, for any front end, which only
// presents its outcome.

#include "Courbes.h"
#include "Issue.h"
#include "LectureMatrice.h"

#include <cstdint>
#include <memory>
#include <string>

struct ResultatCourbes {
    std::shared_ptr<const DonneesAnalyse> donnees; // the data set read: its per-locus values at n
    std::shared_ptr<const Courbes> courbes;
    // The tallies of every locus of a matrix's file, when it was read from them (the summary's raw
    // figures take every locus, not only those kept at n); none for a counts file.
    std::shared_ptr<const DecompteMatrice> matrice;
};
using IssueCourbes = Issue<ResultatCourbes>;

// Reads the data file (a matrix at the size in options) and computes its curves, reporting
// progress. Never raises; the notices are the reading's (loci left out).
IssueCourbes CommandeCourbes(const std::string& fichier, const OptionsLecture& options, const Progression& progression = {});

// The same from the tallies of a matrix already read, at size n: a front end that kept them after
// asking n does not read the file again.
IssueCourbes CommandeCourbes(std::shared_ptr<const DecompteMatrice> m, std::int32_t n, const Progression& progression = {});
