// raremark-cli: the analysis of the window's "Analysis of data" button, from a shell, and the
// rarefaction curves as CSV tables.
// Notices go to stdout (to stderr when a table goes to stdout), errors to stderr; the exit status
// is 0 on success, 1 when the analysis fails (every file as it was), 2 for a usage error, 3 when
// the report was appended but a CSV file could not be put in place (standard output closed by its
// reader included), and 128 + the signal when a signal stopped the run.

#include "ArretSurSignal.h"
#include "CommandeExecution.h"
#include "Fichier.h"
#include "Parallele.h"

#include <CLI/CLI.hpp>

#include <climits>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

constexpr int StatutCsvManquants = 3;

constexpr const char* Description =
    "Raremark: rarefied band richness of dominant markers (AFLP, presence/absence).\n"
    "\n"
    "Reads INPUT, either a counts file, text of white-space separated numbers:\n"
    "  line 1   number of loci L, number of populations P, rarefaction size n\n"
    "  line 2   the P sample sizes N (individuals sampled per population; reals)\n"
    "  then     one line per locus: for each population, how many of its N individuals\n"
    "           show the band (0..N)\n"
    "Text after the last number of a line is ignored. 1 <= n <= every N.\n"
    "Or a scored 0/1 matrix (UTF-8 or Windows-1252, quoted fields as in RFC 4180), told by its content:\n"
    "  delimited  separated by commas, semicolons or tabs: a header (label columns, then the locus\n"
    "             names), then per individual its labels and a score per locus. The labels are\n"
    "             the columns before the first column of scores: the population is the one headed\n"
    "             pop, population or group (else the last), the identifier the one headed id,\n"
    "             ind, individual or sample (else the first). R's write.csv and write.table\n"
    "             tables read as they are (an empty first heading: R's row names)\n"
    "  GenAlEx    binary data saved as CSV: line 1 the numbers of loci, individuals and\n"
    "             populations and the population sizes, line 2 a title and the population\n"
    "             names, line 3 two headings and the locus names, then the individuals\n"
    "  DArT       a presence/absence report: rows starting with * (their * cells mark the\n"
    "             metadata columns), a heading row starting with CloneID, then a row per marker\n"
    "             and a column per sample; needs --populations\n"
    "  FSTAT      dominant data: line 1 \"npop nloc 2 1\", the locus names one per line, then per\n"
    "             individual its population's number and a code per locus (2 band, 1 none, 0\n"
    "             missing)\n"
    "Scores are 1 (band) and 0 (no band); a missing score is an empty cell, NA, ?, -, -9 or\n"
    "-1 (- in DArT's reports). n is --size (default: the smallest population). A locus where\n"
    "some population has fewer than n individuals scored is left out, and a notice names it.\n"
    "--populations FILE gives each individual's population from a table (CSV or tab-separated,\n"
    "header: the identifier column id, ind, individual or sample, else the first; the population\n"
    "column pop or population), in place of a population column.\n"
    "\n"
    "Appends one fixed-layout report to OUTPUT (created when missing; not \"-\": ./- names a file\n"
    "called -), one line per population:\n"
    "  Pop      population number\n"
    "  Eff_Pop  sample size N\n"
    "  Pb[n]    mean expected number of band classes in a random subsample of n (1..2)\n"
    "  PLP5%    fraction of loci with that expectation above 1.05 (a fraction, not a percentage)\n"
    "  PLP1%    the same above 1.01\n"
    "  MrkI     the expectation for each locus I\n"
    "\n"
    "--counts FILE writes the counts file of a matrix without missing scores.\n"
    "\n"
    "Rarefaction curves, as CSV files (comma separated, header row, LF line ends, numbers with a\n"
    "point; FILE \"-\" is standard output), with or without OUTPUT:\n"
    "  --table FILE  one row per population at the file's n:\n"
    "                population,population_name,sample_size,n,pb,pb_sd,pb_se,pb_low,pb_high,plp5,plp1,private\n"
    "  --curve FILE  one row per population and size g = 1 .. floor(N):\n"
    "                population,population_name,g,pb,pb_sd,pb_se,plp5,plp1,private\n"
    "  --loci FILE   the expectation of every locus at n: locus,locus_name,pop1,pop2,...\n"
    "                (locus: its Mrk number)\n"
    "  pb            mean over loci of the expected number of band classes at that size (Pb)\n"
    "  pb_sd, pb_se  its standard deviation across loci and the standard error of the mean\n"
    "                (empty with a single locus)\n"
    "  pb_low, pb_high  (table only) the 95 % interval of pb, pb -+ t pb_se with t Student's 97.5 %\n"
    "                quantile for L - 1 degrees of freedom, L the loci (empty with a single locus)\n"
    "  plp5, plp1    fractions of loci above 1.05 and 1.01\n"
    "  private       expected number of bands found in that population's subsample and in no\n"
    "                other population's subsample of the same size (empty beyond the smallest N)\n"
    "--kept FILE     for a 0/1 matrix, the loci kept at each n = 1 .. the smallest population and\n"
    "                the population that leaves out the most there: n,loci_kept,limiting_population\n"
    "\n"
    "The summary table and the comparisons at n, files of the same run (FILE \"-\": standard output):\n"
    "  --summary FILE      the summary table (Table 1): per population, then a row All pooling every\n"
    "                      individual; the format from FILE's ending, .csv, .md (Markdown) or .tex\n"
    "                      (LaTeX), another ending refused; \"-\" writes CSV:\n"
    "                      population,population_name,individuals,loci,bands,private_bands,plp,\n"
    "                      shannon,shannon_se,hj_bayes,hj_bayes_se,hj_lm,hj_lm_se,hj_lm_loci,n,loci_n,\n"
    "                      bands_n,pb,pb_se,plp5,plp1,private (All: an empty population)\n"
    "  --digits D          digits after the point in the Markdown and LaTeX tables (0..15, default\n"
    "                      3); only with --summary (the CSV table keeps every figure whole)\n"
    "  --pairs FILE        every pair of populations for pb, plp5 and plp1, the differences paired\n"
    "                      by locus: their mean, its standard error and 95 % t interval, Wilcoxon's\n"
    "                      signed-rank p and Holm's adjusted p over the pairs of the figure:\n"
    "                      figure,population_a,name_a,population_b,name_b,loci,loci_nonzero,\n"
    "                      difference,se,low,high,p,p_holm,method\n"
    "  --groups FILE       the groups table (CSV or tab-separated, header: a column pop or\n"
    "                      population, the population's name as in INPUT, and a column group; one\n"
    "                      row per population); without it, a group column of the --populations\n"
    "                      table. Read for --group-test and --group-curve, which need groups\n"
    "  --group-test FILE   the groups compared for pb, plp5, plp1 and private, whole populations\n"
    "                      permuted among the groups: figure,group_a,group_b,groups,populations,\n"
    "                      mean_a,se_a,mean_b,se_b,statistic,p,min_p,permutations,method,seed\n"
    "                      (exact up to 10^6 assignments, else sampled: --permutations R draws,\n"
    "                      default 99999, with --seed S, default 1; both only with --group-test)\n"
    "  --group-curve FILE  the expected bands private to each group at each size g:\n"
    "                      group,group_name,g,private\n"
    "A group of one population, and a design whose smallest p is above 0.05, are told in a notice.\n"
    "\n"
    "A run's files go together: the CSV files are written beside their targets, the report is\n"
    "appended, then the CSV files replace their targets (a link's file, the link kept; a FIFO or a\n"
    "device written in place). A failure or a signal before the report is in leaves every file as\n"
    "it was. Exit status: 0 done; 1 failed or refused (the data file, the population table, the\n"
    "groups table, the report or another CSV file as a CSV target, two on standard output, a\n"
    "--summary FILE of another ending, --group-test or --group-curve without groups); 2 usage; 3 the\n"
    "report was appended but a CSV file is missing or standard output was closed before its CSV text\n"
    "was whole; 128 + signal when SIGINT, SIGTERM or SIGHUP stopped the run.\n";

#ifdef _WIN32
// The arguments in UTF-8, as the engine takes paths everywhere: Windows passes main() the
// arguments in the ANSI code page, which cannot hold every letter of a file name.
class ArgumentsUtf8 {
public:
    ArgumentsUtf8()
    {
        int n = 0;
        wchar_t** larges = ::CommandLineToArgvW(::GetCommandLineW(), &n);
        for (int k = 0; larges && k < n; ++k) {
            const int taille = ::WideCharToMultiByte(CP_UTF8, 0, larges[k], -1, nullptr, 0, nullptr, nullptr);
            std::string a(static_cast<std::size_t>(taille > 0 ? taille - 1 : 0), '\0');
            if (taille > 1)
                ::WideCharToMultiByte(CP_UTF8, 0, larges[k], -1, a.data(), taille, nullptr, nullptr);
            textes_.push_back(std::move(a));
        }
        ::LocalFree(larges);
        for (std::string& a : textes_)
            pointeurs_.push_back(a.data());
        pointeurs_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(textes_.size()); }
    char** argv() { return pointeurs_.data(); }

private:
    std::vector<std::string> textes_;
    std::vector<char*> pointeurs_;
};
#endif

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    ArgumentsUtf8 utf8;
    argc = utf8.argc();
    argv = utf8.argv();
    // The same bytes as on every other system: LF line ends, UTF-8 paths as they are.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    CLI::App app(Description, "raremark-cli");
    app.set_version_flag("--version", std::string("raremark-cli ") + RAREMARK_VERSION);
    // The same options on every system: on Windows, "/" starts a path, not an option.
    app.allow_windows_style_options(false);
    std::string entree, sortie, table, courbe, loci, comptes, conserves, populations;
    std::string resume, paires, groupes, testGroupes, courbeGroupes;
    std::int32_t rarefaction = 0;
    app.add_option("INPUT", entree, "data file to analyse")->required();
    app.add_option("OUTPUT", sortie, "report file the report is appended to (optional with a CSV option)");
    CLI::Option* optionTable = app.add_option("--table", table, "write the figures at n per population")->type_name("FILE");
    CLI::Option* optionCourbe = app.add_option("--curve", courbe, "write the rarefaction curves")->type_name("FILE");
    CLI::Option* optionLoci = app.add_option("--loci", loci, "write the per-marker values at n")->type_name("FILE");
    CLI::Option* optionComptes =
        app.add_option("--counts", comptes, "write the counts file of a matrix without missing scores")->type_name("FILE");
    CLI::Option* optionConserves =
        app.add_option("--kept", conserves, "write the loci a 0/1 matrix keeps at each n")->type_name("FILE");
    CLI::Option* optionResume =
        app.add_option("--summary", resume, "write the summary table (Table 1): .csv, .md or .tex")->type_name("FILE");
    int decimales = 3;
    app.add_option("--digits", decimales, "digits after the point in the summary's Markdown and LaTeX tables (default 3)")
            ->type_name("D")
            ->check(CLI::Range(0, 15))
            ->needs(optionResume);
    CLI::Option* optionPaires = app.add_option("--pairs", paires, "write the pairwise comparisons of populations")->type_name("FILE");
    CLI::Option* optionTestGroupes =
        app.add_option("--group-test", testGroupes, "write the permutation test of the groups")->type_name("FILE");
    CLI::Option* optionCourbeGroupes =
        app.add_option("--group-curve", courbeGroupes, "write the bands private to each group at each size")->type_name("FILE");
    CLI::Option* optionGroupes =
        app.add_option("--groups", groupes, "groups table (CSV or tab-separated, columns pop and group)")->type_name("FILE");
    OptionsTestGroupes optionsTest;
    app.add_option("--permutations", optionsTest.tirages, "permutations drawn by the group test (default 99999)")
        ->type_name("R")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{1000000000000}))
        ->needs(optionTestGroupes);
    app.add_option("--seed", optionsTest.graine, "seed of the group test's permutations (default 1)")
        ->type_name("S")
        ->needs(optionTestGroupes);
    app.add_option("--populations", populations,
                   "population table (CSV or tab-separated, columns id and pop) giving each individual's population")
        ->type_name("FILE");
    app.add_option("--size", rarefaction, "rarefaction size n of a 0/1 matrix (default: the smallest population)")
        ->type_name("N")
        ->check(CLI::Range(1, INT32_MAX));
    std::size_t fils = 0;
    app.add_option("--threads", fils, "threads to use (default: one per core, at most " + std::to_string(PlusDeFils) +
                                          "; 1 keeps the whole run on one)")
        ->type_name("N")
        ->check(CLI::Range(std::size_t{1}, PlusDeFils));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }
    const bool avecTable = optionTable->count() > 0, avecCourbe = optionCourbe->count() > 0,
               avecLoci = optionLoci->count() > 0, avecComptes = optionComptes->count() > 0,
               avecConserves = optionConserves->count() > 0, avecResume = optionResume->count() > 0,
               avecPaires = optionPaires->count() > 0, avecTestGroupes = optionTestGroupes->count() > 0,
               avecCourbeGroupes = optionCourbeGroupes->count() > 0, avecGroupes = optionGroupes->count() > 0;
    if (sortie.empty() && !avecTable && !avecCourbe && !avecLoci && !avecComptes && !avecConserves && !avecResume &&
        !avecPaires && !avecTestGroupes && !avecCourbeGroupes) {
        std::cerr << "OUTPUT is required unless --table, --curve, --loci, --counts, --kept, --summary, --pairs, --group-test "
                     "or --group-curve is given: nothing would be written\n"
                  << "Run with --help for more information.\n";
        return 2;
    }
    if (avecGroupes && !avecTestGroupes && !avecCourbeGroupes) {
        std::cerr << "--groups is read for --group-test or --group-curve: give one of them\n"
                  << "Run with --help for more information.\n";
        return 2;
    }
#ifdef SIGXFSZ
    // A file size limit makes a write fail with an error, which is reported, rather than end the
    // program half-way through a file.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
    // Standard output closed by its reader (| head) makes the write fail with an error, which says
    // which output is incomplete, rather than end the program silently after the report.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // Ctrl-C, kill or a closed terminal stop the run with every file as it was before it.
    InstallerArretSurSignal();

    FixerFils(fils);

    DonneesAnalyse donnees;
    donnees.FichierEntree = entree;
    donnees.FichierSortie = sortie;
    donnees.RarefactionChoisie = rarefaction;
    DemandeCsv csv;
    if (avecTable)
        csv.table = table;
    if (avecCourbe)
        csv.courbe = courbe;
    if (avecLoci)
        csv.loci = loci;
    if (avecComptes)
        csv.comptes = comptes;
    if (avecConserves)
        csv.conserves = conserves;
    if (avecResume)
        csv.resume = resume;
    if (avecPaires)
        csv.paires = paires;
    if (avecTestGroupes)
        csv.testGroupes = testGroupes;
    if (avecCourbeGroupes)
        csv.courbeGroupes = courbeGroupes;
    if (avecGroupes)
        csv.groupes = groupes;
    csv.decimales = decimales;
    csv.optionsTest = optionsTest;
    bool noticesSurErreurs = false; // standard output carries a CSV text
    for (const auto& c : {csv.table, csv.courbe, csv.loci, csv.comptes, csv.conserves, csv.resume, csv.paires, csv.testGroupes,
                          csv.courbeGroupes})
        noticesSurErreurs = noticesSurErreurs || (c && EstSortieStandard(*c));
    const Issue<AnalyseFaite> issue = CommandeExecution(donnees, csv, populations);
    for (const std::string& notice : issue.notices)
        (noticesSurErreurs ? std::cerr : std::cout) << notice << std::endl;
    if (issue.erreur) {
        const ErreurCommande& e = *issue.erreur;
        std::cerr << e.message << '\n';
        switch (e.genre) {
        case GenreErreur::CsvManquants: return e.signal != 0 ? 128 + e.signal : StatutCsvManquants;
        case GenreErreur::Interrompue: return 128 + e.signal;
        default: return 1;
        }
    }
    return 0;
}
