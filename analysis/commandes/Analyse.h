#pragma once
// The analysis command: what one press of "Analysis of data" does, for the window, through the two
// services the window gives it. The run itself is CommandeExecution's; this is its window face,
// with the window's own texts.

#include "CommandeExecution.h"
#include "DonneesAnalyse.h"

#include <string>

// What the analysis needs from the front end that runs it.
class ServicesAnalyse {
public:
    virtual ~ServicesAnalyse() = default;
    // Shows a message in a modal error box and returns once the user dismissed it.
    virtual void messageErreur(const std::string& message) = 0;
    // Empties the notice area.
    virtual void effacerNotices() = 0;
    // Adds one line at the end of the notice area.
    virtual void ajouterNotice(const std::string& ligne) = 0;
};

inline constexpr const char* MessageEntreeIntrouvable = "Input File do not exist.";

// Runs CommandeExecution. The refusals it makes before anything is read or written (a path
// missing, an output refused, an input file that cannot be opened: "Input File do not exist.") are
// shown through messageErreur, and it returns false. Otherwise the notice area is cleared once the
// file is read and given the run's notices, and it returns true when the run went through; every
// other failure is raised to the caller as the engine raised it, every file as it was but for a CSV
// file missing after the report.
bool CommandeAnalyse(DonneesAnalyse& d, ServicesAnalyse& services, const DemandeCsv& csv = {},
                     const std::string& populations = {});

// One analysis of the data set as it stands: creates the results, computes them, appends the
// report to FichierSortie, announces "Analysis Complete" and releases the results, on every way out.
void LancerAnalyse(DonneesAnalyse& d, ServicesAnalyse& services);
