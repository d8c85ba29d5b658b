// raremark-cli's summary table and comparisons as outputs of the run: each file holds the very
// bytes the engine gives for the same data, the report stays the bytes of a run without them, and
// what cannot be written is refused before anything is.

#include "BandesPriveesGroupes.h"
#include "CommandeExecution.h"
#include "ComparaisonPaires.h"
#include "Descripteurs.h"
#include "Groupes.h"
#include "LectureMatrice.h"
#include "TestGroupes.h"
#include "TexteResume.h"
#include "aide.h"

#include <string>
#include <vector>

namespace {

const std::string Donnees = std::string(RAREMARK_DONNEES) + "/";
const std::string MatriceResume = Donnees + "resume/matrice.csv"; // 4 populations with names to escape
const std::string TableGroupesFixe = Donnees + "groupes/groupes.csv"; // West: the first two, East: the others
const std::string PopulationsGroupes = Donnees + "groupes/populations.csv"; // the same groups, per individual

Execution executer(const DossierTemporaire& dossier, const std::vector<std::string>& arguments)
{
    return executerProgramme(RAREMARK_CLI, arguments, dossier);
}

// A counts file of 24 populations, enough for the group test to draw its permutations (12 and 12
// populations give 2.7 million assignments, beyond the enumerated ones), and its groups: 12, 11
// and a group of one population, which brings a notice.
const std::string ComptesLarges = [] {
    std::string t = "3 24 2\n";
    for (int j = 0; j < 24; ++j)
        t += "4 ";
    t += "\n";
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 24; ++j)
            t += std::to_string((i * 7 + j * (i + 2)) % 5) + " ";
        t += "\n";
    }
    return t;
}();
const std::string GroupesLarges = [] {
    std::string t = "pop\tgroup\n";
    for (int j = 1; j <= 24; ++j)
        t += std::to_string(j) + "\t" + (j <= 12 ? "A" : j <= 23 ? "B" : "C") + "\n";
    return t;
}();

TEST(SortiesResumeComparaisons, FichiersEgauxAuxTextesDuMoteurEtRapportInchange)
{
    DossierTemporaire dossier;
    const std::string comptes = utf8(dossier / "comptes.txt"), groupesLarges = utf8(dossier / "groupes.tsv");
    ecrireTout(comptes, ComptesLarges);
    ecrireTout(groupesLarges, GroupesLarges);

    const Descripteurs resume = ResumeDescripteursDuFichier(MatriceResume);
    DonneesAnalyse matrice, larges;
    LectureEntree(matrice, MatriceResume);
    LectureEntree(larges, comptes);
    const Groupes groupes = LectureGroupes(TableGroupesFixe, matrice);
    const Groupes groupesLarges3 = LectureGroupes(groupesLarges, larges);
    const ResultatTestGroupes testExact = TesterGroupes(CalculTable(matrice), groupes);
    const ResultatTestGroupes testTire = TesterGroupes(CalculTable(larges), groupesLarges3, {7, 999});
    const ResultatTestGroupes testParDefaut = TesterGroupes(CalculTable(larges), groupesLarges3);
    const std::string courbeGroupes = TexteCsvCourbeGroupes(CalculPriveesGroupes(matrice, groupes));

    struct Cas {
        std::string nom, donnees;
        std::vector<std::string> options; // "@" stands for the output file
        std::string fichier, attendu;
        std::vector<std::string> notices; // each in the run's notices
    };
    const std::vector<Cas> cas = {
        {"summary csv", MatriceResume, {"--summary", "@"}, "t1.csv", TexteResume(resume, FormatResume::Csv), {}},
        {"summary md", MatriceResume, {"--summary", "@"}, "t1.md", TexteResume(resume, FormatResume::Markdown), {}},
        {"summary tex, 5 digits", MatriceResume, {"--summary", "@", "--digits", "5"}, "t1.tex",
         TexteResume(resume, FormatResume::Latex, 5), {}},
        {"summary, the extension in capitals", MatriceResume, {"--summary", "@"}, "T1.MD", TexteResume(resume, FormatResume::Markdown), {}},
        // Taken from the whole curves at n rather than from the table alone.
        {"summary beside the curves", MatriceResume, {"--summary", "@", "--curve", utf8(dossier / "courbes.csv")}, "t1.csv",
         TexteResume(resume, FormatResume::Csv), {}},
        {"summary of a counts file", comptes, {"--summary", "@"}, "t1.csv",
         TexteResume(ResumeDescripteurs(larges), FormatResume::Csv), {}},
        {"pairs", MatriceResume, {"--pairs", "@"}, "paires.csv", TexteCsvPaires(ComparerPaires(matrice)), {}},
        {"group test, exact", MatriceResume, {"--group-test", "@", "--groups", TableGroupesFixe}, "test.csv",
         TexteCsvTestGroupes(testExact), testExact.notices},
        {"group test, drawn with R and S", comptes, {"--group-test", "@", "--groups", groupesLarges, "--permutations", "999", "--seed", "7"},
         "test.csv", TexteCsvTestGroupes(testTire), testTire.notices},
        {"group test, drawn by default", comptes, {"--group-test", "@", "--groups", groupesLarges}, "test.csv",
         TexteCsvTestGroupes(testParDefaut), testParDefaut.notices},
        {"group curve", MatriceResume, {"--group-curve", "@", "--groups", TableGroupesFixe}, "courbe.csv", courbeGroupes, groupes.notices},
        {"groups from the population table", MatriceResume, {"--group-curve", "@", "--populations", PopulationsGroupes}, "courbe.csv",
         courbeGroupes, {}},
    };
    ASSERT_FALSE(testExact.notices.empty()); // a smallest p above 0.05
    ASSERT_FALSE(testTire.notices.empty());  // a group of one population
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string seul = utf8(dossier / "seul.txt"), avec = utf8(dossier / "avec.txt"),
                          sortie = utf8(dossier / c.fichier);
        std::vector<std::string> arguments{c.donnees, avec};
        for (const std::string& o : c.options)
            arguments.push_back(o == "@" ? sortie : o);
        const Execution e = executer(dossier, arguments);
        ASSERT_EQ(e.statut, 0) << e.erreurs;
        EXPECT_EQ(lireTout(sortie), c.attendu);
        for (const std::string& n : c.notices)
            EXPECT_LT(e.sortie.find(n + "\n"), e.sortie.find(NoticeAnalyseTerminee)) << e.sortie;
        // The report is the bytes of a run without the new outputs.
        ASSERT_EQ(executer(dossier, {c.donnees, seul}).statut, 0);
        EXPECT_EQ(lireTout(avec), lireTout(seul));
        std::filesystem::remove(seul);
        std::filesystem::remove(avec);
        std::filesystem::remove(sortie);
    }
}

TEST(SortiesResumeComparaisons, RefusAvantDeRienEcrire)
{
    DossierTemporaire dossier;
    // The groups table named as a summary would be (the reader tells CSV by its content).
    const std::string groupes = utf8(dossier / "groupes.md"), rapport = utf8(dossier / "rapport.txt"),
                      sortie = utf8(dossier / "sortie.txt"), absent = utf8(dossier / "absent" / "t.tex");
    const std::string texteGroupes = lireTout(TableGroupesFixe);
    ecrireTout(groupes, texteGroupes);
    struct Cas {
        std::string nom;
        std::vector<std::string> arguments;
        int statut;
        std::string message;
    };
    const std::vector<Cas> cas = {
        {"summary of an unknown extension", {MatriceResume, rapport, "--summary", sortie}, 1,
         "The summary file " + sortie +
             " (--summary) does not tell its format: give a name ending in .csv (CSV), .md (Markdown) or .tex (LaTeX), or - "
             "for CSV on standard output.\n"},
        {"group test without groups", {MatriceResume, rapport, "--group-test", sortie}, 1,
         "--group-test compares groups of populations: give the groups table (--groups), or a population table "
         "(--populations) with a group column.\n"},
        {"group curve without groups", {MatriceResume, rapport, "--group-curve", sortie}, 1,
         "--group-curve compares groups of populations: give the groups table (--groups), or a population table "
         "(--populations) with a group column.\n"},
        {"an output onto the groups table", {MatriceResume, rapport, "--pairs", groupes, "--group-test", sortie, "--groups", groupes}, 1,
         "The CSV file " + groupes + " (--pairs) is the groups table; choose another file.\n"},
        {"the summary onto the groups table", {MatriceResume, rapport, "--summary", groupes, "--group-test", sortie, "--groups", groupes}, 1,
         "The Markdown file " + groupes + " (--summary) is the groups table; choose another file.\n"},
        {"a summary in a folder not there", {MatriceResume, rapport, "--summary", absent}, 1,
         "Cannot write the LaTeX file " + absent + ": No such file or directory.\n"},
        {"the report onto the groups table", {MatriceResume, groupes, "--group-curve", sortie, "--groups", groupes}, 1,
         "The output file is the groups table; choose another output file.\n"},
        {"digits without a summary", {MatriceResume, rapport, "--pairs", sortie, "--digits", "2"}, 2,
         "--digits requires --summary\nRun with --help for more information.\n"},
        {"groups without a group output", {MatriceResume, rapport, "--pairs", sortie, "--groups", groupes}, 2,
         "--groups is read for --group-test or --group-curve: give one of them\nRun with --help for more information.\n"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const Execution e = executer(dossier, c.arguments);
        EXPECT_EQ(e.statut, c.statut);
        EXPECT_EQ(e.erreurs, c.message);
        EXPECT_FALSE(std::filesystem::exists(rapport));
        EXPECT_FALSE(std::filesystem::exists(sortie));
        EXPECT_EQ(lireTout(groupes), texteGroupes);
        // The next case from the same start, whatever this one left.
        std::filesystem::remove(rapport);
        std::filesystem::remove(sortie);
        ecrireTout(groupes, texteGroupes);
    }
}

} // namespace

// A refused groups table comes back as the command's error with its file, line and column, as a
// refused data file does, so that every front end can point at the cell.
TEST(SortiesResumeComparaisons, TableDeGroupesRefuseeALaCellule)
{
    DossierTemporaire dossier;
    const std::string groupes = utf8(dossier / "groupes.csv"), sortie = utf8(dossier / "test.csv");
    ecrireTout(groupes, "group,pop\nWest,Bois & Lac_1\nWest,50% {x} $#\nEast,Nowhere\n");
    DonneesAnalyse d;
    d.FichierEntree = MatriceResume;
    DemandeCsv csv;
    csv.testGroupes = sortie;
    csv.groupes = groupes;
    const Issue<AnalyseFaite> issue = CommandeExecution(d, csv);
    ASSERT_TRUE(issue.erreur);
    EXPECT_EQ(issue.erreur->genre, GenreErreur::DonneesRefusees);
    EXPECT_EQ(issue.erreur->chemin, groupes);
    EXPECT_EQ(issue.erreur->ligne, 4);
    EXPECT_EQ(issue.erreur->colonne, 2);
    EXPECT_NE(issue.erreur->message.find("\"Nowhere\""), std::string::npos) << issue.erreur->message;
    EXPECT_FALSE(std::filesystem::exists(sortie));
}
