// The commands every front end enters by: one outcome, the same error told the same way by each,
// and the same output targets refused in the same words whichever front end asks.

#include "CommandeCourbes.h"
#include "CommandeEcriture.h"
#include "CommandeExecution.h"
#include "CommandeLecture.h"
#include "CommandeRarefaction.h"
#include "aide.h"

#include <functional>

namespace {

namespace fs = std::filesystem;

// A matrix without a population column and the table giving its individuals' populations.
struct Donnees {
    const DossierTemporaire& dossier;
    // The folder has to outlive this object, which holds it by reference. The three paths are
    // computed from dossier, so it must stay declared above them: members are initialised in
    // declaration order.
    std::string matrice = utf8(dossier / "m.csv"), table = utf8(dossier / "p.csv"), rapport = utf8(dossier / "r.txt");

    explicit Donnees(const DossierTemporaire& d) : dossier(d)
    {
        ecrireTout(matrice, "id,L1,L2,L3\na1,1,0,1\na2,0,1,1\nb1,1,1,0\nb2,0,0,1\n");
        ecrireTout(table, "id,pop\na1,North\na2,North\nb1,South\nb2,South\n");
        ecrireTout(rapport, "an earlier report\n");
    }
};

// What one front end does to write its output at cible, from data read with the population
// table: the refusal it gets, empty when it may write.
using Ecriture = std::function<std::string(const Donnees& d, const std::string& cible)>;

// Brings outcomes of different result types down to one text to compare: an empty string for
// success, else the message. An error of another kind fails the test here, but its message still
// comes back, so the caller's comparison shows it too.
template <typename R>
std::string refus(const Issue<R>& issue)
{
    if (!issue.erreur)
        return {};
    EXPECT_EQ(issue.erreur->genre, GenreErreur::SortieRefusee) << issue.erreur->message;
    return issue.erreur->message;
}

// One run names both outputs, the report through FichierSortie and the CSV through csv.table; with
// cible equal to d.rapport the two collide, which is the third command line case below.
std::string cliTable(const Donnees& d, const std::string& cible)
{
    DonneesAnalyse donnees;
    donnees.FichierEntree = d.matrice;
    donnees.FichierSortie = d.rapport;
    DemandeCsv csv;
    csv.table = cible;
    return refus(CommandeExecution(donnees, csv, d.table));
}

std::string fenetreTable(const Donnees& d, const std::string& cible)
{
    const IssueCourbes courbes = CommandeCourbes(d.matrice, {0, d.table});
    EXPECT_TRUE(courbes.reussie());
    // The write is separate from the computation and learns from this list which files must not be
    // overwritten. The word table becomes the label in brackets of the refusal, where the command
    // line has --table.
    return refus(CommandeEcritureCsv(TableCsv::Table, "table", courbes.resultats, cible, {d.matrice, d.table, d.rapport}));
}

// No list of paths is passed here: the matrix and the table are known through the data that the
// reading filled in. Nothing tells this call about d.rapport, hence two cases for it and not
// three.
std::string paquetRapport(const Donnees& d, const std::string& cible)
{
    IssueRarefaction r = CommandeRarefaction(d.matrice, 0, {}, d.table);
    EXPECT_TRUE(r.reussie());
    return refus(CommandeEcritureRapport(*r.resultats.donnees, cible));
}

TEST(Commandes, EveryFrontEndRefusesTheSameTargetsInTheSameWords)
{
    const DossierTemporaire dossier;
    const Donnees d(dossier);
    struct Cas {
        const char* frontEnd;
        Ecriture ecrire;
        std::string Donnees::*cible;
        std::string attendu; // {} stands for the target's path
    };
    const std::string tableCli = "The CSV file {} (--table) is ", tableFenetre = "The CSV file {} (table) is ";
    const std::vector<Cas> cas{
        {"raremark-cli --table", cliTable, &Donnees::matrice, tableCli + "the input data file; choose another file."},
        {"raremark-cli --table", cliTable, &Donnees::table, tableCli + "the population table; choose another file."},
        {"raremark-cli --table", cliTable, &Donnees::rapport, tableCli + "the report file; choose another file."},
        {"window's Save table", fenetreTable, &Donnees::matrice, tableFenetre + "the input data file; choose another file."},
        {"window's Save table", fenetreTable, &Donnees::table, tableFenetre + "the population table; choose another file."},
        {"window's Save table", fenetreTable, &Donnees::rapport, tableFenetre + "the report file; choose another file."},
        {"R/Python write_report", paquetRapport, &Donnees::matrice,
         "The output file is the input data file; choose another output file."},
        {"R/Python write_report", paquetRapport, &Donnees::table,
         "The output file is the population table; choose another output file."},
    };
    for (const Cas& c : cas) {
        const std::string avantMatrice = lireTout(d.matrice), avantTable = lireTout(d.table), avantRapport = lireTout(d.rapport);
        const std::string cible = d.*c.cible;
        std::string attendu = c.attendu;
        // The two package messages hold no {}, so find gives npos and they are compared as
        // written; in the others the two characters give way to the path.
        if (const auto k = attendu.find("{}"); k != std::string::npos)
            attendu.replace(k, 2, cible);
        EXPECT_EQ(c.ecrire(d, cible), attendu) << c.frontEnd;
        // All three files are compared, not just the target: a command line run refused for its
        // --table must also leave the earlier report as it was.
        EXPECT_EQ(lireTout(d.matrice), avantMatrice) << c.frontEnd;
        EXPECT_EQ(lireTout(d.table), avantTable) << c.frontEnd;
        EXPECT_EQ(lireTout(d.rapport), avantRapport) << c.frontEnd;
    }
    // And each writes where nothing is in the way.
    EXPECT_EQ(cliTable(d, utf8(dossier / "t1.csv")), "");
    EXPECT_EQ(fenetreTable(d, utf8(dossier / "t2.csv")), "");
    EXPECT_EQ(lireTout(dossier / "t1.csv"), lireTout(dossier / "t2.csv"));
    EXPECT_EQ(paquetRapport(d, utf8(dossier / "r2.txt")), "");
}

// Each command that reads a data file, as a front end calls it.
struct Lecteur {
    const char* commande;
    // Each command returns its own result type; keeping only the error lets the four be called
    // alike.
    std::function<std::optional<ErreurCommande>(const std::string& fichier)> lire;
};

const std::vector<Lecteur>& lecteurs()
{
    static const std::vector<Lecteur> liste{
        {"CommandeExecution",
         [](const std::string& f) {
             DonneesAnalyse d;
             d.FichierEntree = f;
             d.FichierSortie = f + ".report.txt";
             return CommandeExecution(d).erreur;
         }},
        {"CommandeCourbes", [](const std::string& f) { return CommandeCourbes(f, {}).erreur; }},
        {"CommandeRarefaction", [](const std::string& f) { return CommandeRarefaction(f, 0).erreur; }},
        {"CommandeLecture", [](const std::string& f) { return CommandeLecture(f).erreur; }},
    };
    return liste;
}

TEST(Commandes, OneFailureIsOneErrorWhicheverCommandMeetsIt)
{
    const DossierTemporaire dossier;
    // The fault is the last score, 2 where the others are 0 or 1: third line with the header
    // counted as the first, fourth column, hence the 3 and 4 expected below.
    ecrireTout(dossier / "faute.csv", "id,pop,L1,L2\na1,N,1,0\na2,N,1,2\n");
    fs::create_directory(dossier / "dossier");
    struct Cas {
        std::string fichier;
        GenreErreur genre;
        std::string message;
        std::int64_t ligne, colonne;
    };
    const std::string faute = utf8(dossier / "faute.csv"), absent = utf8(dossier / "absent.txt"), rep = utf8(dossier / "dossier");
    const std::vector<Cas> cas{
        {absent, GenreErreur::EntreeIntrouvable, "The input file \"" + absent + "\" does not exist.", 0, 0},
        {rep, GenreErreur::EntreeIntrouvable, "The input file \"" + rep + "\" is a folder, not a file.", 0, 0},
        {faute, GenreErreur::DonneesRefusees, "", 3, 4},
    };
    for (const Cas& c : cas) {
        std::optional<std::string> premier;
        for (const Lecteur& l : lecteurs()) {
            const std::optional<ErreurCommande> e = l.lire(c.fichier);
            ASSERT_TRUE(e) << l.commande << " " << c.fichier;
            EXPECT_EQ(e->genre, c.genre) << l.commande << ": " << e->message;
            EXPECT_EQ(e->chemin, c.fichier) << l.commande;
            EXPECT_EQ(e->ligne, c.ligne) << l.commande << ": " << e->message;
            EXPECT_EQ(e->colonne, c.colonne) << l.commande << ": " << e->message;
            // An empty expected message skips this check; the wording is then held only to be the
            // same from one command to the next.
            if (!c.message.empty()) {
                EXPECT_EQ(e->message, c.message) << l.commande;
            }
            if (!premier)
                premier = e->message;
            EXPECT_EQ(e->message, *premier) << l.commande;
        }
    }
}

TEST(Commandes, NoticesComeBackEvenWhenTheRunFails)
{
    // Two loci, the second scored for one individual only of population N: left out at n = 2, with a
    // notice; then a CSV target in a folder that does not exist fails the run.
    const DossierTemporaire dossier;
    ecrireTout(dossier / "m.csv", "id,pop,L1,L2\na1,N,1,0\na2,N,0,NA\nb1,S,1,1\nb2,S,0,0\n");
    DonneesAnalyse d;
    d.FichierEntree = utf8(dossier / "m.csv");
    d.RarefactionChoisie = 2;
    DemandeCsv csv;
    // The folder absent is not created, so the run meets a failure of the file system: the kind is
    // EntreeSortie, not the SortieRefusee given for a protected file.
    csv.table = utf8(dossier / "absent" / "t.csv");
    const Issue<AnalyseFaite> issue = CommandeExecution(d, csv);
    ASSERT_TRUE(issue.erreur);
    EXPECT_EQ(issue.erreur->genre, GenreErreur::EntreeSortie) << issue.erreur->message;
    EXPECT_TRUE(issue.resultats.lu);
    // d is read after the call because the run adds its reading notices to it. Equal sizes would
    // also hold with no notice at all, which the next line rules out.
    ASSERT_EQ(issue.notices.size(), d.NoticesLecture.size());
    EXPECT_FALSE(issue.notices.empty());
}

} // namespace
