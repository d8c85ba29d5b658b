// The analysis command as a front end drives it, and raremark-cli as a shell runs it.

#include "Analyse.h"
#include "EcritureResultats.h"
#include "LectureDonnees.h"
#include "aide.h"

#include <cstdlib>
#include <vector>

namespace {

// Records what the analysis showed, in order.
class ServicesEnregistres : public ServicesAnalyse {
public:
    // The prefix records which kind of call was made, so one comparison of the journal checks
    // kind, wording and order together.
    void messageErreur(const std::string& message) override { journal.push_back("box: " + message); }
    void effacerNotices() override { journal.push_back("clear"); }
    void ajouterNotice(const std::string& ligne) override { journal.push_back("notice: " + ligne); }
    std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

const std::string& Exemple = ExempleTraite;
const std::string& RapportExemple = RapportExempleTraite;

// GoogleTest builds a new fixture for each test, so the folder, the data and the journal start
// fresh; only runs inside one test can affect each other.
class Commande : public ::testing::Test {
protected:
    // Writes the input but only names out.txt without creating it, so sortieExiste tells whether a
    // run did.
    void choisir(const std::string& donnees)
    {
        ecrireTout(dossier / "data.txt", donnees);
        d.FichierEntree = (dossier / "data.txt").string();
        d.FichierSortie = (dossier / "out.txt").string();
    }
    std::string sortie() const { return lireTout(dossier / "out.txt"); }
    bool sortieExiste() const { return std::filesystem::exists(dossier / "out.txt"); }

    DossierTemporaire dossier;
    // Kept across the runs of a test, as a front end would keep it, so anything a run leaves
    // behind would show in the next report.
    DonneesAnalyse d;
    ServicesEnregistres services;
};

TEST_F(Commande, AnalyseComplete)
{
    choisir(Exemple);
    CommandeAnalyse(d, services);
    // Comparing the whole journal also rules out a message box or a second notice.
    EXPECT_EQ(services.journal, (Journal{"clear", "notice: Analysis Complete"}));
    EXPECT_EQ(sortie(), RapportExemple);
    EXPECT_TRUE(d.PbPop.empty()) << "the results are released after the run";

    // A second click appends the same report again.
    CommandeAnalyse(d, services);
    // The second half equals the first only if no counts or sums from the first run were carried
    // into the second.
    EXPECT_EQ(sortie(), RapportExemple + RapportExemple);
    EXPECT_EQ(services.journal, (Journal{"clear", "notice: Analysis Complete", "clear", "notice: Analysis Complete"}));
}

TEST_F(Commande, FichiersNonChoisis)
{
    choisir(Exemple);
    // Saved first because the loop overwrites both fields of d.
    const std::string entree = d.FichierEntree, sortieChoisie = d.FichierSortie;
    // Covers both names empty, then each one missing alone. The first element spells out its pair
    // type because the list's element type cannot be deduced from nested braces.
    for (const auto& [e, s] : {std::pair<std::string, std::string>{"", ""}, {entree, ""}, {"", sortieChoisie}}) {
        d.FichierEntree = e;
        d.FichierSortie = s;
        services.journal.clear();
        CommandeAnalyse(d, services);
        // There is no "clear" here: the missing names are noticed before the notices are touched.
        EXPECT_EQ(services.journal, (Journal{"box: You must select an input and an output file before run analysis."}));
        EXPECT_FALSE(sortieExiste());
    }
}

TEST_F(Commande, EntreeIntrouvable)
{
    choisir(Exemple);
    CommandeAnalyse(d, services); // something was read before
    services.journal.clear();
    // The first run left one report in out.txt; comparing with it shows whether the failed run
    // wrote the data still held from that run.
    const std::string avant = sortie();

    d.FichierEntree = (dossier / "absent.txt").string();
    CommandeAnalyse(d, services);
    EXPECT_EQ(services.journal, (Journal{"box: Input File do not exist."}));
    EXPECT_EQ(sortie(), avant) << "no report of an earlier file is appended";
}

TEST_F(Commande, DonneesRefuseesOuInvalides)
{
    // Text already in the output makes an unwanted append or truncation visible. choisir rewrites
    // data.txt only, so this text must survive both cases.
    ecrireTout(dossier / "out.txt", "kept\r\n");
    struct Cas {
        std::string donnees;
        std::string message;
    };
    const Cas cas[] = {
        {"2 1 2\n4\n1\n5\n", "The count 5 of population 1 at locus 2 is larger than the population's sample size 4"},
        {"2 1 2\n4\n1\nfour\n", "Invalid numeric input \"four\" at line 4"},
    };
    for (const Cas& c : cas) {
        choisir(c.donnees);
        // Seeded so that even a lone "clear" would change the journal and fail the comparison
        // below.
        services.journal = {"notice: Analysis Complete"}; // left by an earlier run
        try {
            CommandeAnalyse(d, services);
            // Records the failure without throwing, so the checks after the catch and the next
            // case still run.
            ADD_FAILURE() << "accepted " << c.donnees;
        } catch (const Erreur& e) {
            // Compares only as many characters as the expected text has; whatever the message adds
            // after it is left free.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
        EXPECT_EQ(services.journal, (Journal{"notice: Analysis Complete"})) << "notices untouched";
        EXPECT_EQ(sortie(), "kept\r\n");
    }
}

TEST_F(Commande, UnEchecDEcritureNeLaissePasDeTrace)
{
    choisir(Exemple);
    // A folder cannot be opened as a file to write, so the run fails at its output although its
    // input is good.
    d.FichierSortie = dossier.chemin().string(); // a folder
    EXPECT_THROW(CommandeAnalyse(d, services), EEntreeSortie);
    // The notices are cleared before the write is tried, and completion is announced only once it
    // has succeeded.
    EXPECT_EQ(services.journal, (Journal{"clear"}));
    // The results are released on the way out of the exception too, not just after a successful
    // run.
    EXPECT_TRUE(d.PbPop.empty());

    // The next run starts again from zero.
    d.FichierSortie = (dossier / "out.txt").string();
    CommandeAnalyse(d, services);
    // Exactly one report: the failed run left neither text in the file nor values in d that alter
    // the figures.
    EXPECT_EQ(sortie(), RapportExemple);
}

TEST_F(Commande, SortieQuiEstLEntreeRefusee)
{
    choisir(Exemple);
    const std::filesystem::path data = dossier / "data.txt";
    // A hard link is a second name for the same file, with nothing in its path to show it, so
    // comparing normalised paths would miss it; the check must recognise the file itself.
    std::filesystem::create_hard_link(data, dossier / "dur.txt");
    // The same file under every name that reaches it.
    std::vector<std::filesystem::path> sorties = {data, dossier / "." / "data.txt", dossier / "dur.txt"};
#ifndef _WIN32
    // (Windows lets only privileged users make symbolic links.)
    std::filesystem::create_symlink(data, dossier / "lien.txt");
    sorties.push_back(dossier / "lien.txt");
#endif
    for (const auto& s : sorties) {
        d.FichierSortie = s.string();
        services.journal.clear();
        CommandeAnalyse(d, services);
        EXPECT_EQ(services.journal, (Journal{"box: The output file is the input data file; choose another output file."}))
            << s;
        EXPECT_EQ(lireTout(data), Exemple) << "nothing appended through " << s;
    }

    // A copy with the same bytes is another file.
    ecrireTout(dossier / "copie.txt", Exemple);
    // The output already holds text here, so the report is expected after it: an existing file is
    // appended to, and equal contents are no reason to refuse.
    d.FichierSortie = (dossier / "copie.txt").string();
    services.journal.clear();
    CommandeAnalyse(d, services);
    EXPECT_EQ(services.journal, (Journal{"clear", "notice: Analysis Complete"}));
    EXPECT_EQ(lireTout(dossier / "copie.txt"), Exemple + RapportExemple);
}

TEST(Chemins, LettresNonAscii)
{
    // Paths are UTF-8 on every system (converted to UTF-16 on Windows): a folder and files with
    // accented letters are read, appended to, compared and named in messages as they are.
    DossierTemporaire racine;
    const std::filesystem::path dossier = racine.chemin() / std::filesystem::path(u8"données-é");
    std::filesystem::create_directory(dossier);
    const std::filesystem::path donnees = dossier / std::filesystem::path(u8"échantillon.txt");
    const std::filesystem::path rapport = dossier / std::filesystem::path(u8"résultats ñ.txt");
    ecrireTout(donnees, Exemple);

    DonneesAnalyse d;
    ServicesEnregistres services;
    // path::string() would give the system's narrow encoding on Windows, so the names are
    // converted with utf8 instead.
    d.FichierEntree = utf8(donnees);
    d.FichierSortie = utf8(rapport);
    CommandeAnalyse(d, services);
    EXPECT_EQ(services.journal, (Journal{"clear", "notice: Analysis Complete"}));
    CommandeAnalyse(d, services);
    EXPECT_EQ(lireTout(rapport), RapportExemple + RapportExemple);

    services.journal.clear();
    // The extra "." makes this spelling differ from FichierEntree, so the refusal has to hold for
    // accented names without relying on equal strings.
    d.FichierSortie = utf8(dossier / "." / std::filesystem::path(u8"échantillon.txt"));
    CommandeAnalyse(d, services);
    EXPECT_EQ(services.journal, (Journal{"box: The output file is the input data file; choose another output file."}));
    EXPECT_EQ(lireTout(donnees), Exemple);

    ecrireTout(donnees, "1 1 1\n4\nfive\n");
    const auto e = attendreErreur<EEntreeSortie>([&] { LectureDonnees(d, utf8(donnees)); });
    EXPECT_EQ(e.chemin(), utf8(donnees));
    EXPECT_NE(std::string(e.what()).find("\"five\" at line 3 of " + utf8(donnees)), std::string::npos) << e.what();

    // The folder manquant-ü is not created, so opening the file fails with ENOENT: writing results
    // does not make missing folders.
    const auto absent = attendreErreur<EEntreeSortie>(
        [&] { EcritureResultats(d, utf8(dossier / std::filesystem::path(u8"manquant-ü") / "out.txt")); });
    EXPECT_EQ(absent.code(), ENOENT);
    EXPECT_EQ(std::string(absent.what()), "Cannot open the output file " +
                                               utf8(dossier / std::filesystem::path(u8"manquant-ü") / "out.txt") +
                                               ": No such file or directory");
}

TEST(PointFinal, AjouteApresUnCaractereQuiSuitLePoint)
{
    // A letter or a digit at the end gets a full stop; a final ".", "!" or space, and an empty
    // text, come back unchanged.
    EXPECT_EQ(AvecPointFinal("abc"), "abc.");
    EXPECT_EQ(AvecPointFinal("line 4"), "line 4.");
    EXPECT_EQ(AvecPointFinal("abc."), "abc.");
    EXPECT_EQ(AvecPointFinal("abc!"), "abc!");
    EXPECT_EQ(AvecPointFinal("abc "), "abc ");
    EXPECT_EQ(AvecPointFinal(""), "");
}

// ---- raremark-cli -----------------------------------------------------------------------------

Execution executer(const DossierTemporaire& dossier, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environnement = {})
{
    return executerProgramme(RAREMARK_CLI, arguments, dossier, environnement);
}

TEST(Cli, StatutsEtFlux)
{
    DossierTemporaire dossier;
    ecrireTout(dossier / "data.txt", Exemple);
    ecrireTout(dossier / "bad.txt", "2 1 2\n4\n1\n");
    const std::string data = (dossier / "data.txt").string(), out = (dossier / "out.txt").string();

    Execution r = executer(dossier, {data, out});
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.sortie, "Analysis Complete\n");
    EXPECT_EQ(r.erreurs, "");
    EXPECT_EQ(lireTout(out), RapportExemple);

    // out still holds the report of the first run, and it is passed again to each failing run
    // until its contents are checked below.
    r = executer(dossier, {(dossier / "absent.txt").string(), out});
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.sortie, "");
    EXPECT_EQ(r.erreurs, "The input file \"" + (dossier / "absent.txt").string() + "\" does not exist.\n");

    r = executer(dossier, {(dossier / "bad.txt").string(), out});
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.erreurs, "The data file " + (dossier / "bad.txt").string() +
                             " ends at line 3 before the count of population 1 at locus 2 was read.\n");
    // Still a single report, so neither the absent input nor the truncated one added anything.
    EXPECT_EQ(lireTout(out), RapportExemple);

    r = executer(dossier, {data, (dossier / "." / "data.txt").string()});
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.sortie, "");
    EXPECT_EQ(r.erreurs, "The output file is the input data file; choose another output file.\n");
    EXPECT_EQ(lireTout(data), Exemple);

    r = executer(dossier, {data});
    // A wrong command line exits with 2, a run that fails with 1, so a script can tell them apart.
    EXPECT_EQ(r.statut, 2);
    EXPECT_NE(r.erreurs.find("OUTPUT is required"), std::string::npos);

    r = executer(dossier, {"--help"});
    EXPECT_EQ(r.statut, 0);
    // Looks for one fragment, which leaves the rest of the help free to be reworded.
    EXPECT_NE(r.sortie.find("Pb[n]"), std::string::npos);

    r = executer(dossier, {"--version"});
    EXPECT_EQ(r.statut, 0);
    // The literals are joined at compile time, so RAREMARK_VERSION must expand to a string
    // literal.
    EXPECT_EQ(r.sortie, "raremark-cli " RAREMARK_VERSION "\n"); // the project's version, as packaged
}

TEST(Cli, CheminsNonAscii)
{
    // The command line reaches the engine in UTF-8 (on Windows, read as UTF-16 and converted).
    DossierTemporaire racine;
    const std::filesystem::path dossier = racine.chemin() / std::filesystem::path(u8"données-é");
    std::filesystem::create_directory(dossier);
    const std::filesystem::path donnees = dossier / std::filesystem::path(u8"échantillon.txt");
    ecrireTout(donnees, Exemple);
    const std::filesystem::path rapport = dossier / std::filesystem::path(u8"résultats.txt");
    const std::filesystem::path table = dossier / std::filesystem::path(u8"tableau-ß.csv");

    Execution r = executer(racine, {utf8(donnees), utf8(rapport), "--table", utf8(table)});
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_EQ(r.sortie, "Analysis Complete\n");
    EXPECT_EQ(lireTout(rapport), RapportExemple);
    // Checks only that the table was created under its accented name; its contents are not
    // compared here.
    EXPECT_TRUE(std::filesystem::exists(table));

    // Overwrites the good data with a truncated text, to see the accented path come back intact in
    // an error message.
    ecrireTout(donnees, "2 1 2\n4\n1\n");
    r = executer(racine, {utf8(donnees), utf8(rapport)});
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.erreurs, "The data file " + utf8(donnees) + " ends at line 3 before the count of population 1 at locus 2 was read.\n");
}

TEST(Cli, ExempleLivre)
{
    // The shipped example's report is what the program writes for it, byte for byte.
    DossierTemporaire dossier;
    const std::string exemple = std::string(RAREMARK_EXAMPLES) + "/aflp60.txt";
    const auto out = dossier / "report.txt";
    // ASSERT ends the test here if the run failed, before a report that may not exist is read.
    ASSERT_EQ(executer(dossier, {exemple, out.string()}).statut, 0);
    EXPECT_EQ(lireTout(out), lireTout(std::string(RAREMARK_EXAMPLES) + "/aflp60-report.txt"));
}

TEST(Cli, ExempleRegenere)
{
    // The example data set is what its generator writes (see examples/README.md).
    DossierTemporaire dossier;
    const auto regenere = dossier / "aflp60.txt";
    // The seed and the other options belong to the shipped file: changing one here, or the order
    // in which the generator draws its numbers, breaks the comparison until the example is written
    // again.
    const Execution r = executerProgramme(RAREMARK_GENERATEUR, {"--loci", "60", "--pops", "6", "--min-size", "8", "--max-size", "25",
                                                                "--seed", "1", "-o", regenere.string()},
                                          dossier);
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_EQ(lireTout(regenere), lireTout(std::string(RAREMARK_EXAMPLES) + "/aflp60.txt"));
}

} // namespace
