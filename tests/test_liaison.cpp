// The engine as the R and Python packages use it: scores in memory tally as the same scores read
// from a file, and the tables as columns hold the values of the CSV files, bit for bit.

#include "CommandeRarefaction.h"
#include "DecompteScores.h"

#include "aide.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr double NA = std::numeric_limits<double>::quiet_NaN();

// 6 individuals x 4 loci in populations a, b, a, c, b, c; NaN missing.
const std::vector<double> Scores = {
    1, 0, NA, 1, //
    0, 1, 1, 1,  //
    1, 1, 0, NA, //
    0, 0, 1, 1,  //
    NA, 1, 1, 0, //
    1, 0, 0, 0,  //
};
const std::vector<std::int32_t> Populations = {0, 1, 0, 2, 1, 2};
const char* const Fichier = "id,pop,L1,L2,L3,L4\n"
                            "i1,a,1,0,NA,1\n"
                            "i2,b,0,1,1,1\n"
                            "i3,a,1,1,0,NA\n"
                            "i4,c,0,0,1,1\n"
                            "i5,b,NA,1,1,0\n"
                            "i6,c,1,0,0,0\n";

ScoresEnMemoire description(std::ptrdiff_t pasIndividu, std::ptrdiff_t pasLocus)
{
    ScoresEnMemoire s;
    s.individus = 6;
    s.loci = 4;
    s.pasIndividu = pasIndividu;
    s.pasLocus = pasLocus;
    s.population = Populations;
    s.nomsPop = {"a", "b", "c"};
    s.nomsLoci = {"L1", "L2", "L3", "L4"};
    s.nom = "the matrix in memory";
    return s;
}

void attendreMemesDecomptes(const DecompteMatrice& m, const DecompteMatrice& attendu)
{
    EXPECT_EQ(m.nomsLoci, attendu.nomsLoci);
    EXPECT_EQ(m.nomsPop, attendu.nomsPop);
    EXPECT_EQ(m.individus, attendu.individus);
    EXPECT_EQ(m.presents, attendu.presents);
    EXPECT_EQ(m.manquants, attendu.manquants);
    EXPECT_EQ(m.nbManquants, attendu.nbManquants);
}

// The CSV text of a table's columns, numbers in their shortest form, as the CSV writers give them.
std::string texteCsv(const Tableau& t)
{
    std::string s;
    for (std::size_t c = 0; c < t.size(); ++c)
        s += (c ? "," : "") + t[c].nom;
    s += '\n';
    for (std::size_t k = 0; k < (t.empty() ? 0 : t[0].lignes()); ++k) {
        for (std::size_t c = 0; c < t.size(); ++c) {
            if (c)
                s += ',';
            const Colonne& col = t[c];
            if (col.genre == Colonne::Genre::Entier)
                s += std::to_string(col.entiers[k]);
            else if (col.genre == Colonne::Genre::Texte)
                s += col.textes[k];
            else if (!std::isnan(col.reels[k])) {
                char tampon[32];
                s.append(tampon, std::to_chars(tampon, tampon + sizeof tampon, col.reels[k]).ptr);
            }
        }
        s += '\n';
    }
    return s;
}

} // namespace

TEST(ScoresEnMemoire, TallyAsTheSameScoresReadFromAFileInEitherOrder)
{
    const DecompteMatrice attendu = *LectureDecompteTexte(Fichier, "m.csv");
    // Row-major (NumPy's C order) as it stands, and column-major (R, Fortran order) transposed.
    attendreMemesDecomptes(DecompteDeScores(Scores.data(), description(4, 1)), attendu);
    std::vector<double> colonnes(Scores.size());
    for (std::size_t k = 0; k < 6; ++k)
        for (std::size_t i = 0; i < 4; ++i)
            colonnes[k + 6 * i] = Scores[k * 4 + i];
    attendreMemesDecomptes(DecompteDeScores(colonnes.data(), description(1, 6)), attendu);
    // Whole numbers with R's NA_integer_ and the files' -9 as missing.
    std::vector<std::int32_t> entiers(Scores.size());
    for (std::size_t k = 0; k < Scores.size(); ++k)
        entiers[k] = std::isnan(Scores[k]) ? (k % 2 ? std::numeric_limits<std::int32_t>::min() : -9) : static_cast<std::int32_t>(Scores[k]);
    attendreMemesDecomptes(DecompteDeScores(entiers.data(), description(4, 1)), attendu);
}

TEST(ScoresEnMemoire, RefuseWhatIsNoScoreNamingTheCell)
{
    std::vector<double> scores = Scores;
    scores[2 * 4 + 1] = 0.5;
    const auto e = attendreErreur<EDonneesRefusees>([&] { DecompteDeScores(scores.data(), description(4, 1)); });
    EXPECT_STREQ(e.what(), "The score \"0.5\" at row 3, column 2 (locus \"L2\") of the matrix in memory is neither 0 nor 1 nor missing (NA)");
    ScoresEnMemoire s = description(4, 1);
    s.population[4] = 3;
    EXPECT_STREQ(attendreErreur<EDonneesRefusees>([&] { DecompteDeScores(Scores.data(), s); }).what(),
                 "Row 5 of the matrix in memory has no population");
}

TEST(Tableaux, HoldTheValuesOfTheCsvFilesOfTheExamples)
{
    const std::filesystem::path exemples = RAREMARK_EXAMPLES;
    const IssueRarefaction r = CommandeRarefaction((exemples / "aflp60.txt").string(), 0);
    ASSERT_EQ(r.erreur, "");
    EXPECT_EQ(texteCsv(r.table), lireTout(exemples / "aflp60-table.csv"));
    EXPECT_EQ(texteCsv(r.courbe), lireTout(exemples / "aflp60-curve.csv"));
    EXPECT_EQ(texteCsv(r.loci), lireTout(exemples / "aflp60-loci.csv"));
    EXPECT_EQ(r.conservation.size(), 3u);
    EXPECT_EQ(r.conservation[0].lignes(), 0u);
}

TEST(Tableaux, KeptLociAreTheTableOfTheMatrix)
{
    const DecompteMatrice m = DecompteDeScores(Scores.data(), description(4, 1));
    const IssueRarefaction r = CommandeRarefaction(m, 1);
    ASSERT_EQ(r.erreur, "");
    EXPECT_EQ(texteCsv(r.conservation), TexteCsvConservation(m, TableConservation(m)));
}

TEST(CommandeRarefaction, FailuresComeBackAsTheMessageTheUserSees)
{
    EXPECT_EQ(CommandeRarefaction(std::string("/nonexistent/x.txt"), 0).erreur, "Cannot open the data file /nonexistent/x.txt.");
    const DecompteMatrice m = DecompteDeScores(Scores.data(), description(4, 1));
    EXPECT_EQ(CommandeRarefaction(m, 3).erreur,
              "The rarefaction size 3 is larger than population \"a\" (population 1 of the matrix in memory), which has 2 "
              "individuals: choose a size from 1 to 2.");
}

TEST(CommandeRarefaction, TheReportIsTheCliReport)
{
    const std::filesystem::path exemples = RAREMARK_EXAMPLES;
    const auto rapport = std::filesystem::temp_directory_path() / "raremark-test-liaison-rapport.txt";
    std::filesystem::remove(rapport);
    IssueRarefaction r = CommandeRarefaction((exemples / "aflp60.txt").string(), 0);
    EXPECT_EQ(EcrireRapport(*r.donnees, rapport.string()), "");
    EXPECT_EQ(lireTout(rapport), lireTout(exemples / "aflp60-report.txt"));
    EXPECT_NE(EcrireRapport(*r.donnees, "/nonexistent/folder/r.txt").find("/nonexistent/folder/r.txt"), std::string::npos);
    std::filesystem::remove(rapport);
}
