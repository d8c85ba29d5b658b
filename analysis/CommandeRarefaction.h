#pragma once
// The rarefaction command of the R and Python packages: from a data file, or from the tallies of
// scores in memory, every table the CLI writes as CSV, with its notices; and the report of the
// same data set, appended as the CLI appends it. The packages only convert what it returns.

#include "CommandeCourbes.h"
#include "Tableaux.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct IssueRarefaction {
    std::shared_ptr<DonneesAnalyse> donnees; // the data set, which the report's run writes its results into
    Tableau table, courbe, loci, conservation; // conservation: a matrix's loci kept per n (empty for counts)
    std::vector<std::string> notices;          // what the reading has to say (loci left out)
    bool annule = false;                       // the front end asked to stop
    std::string erreur;                        // why it failed, as the user is to see it; empty on success
};

// n: the rarefaction size of a matrix, 0 for the smallest population (with a counts file, 0 or the
// file's own); populations: the path of a population table for a matrix (empty for none), as
// raremark-cli --populations reads it. Never raises: a failure comes back in the outcome.
// avecCourbes false leaves the curve table empty: the table at n is then CalculTable's, the same
// figures bit for bit at a fraction of the cost of the whole curves.
IssueRarefaction CommandeRarefaction(const std::string& fichier, std::int32_t n, const Progression& progression = {},
                                     const std::string& populations = {}, bool avecCourbes = true);
IssueRarefaction CommandeRarefaction(const DecompteMatrice& m, std::int32_t n, const Progression& progression = {},
                                     bool avecCourbes = true);
// The same from the tallies that decompte makes (of scores in memory: DecompteScores.h), its
// failures reported as the command's; nom stands for the data in messages.
IssueRarefaction CommandeRarefaction(const std::function<DecompteMatrice()>& decompte, const std::string& nom, std::int32_t n,
                                     const Progression& progression = {}, bool avecCourbes = true);

// Appends the report of a data set that a CommandeRarefaction returned to chemin, whole or not at
// all, as raremark-cli INPUT OUTPUT does. Never raises: returns why it failed (the message as the
// user is to see it), empty when the report was written.
std::string EcrireRapport(DonneesAnalyse& donnees, const std::string& chemin);
