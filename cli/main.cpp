// raremark-cli: the analysis of the window's "Analysis of data" button, from a shell.
// Notices go to stdout, errors to stderr; the exit status is 0 on success, 1 when the analysis
// fails and 2 for a usage error.

#include "Analyse.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

namespace {

class ServicesConsole : public ServicesAnalyse {
public:
    void MessageErreur(const std::string& message) override
    {
        std::cerr << message << '\n';
        echec = true;
    }
    void EffacerNotices() override {}
    void AjouterNotice(const std::string& ligne) override { std::cout << ligne << std::endl; }

    bool echec = false;
};

constexpr const char* Description =
    "Raremark: rarefied band richness of dominant markers (AFLP, presence/absence).\n"
    "\n"
    "Reads INPUT, a text file of white-space separated numbers:\n"
    "  line 1   number of loci L, number of populations P, rarefaction size n\n"
    "  line 2   the P sample sizes N (individuals sampled per population; reals)\n"
    "  then     one line per locus: for each population, how many of its N individuals\n"
    "           show the band (0..N)\n"
    "Text after the last number of a line is ignored. 1 <= n <= every N.\n"
    "\n"
    "Appends one fixed-layout report to OUTPUT (created when missing), one line per population:\n"
    "  Pop      population number\n"
    "  Eff_Pop  sample size N\n"
    "  Pb[n]    mean expected number of band classes in a random subsample of n (1..2)\n"
    "  PLP5%    fraction of loci with that expectation above 1.05 (a fraction, not a percentage)\n"
    "  PLP1%    the same above 1.01\n"
    "  MrkI     the expectation for each locus I\n";

} // namespace

int main(int argc, char** argv)
{
    CLI::App app(Description, "raremark-cli");
    app.set_version_flag("--version", std::string("raremark-cli ") + RAREMARK_VERSION);
    std::string entree, sortie;
    app.add_option("INPUT", entree, "data file to analyse")->required();
    app.add_option("OUTPUT", sortie, "report file the report is appended to")->required();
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

    DonneesAnalyse donnees;
    donnees.FichierEntree = entree;
    donnees.FichierSortie = sortie;
    ServicesConsole services;
    try {
        CommandeAnalyse(donnees, services);
    } catch (const std::exception& e) {
        std::cerr << AvecPointFinal(e.what()) << '\n';
        return 1;
    }
    return services.echec ? 1 : 0;
}
