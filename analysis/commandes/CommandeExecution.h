#pragma once
// The run of raremark-cli and of the window's "Analysis of data": the data file read, the report
// appended and the CSV files asked for written, all of one run committed together (SortiesDuRun.h).

#include "DonneesAnalyse.h"
#include "Issue.h"
#include "TestGroupes.h"

#include <functional>
#include <optional>
#include <string>

inline constexpr const char* MessageFichiersManquants =
    "You must select an input and an output file before run analysis.";
inline constexpr const char* NoticeAnalyseTerminee = "Analysis Complete";

// The files a run writes with (or without) the report, each when its path is given ("-":
// standard output): the table, the curves and the per-marker values (Courbes.h), the counts file,
// the loci a matrix keeps at each size (LociConserves.h), the summary table (TexteResume.h: CSV,
// Markdown or LaTeX as the path ends in .csv, .md or .tex; CSV on standard output, its reals with
// decimales digits in the text tables), the pairwise comparisons (ComparaisonPaires.h), the test of
// groups (TestGroupes.h, with optionsTest) and the bands private to each group (BandesPriveesGroupes.h).
// The groups come from the groups table at groupes, else from the group column of the population
// table.
struct DemandeCsv {
    std::optional<std::string> table, courbe, loci, comptes, conserves;
    std::optional<std::string> resume, paires, testGroupes, courbeGroupes;
    std::optional<std::string> groupes; // an input, protected as the data file is
    int decimales = 3;
    OptionsTestGroupes optionsTest;
    bool vide() const
    {
        return !table && !courbe && !loci && !comptes && !conserves && !resume && !paires && !testGroupes && !courbeGroupes;
    }
};

struct AnalyseFaite {
    // The data file was read (and the data set replaced), even when the run then failed: what the
    // user saw of an earlier run is then out of date.
    bool lu = false;
};

// Checks that the paths are chosen (d.FichierEntree, and d.FichierSortie or a CSV file), that the
// summary's path tells its format, that the group outputs have groups to read, and
// refuses outputs that would replace an input, the report or each other (RefusDesSorties), reads
// d.FichierEntree (in any format, a matrix at d.RarefactionChoisie, its populations from the table at
// populations when one is given: LectureMatrice.h) into d, and runs the analysis: the report
// appended to d.FichierSortie and the CSV files of csv written. With no report file only the CSV
// files are written. The notices: what the reading had to say (loci left out, ...), what the
// groups and their test have to say (a group of one population, a smallest p above 0.05), then
// "Analysis Complete" once the whole report is in. On failure every file is as it was, except after
// CsvManquants (the report is in, some CSV file is not).
Issue<AnalyseFaite> CommandeExecution(DonneesAnalyse& d, const DemandeCsv& csv = {}, const std::string& populations = {});

// One analysis of the data set as it stands, with the CSV files of csv (already prepared from it):
// creates the results, computes them, writes the CSV files and appends the report to
// d.FichierSortie together, tells notice "Analysis Complete" once the report is in, and releases
// the results on every way out. Raises the engine's errors.
struct SortieCsv;
void LancerRun(DonneesAnalyse& d, const std::vector<SortieCsv>& csv, const std::function<void(const std::string&)>& notice);
