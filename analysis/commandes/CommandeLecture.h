#pragma once
// Reading a data file to choose its rarefaction size: a 0/1 matrix's tallies, what each size costs
// in loci and the size to propose, for the window's size dialog (and any front end that asks n
// before the run).

#include "Issue.h"
#include "LociConserves.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MatriceLue {
    std::shared_ptr<const DecompteMatrice> matrice; // none: not a matrix (a counts file)
    std::shared_ptr<const DonneesAnalyse> comptes;  // the counts file read, when asked for
    std::vector<ConservationLoci> conservation;     // the loci kept at each n = 1 .. the smallest population
    std::int32_t proposee = 0;                      // the size to propose (TailleProposee)
};

// Reads the file at fichier, its populations from the table at populations (empty for none). A
// counts file is read whole only when lireComptes is set (a front end that shows its summary).
Issue<MatriceLue> CommandeLecture(const std::string& fichier, const std::string& populations = {}, bool lireComptes = false);
