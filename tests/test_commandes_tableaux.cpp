// The summary and the comparisons as the packages and the window receive them from the commands:
// each table's columns hold the very fields of the CSV file that raremark-cli writes, and groups
// given in memory are checked as a groups table's rows are.

#include "CommandeComparaisons.h"
#include "CommandeCourbes.h"
#include "CommandeExecution.h"
#include "CommandeLecture.h"
#include "CommandeRarefaction.h"
#include "CommandeResume.h"
#include "Csv.h"
#include "TexteResume.h"
#include "aide.h"

#include <cmath>

namespace {

// The macro comes from the build as a string literal. The slash at the end lets the two names
// below be appended directly, and they need this one initialised first, as it is by their order
// here.
const std::string Donnees = std::string(RAREMARK_DONNEES) + "/";
const std::string MatriceResume = Donnees + "resume/matrice.csv"; // 4 populations with names to escape
const std::string TableGroupesFixe = Donnees + "groupes/groupes.csv";

// The CSV text of a table in memory, field by field as the engine's writers put them.
std::string texteCsv(const Tableau& t)
{
    std::string s;
    // The first column is told by its address, which works only while the loop takes the columns
    // by reference. Names go in unescaped, unlike the text fields below.
    for (const Colonne& c : t)
        s += (&c == t.data() ? "" : ",") + c.nom;
    s += '\n';
    const std::size_t lignes = t.empty() ? 0 : t[0].lignes();
    for (std::size_t i = 0; i < lignes; ++i) {
        for (const Colonne& c : t) {
            if (&c != t.data())
                s += ',';
            EXPECT_EQ(c.lignes(), lignes) << c.nom;
            // An empty cell is nothing between two commas, and the numeric kinds mark it
            // differently: a real by NaN, an integer by its flag in vides, where an empty vides
            // means that no cell is empty. A text A, a NaN and a 3 give A,,3.
            if (c.genre == Colonne::Genre::Texte)
                AjouterChampCsv(s, c.textes[i]);
            else if (c.genre == Colonne::Genre::Reel) {
                if (!std::isnan(c.reels[i]))
                    AjouterNombreCsv(s, c.reels[i]);
            } else if (c.vides.empty() || !c.vides[i])
                AjouterEntierCsv(s, c.entiers[i]);
        }
        s += '\n';
    }
    return s;
}

// The CSV files raremark-cli writes for the matrix and the groups, read back.
struct FichiersCli {
    std::string resume, paires, test, courbe;
};
FichiersCli fichiersCli(const DossierTemporaire& dossier, const std::string& matrice, const OptionsTestGroupes& options)
{
    DonneesAnalyse d;
    d.FichierEntree = matrice;
    DemandeCsv csv;
    csv.resume = utf8(dossier / "resume.csv");
    csv.paires = utf8(dossier / "paires.csv");
    csv.testGroupes = utf8(dossier / "test.csv");
    csv.courbeGroupes = utf8(dossier / "courbe.csv");
    csv.groupes = TableGroupesFixe;
    csv.optionsTest = options;
    const Issue<AnalyseFaite> issue = CommandeExecution(d, csv);
    EXPECT_TRUE(issue.reussie()) << issue.erreur->message;
    return {lireTout(*csv.resume), lireTout(*csv.paires), lireTout(*csv.testGroupes), lireTout(*csv.courbeGroupes)};
}

} // namespace

TEST(CommandesTableaux, EachTableHoldsTheFieldsOfItsCsvFile)
{
    const DossierTemporaire dossier;
    // Enumerated and drawn, so that the seed column is seen both empty and filled.
    for (const OptionsTestGroupes& options : {OptionsTestGroupes{}, OptionsTestGroupes{7, 99, 1}}) {
        // The four files have the same names at each pass and are written anew, since the options
        // change the group test; only their text is kept.
        const FichiersCli cli = fichiersCli(dossier, MatriceResume, options);
        // From the file, as R and Python read it, and from the tallies the window keeps.
        const IssueRarefaction paquet = CommandeRarefaction(MatriceResume, 0, {}, {}, false);
        ASSERT_TRUE(paquet.reussie());
        const ResultatRarefaction& r = paquet.resultats;
        const Issue<MatriceLue> lue = CommandeLecture(MatriceResume);
        ASSERT_TRUE(lue.reussie());
        // Reading and computing are two calls here: the curves come from the matrix in memory, not
        // from the path.
        const IssueCourbes fenetre = CommandeCourbes(lue.resultats.matrice, 0);
        ASSERT_TRUE(fenetre.reussie());

        const Issue<ResultatResume> resume = CommandeResume(*r.donnees, *r.courbes, r.matrice.get());
        ASSERT_TRUE(resume.reussie()) << resume.erreur->message;
        EXPECT_EQ(texteCsv(resume.resultats.tableau), cli.resume);
        // The same table from the curves' result alone, which must carry what the longer call
        // above is given piece by piece.
        const Issue<ResultatResume> resumeFenetre = CommandeResume(fenetre.resultats);
        ASSERT_TRUE(resumeFenetre.reussie());
        EXPECT_EQ(texteCsv(resumeFenetre.resultats.tableau), cli.resume);

        const Issue<ResultatPaires> paires = CommandePaires(*r.donnees);
        ASSERT_TRUE(paires.reussie());
        EXPECT_EQ(texteCsv(paires.resultats.tableau), cli.paires);

        const Issue<ResultatGroupes> groupes = CommandeGroupes(*r.donnees, *r.courbes, SourceGroupes::Fichier(TableGroupesFixe), options);
        ASSERT_TRUE(groupes.reussie()) << groupes.erreur->message;
        EXPECT_EQ(texteCsv(groupes.resultats.tableauTest), cli.test);
        EXPECT_EQ(texteCsv(groupes.resultats.tableauCourbe), cli.courbe);
    }
}

TEST(CommandesTableaux, GroupsInMemoryAreCheckedAsAGroupTableIs)
{
    const IssueRarefaction paquet = CommandeRarefaction(MatriceResume, 0, {}, {}, false);
    ASSERT_TRUE(paquet.reussie());
    const ResultatRarefaction& r = paquet.resultats;
    const std::vector<std::string> noms{"Bois & Lac_1", "50% {x} $#", "A|B \"q\", *c*", "Été ~^\\"};
    const auto groupes = [&](std::vector<std::string> populations, std::vector<std::string> groupesDe) {
        return CommandeGroupes(*r.donnees, *r.courbes, SourceGroupes::EnMemoire(std::move(populations), std::move(groupesDe)));
    };
    // The same groups as the file's, in another order: the same test, bit for bit.
    const Issue<ResultatGroupes> fichier = CommandeGroupes(*r.donnees, *r.courbes, SourceGroupes::Fichier(TableGroupesFixe));
    // Populations and groups are paired by position and shuffled together, so West still holds
    // noms[0] and noms[1] and East the other two.
    const Issue<ResultatGroupes> memoire = groupes({noms[3], noms[0], noms[2], noms[1]}, {"East", "West", "East", "West"});
    ASSERT_TRUE(memoire.reussie()) << memoire.erreur->message;
    EXPECT_EQ(texteCsv(memoire.resultats.tableauTest), texteCsv(fichier.resultats.tableauTest));

    struct Cas {
        const char* quoi;
        std::vector<std::string> populations, groupesDe;
        std::int64_t ligne, colonne;
        std::string message; // a part of it
    };
    // The last case also leaves two populations of the matrix without a group; the message
    // expected shows that unequal lengths are told first.
    const std::vector<Cas> cas{
        {"unknown population", {noms[0], noms[1], noms[2], noms[3], "Nord"}, {"W", "W", "E", "E", "E"}, 6, 1, "\"Nord\" is not in"},
        {"population missing", {noms[0], noms[1], noms[2]}, {"W", "W", "E"}, 0, 0, "needs a group"},
        {"population twice", {noms[0], noms[0], noms[1], noms[2], noms[3]}, {"W", "W", "W", "E", "E"}, 3, 1, "Bois & Lac_1"},
        {"empty group", {noms[0], noms[1], noms[2], noms[3]}, {"W", "", "E", "E"}, 3, 2, ""},
        {"one group", {noms[0], noms[1], noms[2], noms[3]}, {"W", "W", "W", "W"}, 0, 0, "one group"},
        {"lengths differ", {noms[0], noms[1]}, {"W"}, 0, 0, "one group is needed for each population"},
    };
    for (const Cas& c : cas) {
        const Issue<ResultatGroupes> issue = groupes(c.populations, c.groupesDe);
        ASSERT_FALSE(issue.reussie()) << c.quoi;
        EXPECT_EQ(issue.erreur->ligne, c.ligne) << c.quoi << ": " << issue.erreur->message;
        EXPECT_EQ(issue.erreur->colonne, c.colonne) << c.quoi << ": " << issue.erreur->message;
        EXPECT_NE(issue.erreur->message.find(c.message), std::string::npos) << c.quoi << ": " << issue.erreur->message;
    }
}

TEST(CommandesTableaux, SummaryOfAMatrixNeedsItsTalliesWhenLociWereLeftOut)
{
    const DossierTemporaire dossier;
    // At n = 3 the locus with a missing score in a population of three is left out.
    const std::string matrice = utf8(dossier / "m.csv");
    // Population A has three individuals but L2 is scored for two of them, below n = 3, so L2
    // goes; L1 is scored for all three in both populations and stays. Hence the 2 loci in the file
    // and the 1 at n checked at the end.
    ecrireTout(matrice, "id,pop,L1,L2\na1,A,1,0\na2,A,0,NA\na3,A,1,1\nb1,B,0,1\nb2,B,1,1\nb3,B,0,0\n");
    const IssueCourbes lu = CommandeCourbes(matrice, {3});
    ASSERT_TRUE(lu.reussie());
    // Computed straight from the path, the result lacks the scores of the locus left out, so the
    // summary of the whole file is refused rather than given on one locus.
    const Issue<ResultatResume> sansDecompte = CommandeResume(lu.resultats);
    ASSERT_FALSE(sansDecompte.reussie());
    EXPECT_EQ(sansDecompte.erreur->genre, GenreErreur::DonneesRefusees) << sansDecompte.erreur->message;
    EXPECT_NE(sansDecompte.erreur->message.find("of " + matrice + ", but 1 locus was left out at n = 3 and its scores"), std::string::npos)
        << sansDecompte.erreur->message;

    const Issue<MatriceLue> lue = CommandeLecture(matrice);
    // The same n, but on the matrix already read: its tallies cover L2 too, and the summary goes
    // through.
    const Issue<ResultatResume> avecDecompte = CommandeResume(CommandeCourbes(lue.resultats.matrice, 3).resultats);
    ASSERT_TRUE(avecDecompte.reussie()) << avecDecompte.erreur->message;
    EXPECT_EQ(avecDecompte.resultats.descripteurs.lociFichier, 2);
    EXPECT_EQ(avecDecompte.resultats.descripteurs.lociAuN, 1);
}

TEST(CommandesTableaux, SavedSummaryIsTheCliFileInTheFormatItsNameTells)
{
    const DossierTemporaire dossier;
    const Issue<MatriceLue> lue = CommandeLecture(MatriceResume);
    const IssueCourbes courbes = CommandeCourbes(lue.resultats.matrice, 0);
    // Held by value: the outcome it is taken from is a temporary that ends with this statement.
    const Descripteurs r = CommandeResume(courbes.resultats).resultats.descripteurs;
    const FichiersDuRun fichiers{MatriceResume, {}, {}, TableGroupesFixe};
    // The upper-case TEX checks that the format is told whatever the case of the extension.
    for (const char* nom : {"t.md", "t.TEX", "t.csv"}) {
        const std::string chemin = utf8(dossier / nom);
        ASSERT_TRUE(CommandeEcritureResume(r, chemin, fichiers, 2).reussie()) << nom;
        EXPECT_EQ(lireTout(chemin), TexteResume(r, *FormatDuResume(chemin), 2)) << nom;
    }
    const Issue<Ecrit> sansFormat = CommandeEcritureResume(r, utf8(dossier / "t.txt"), fichiers);
    ASSERT_FALSE(sansFormat.reussie());
    EXPECT_NE(sansFormat.erreur->message.find("does not tell its format"), std::string::npos);
    // The groups table has a .csv name, so its format is known and only the check against fichiers
    // can refuse it. A write let through would replace a fixture that other tests read.
    const Issue<Ecrit> surLesGroupes = CommandeEcritureResume(r, TableGroupesFixe, fichiers);
    ASSERT_FALSE(surLesGroupes.reussie());
    EXPECT_EQ(surLesGroupes.erreur->genre, GenreErreur::SortieRefusee);
    EXPECT_NE(surLesGroupes.erreur->message.find("groups table"), std::string::npos) << surLesGroupes.erreur->message;
    // A last argument of 16 is refused where 2 was accepted with a name of the same format, and no
    // file is left behind.
    EXPECT_FALSE(CommandeEcritureResume(r, utf8(dossier / "u.md"), fichiers, 16).reussie());
    EXPECT_FALSE(std::filesystem::exists(dossier / "u.md"));
}
