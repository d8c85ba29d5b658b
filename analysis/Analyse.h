#pragma once
// The analysis command: what one press of "Analysis of data" does, for any front end.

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

inline constexpr const char* MessageFichiersManquants =
    "You must select an input and an output file before run analysis.";
inline constexpr const char* MessageEntreeIntrouvable = "Input File do not exist.";
inline constexpr const char* NoticeAnalyseTerminee = "Analysis Complete";

// Checks that both paths are chosen, reads FichierEntree (in any format, a matrix at TailleChoisie,
// its populations from the table at populations when one is given: LectureMatrice.h), clears the
// notices, adds the read's own (loci left out, ...) and runs LancerAnalyse. The two situations it handles itself (a path missing, an input file that
// cannot be opened) are shown through messageErreur and end the command with nothing written;
// every other error is raised to the caller, with the output file as it was.
void CommandeAnalyse(DonneesAnalyse& d, ServicesAnalyse& services, const std::string& populations = {});

// One analysis of the data set as it stands: creates the results, computes them, appends the
// report to FichierSortie, announces "Analysis Complete" and releases the results, on every way out.
void LancerAnalyse(DonneesAnalyse& d, ServicesAnalyse& services);

// How an error's message is shown to the user: with a full stop added when it is not empty and
// its last character sorts after the full stop (nothing is added after ".", " " or "!").
std::string AvecPointFinal(const std::string& message);
