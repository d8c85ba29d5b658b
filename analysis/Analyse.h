#pragma once
// The analysis command: what one press of "Analysis of data" does, for any front end.

#include "DonneesAnalyse.h"

#include <optional>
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

// The CSV files a run writes with (or without) the report, each when its path is given ("-":
// standard output): the table, the curves and the per-marker values (Courbes.h), the counts file,
// the loci a matrix keeps at each size (LociConserves.h).
struct DemandeCsv {
    std::optional<std::string> table, courbe, loci, comptes, conserves;
    bool vide() const { return !table && !courbe && !loci && !comptes && !conserves; }
};

// Checks that the paths are chosen and refuses outputs that would overwrite an input or each other
// (RefusDesSorties), reads FichierEntree (in any format, a matrix at TailleChoisie, its populations
// from the table at populations when one is given: LectureMatrice.h), clears the notices, adds the
// read's own (loci left out, ...), and runs the analysis: the report appended to FichierSortie and
// the CSV files of csv written, all of one run committed together (SortiesDuRun.h). With
// FichierSortie empty only the CSV files are written, and "Analysis Complete" is not added.
// The situations it handles itself (a path missing, an output refused, an input file that cannot be
// opened) are shown through messageErreur and end the command with nothing written: it then
// returns false, and true when the run went through. Every other error is raised to the caller,
// with every file as it was; ECsvManquants when a CSV file could not be put in place after the
// report was appended, EInterrompu when a stop was asked before.
bool CommandeAnalyse(DonneesAnalyse& d, ServicesAnalyse& services, const DemandeCsv& csv = {},
                     const std::string& populations = {});

// One analysis of the data set as it stands: creates the results, computes them, appends the
// report to FichierSortie, announces "Analysis Complete" and releases the results, on every way out.
void LancerAnalyse(DonneesAnalyse& d, ServicesAnalyse& services);

// How an error's message is shown to the user: with a full stop added when it is not empty and
// its last character sorts after the full stop (nothing is added after ".", " " or "!").
std::string AvecPointFinal(const std::string& message);
