#pragma once
// The curves command: what one press of "Curves and table" does, for any front end, which only
// presents its outcome.

#include "Courbes.h"
#include "LectureMatrice.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct IssueCourbes {
    std::shared_ptr<const DonneesAnalyse> donnees; // the data set read: its per-locus values at n
    std::shared_ptr<const Courbes> courbes;
    std::vector<std::string> notices;              // what the reading has to say (loci left out)
    bool annule = false;                           // the front end asked to stop: nothing to show
    bool entreeIntrouvable = false;                // the data file cannot be opened
    std::string erreur;                            // why it failed, to show as it stands; empty on success
};

// Reads the data file (a matrix at the size in options) and computes its curves, reporting progress.
// Never raises: a failure comes back in the outcome, with the message the user is to see.
IssueCourbes CommandeCourbes(const std::string& fichier, const OptionsLecture& options, const Progression& progression = {});

// The same from the tallies of a matrix already read, at size n: a front end that kept them after
// asking n does not read the file again.
IssueCourbes CommandeCourbes(const DecompteMatrice& m, std::int32_t n, const Progression& progression = {});

// Runs travail, which fills the outcome, and turns whatever it raises into the outcome's message,
// the same for every front end and every way of computing curves.
IssueCourbes IssueDe(const std::string& fichier, const std::function<void(IssueCourbes&)>& travail);
