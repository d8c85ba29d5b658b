// The engine as the R and Python packages use it: scores in memory tally as the same scores read
// from a file, and the tables as columns hold the values of the CSV files, bit for bit.

#include "CommandeEcriture.h"
#include "CommandeRarefaction.h"
#include "DecompteScores.h"

#include "aide.h"
#include "lecture_texte.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// What a command's failure tells the user; empty when it succeeded.
template <typename R>
std::string message(const Issue<R>& issue)
{
    // An empty text stands for success, so a test compares with "" and a failure prints the
    // message itself.
    return issue.erreur ? issue.erreur->message : std::string();
}

std::string ecrireRapport(DonneesAnalyse& donnees, const std::string& chemin)
{
    return message(CommandeEcritureRapport(donnees, chemin));
}

// NaN equals nothing, itself included, so the tests find a missing score with std::isnan and not
// with ==.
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
// One number per row of Scores, counted from 0 into nomsPop: rows 1 and 3 are a, 2 and 5 are b, 4
// and 6 are c. Each population has 2 individuals, which the messages about rows 2, 5 and about
// sizes from 1 to 2 rely on.
const std::vector<std::int32_t> Populations = {0, 1, 0, 2, 1, 2};
// The rows of Scores in the same order. The populations first appear as a, b, c, which gives them
// the numbers 0, 1, 2 of Populations; a change to one of these three must be made to the others.
const char* const Fichier = "id,pop,L1,L2,L3,L4\n"
                            "i1,a,1,0,NA,1\n"
                            "i2,b,0,1,1,1\n"
                            "i3,a,1,1,0,NA\n"
                            "i4,c,0,0,1,1\n"
                            "i5,b,NA,1,1,0\n"
                            "i6,c,1,0,0,0\n";

// The steps count elements, not bytes: the score of individual k at locus i, from 0, lies at k *
// pasIndividu + i * pasLocus. Row 3, column 2 is element 2 * 4 + 1 = 9 with steps (4, 1) and
// element 2 + 6 = 8 with steps (1, 6).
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
    // Stands where a file's name would in the messages, so the refusals expected below end in
    // these words.
    s.nom = "the matrix in memory";
    return s;
}

// The place of the first missing score is left out of the comparison: memory gives a row and a
// column of the matrix, a file gives its line and a column that counts the identifier and the
// population.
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
    // The first column gives the number of rows, so the columns must be equally long; a table
    // without columns has no t[0] to ask.
    for (std::size_t k = 0; k < (t.empty() ? 0 : t[0].lignes()); ++k) {
        for (std::size_t c = 0; c < t.size(); ++c) {
            if (c)
                s += ',';
            const Colonne& col = t[c];
            // The kind tells which of the three vectors holds the values. Text goes out unquoted,
            // so this matches the CSV writers just for names they leave unquoted, and a NaN leaves
            // its cell empty.
            if (col.genre == Colonne::Genre::Entier)
                s += std::to_string(col.entiers[k]);
            else if (col.genre == Colonne::Genre::Texte)
                s += col.textes[k];
            else if (!std::isnan(col.reels[k])) {
                // Without a precision, to_chars gives the shortest digits that read back to the
                // same double, 24 characters at the longest. It writes no final NUL, hence the
                // append up to the returned end.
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
    // Individual k at locus i moves to k + 6 * i: the 1 of individual 2 at L3 goes from element 6
    // to element 1 + 12 = 13.
    std::vector<double> colonnes(Scores.size());
    for (std::size_t k = 0; k < 6; ++k)
        for (std::size_t i = 0; i < 4; ++i)
            colonnes[k + 6 * i] = Scores[k * 4 + i];
    attendreMemesDecomptes(DecompteDeScores(colonnes.data(), description(1, 6)), attendu);
    // Whole numbers with R's NA_integer_ and the files' -9 as missing.
    std::vector<std::int32_t> entiers(Scores.size());
    // The missing scores are elements 2, 11 and 16, so the odd one gets the smallest int and the
    // even ones -9, and both codes are met. NaN is tested before the cast, which is undefined for
    // it.
    for (std::size_t k = 0; k < Scores.size(); ++k)
        entiers[k] = std::isnan(Scores[k]) ? (k % 2 ? std::numeric_limits<std::int32_t>::min() : -9) : static_cast<std::int32_t>(Scores[k]);
    ScoresEnMemoire r = description(4, 1);
    // Without this flag the smallest int at element 11 would be refused as a score.
    r.naEntierR = true;
    attendreMemesDecomptes(DecompteDeScores(entiers.data(), r), attendu);
}

TEST(ScoresEnMemoire, RefuseWhatIsNoScoreNamingTheCell)
{
    std::vector<double> scores = Scores;
    // Element 9 is row 3, column 2; the message counts both from 1 and adds the locus name.
    scores[2 * 4 + 1] = 0.5;
    const auto e = attendreErreur<EDonneesRefusees>([&] { DecompteDeScores(scores.data(), description(4, 1)); });
    EXPECT_STREQ(e.what(), "The score \"0.5\" at row 3, column 2 (locus \"L2\") of the matrix in memory is neither 0 nor 1 nor missing (NA)");
    ScoresEnMemoire s = description(4, 1);
    // There are three names, numbered 0 to 2, so 3 is the first number past them.
    s.population[4] = 3;
    EXPECT_STREQ(attendreErreur<EDonneesRefusees>([&] { DecompteDeScores(Scores.data(), s); }).what(),
                 "Row 5 of the matrix in memory has no population");
}

// The same scores held as T (missing scores as 0: an unsigned type has no room for -1).
template <typename T>
DecompteMatrice decompteEn(const ScoresEnMemoire& s)
{
    // A plain array and not a std::vector, since std::vector<bool> packs its bits and has no
    // pointer to bool to hand over.
    const auto v = std::make_unique<T[]>(Scores.size());
    for (std::size_t k = 0; k < Scores.size(); ++k)
        v[k] = static_cast<T>(std::isnan(Scores[k]) ? 0 : Scores[k]);
    return DecompteDeScores(v.get(), s);
}

TEST(ScoresEnMemoire, EveryIntegerWidthReadsZeroAndOneAsScores)
{
    std::string fichier = Fichier;
    // Each turn searches from the start again; the loop ends because the "0" put in brings no new
    // "NA". The names hold no "NA", so just the three missing scores become 0, as decompteEn makes
    // them.
    for (std::size_t k; (k = fichier.find("NA")) != std::string::npos;)
        fichier.replace(k, 2, "0");
    const DecompteMatrice attendu = *LectureDecompteTexte(fichier, "m.csv");
    const ScoresEnMemoire s = description(4, 1);
    // One instance of decompteEn per element type, held as plain function pointers so that one
    // loop runs them; the text names the type in a failure's trace.
    const std::vector<std::pair<const char*, DecompteMatrice (*)(const ScoresEnMemoire&)>> types = {
        {"bool", decompteEn<bool>},          {"uint8", decompteEn<std::uint8_t>},   {"uint16", decompteEn<std::uint16_t>},
        {"uint32", decompteEn<std::uint32_t>}, {"uint64", decompteEn<std::uint64_t>}, {"int8", decompteEn<std::int8_t>},
        {"int16", decompteEn<std::int16_t>}, {"int32", decompteEn<std::int32_t>},   {"int64", decompteEn<std::int64_t>},
        {"float", decompteEn<float>},
    };
    for (const auto& [nom, decompte] : types) {
        SCOPED_TRACE(nom);
        attendreMemesDecomptes(decompte(s), attendu);
    }
}

TEST(ScoresEnMemoire, OnlyTheMissingCodesAreMissing)
{
    // -1 and -9 as in the files; the smallest int only where it is R's NA_integer_; anything else
    // that an integer type holds, refused as a score.
    struct Cas {
        std::int64_t code;
        bool naEntierR, manquant;
    };
    constexpr std::int32_t plusPetit = std::numeric_limits<std::int32_t>::min();
    // The smallest int comes twice, with and without the flag, to show that the flag alone decides
    // how it is read.
    for (const Cas c : {Cas{-1, false, true}, Cas{-9, false, true}, Cas{plusPetit, true, true}, Cas{plusPetit, false, false},
                        Cas{255, false, false}}) {
        SCOPED_TRACE(c.code);
        ScoresEnMemoire s = description(4, 1);
        s.naEntierR = c.naEntierR;
        std::vector<std::int32_t> entiers(Scores.size(), 0);
        // Element 4 + 1 is row 2, column 2. The other scores are 0, so the first missing score can
        // be no other cell.
        entiers[4 + 1] = static_cast<std::int32_t>(c.code);
        if (c.manquant) {
            EXPECT_EQ(DecompteDeScores(entiers.data(), s).premierManquant, "row 2, column 2");
        } else {
            const auto e = attendreErreur<EDonneesRefusees>([&] { DecompteDeScores(entiers.data(), s); });
            // rfind from position 0 gives 0 when the message begins with this text, and npos
            // otherwise.
            EXPECT_EQ(std::string(e.what()).rfind("The score \"" + std::to_string(c.code) + "\" at row 2, column 2 ", 0), 0u) << e.what();
        }
    }
    // An unsigned type's largest value (a -1 cast to it) is no missing code either.
    std::vector<std::uint8_t> octets(Scores.size(), 0);
    // Element 3 is row 1, column 4. As a signed byte 255 would be -1, a missing code, so the value
    // must be judged in its own type.
    octets[3] = 255;
    EXPECT_STREQ(attendreErreur<EDonneesRefusees>([&] { DecompteDeScores(octets.data(), description(4, 1)); }).what(),
                 "The score \"255\" at row 1, column 4 (locus \"L4\") of the matrix in memory is neither 0 nor 1 nor missing (NA)");
}

TEST(ScoresEnMemoire, RefuseAMatrixWithoutIndividualsOrLoci)
{
    struct Cas {
        std::size_t individus, loci;
        const char* message;
    };
    for (const Cas c : {Cas{0, 4, "The scores of the matrix in memory have no rows: there is no individual to rarefy"},
                        Cas{6, 0, "The scores of the matrix in memory have no columns: there is no locus to rarefy"},
                        Cas{0, 0, "The scores of the matrix in memory have no rows: there is no individual to rarefy"}}) {
        // The names and populations are cut to the same dimensions, so that emptiness is what gets
        // refused and not a mismatch.
        ScoresEnMemoire s = description(static_cast<std::ptrdiff_t>(c.loci), 1);
        s.individus = c.individus;
        s.loci = c.loci;
        s.population.resize(c.individus);
        s.nomsLoci.resize(c.loci);
        // Names kept without any individual would be refusable for another reason, a population
        // that has none.
        if (c.individus == 0)
            s.nomsPop.clear();
        // The tally runs inside the command, which turns its exception into a message and ends it
        // with a full stop; what() alone has none. The case 0 x 0 shows that rows are judged
        // before columns.
        const IssueRarefaction r = CommandeRarefaction([&] { return DecompteDeScores(Scores.data(), s); }, s.nom, 0);
        EXPECT_EQ(message(r), std::string(c.message) + ".");
    }
    // A population named but given no individual.
    ScoresEnMemoire s = description(4, 1);
    // Populations gives no row the number 3, so "d" stays empty; the message counts it as
    // population 4.
    s.nomsPop.push_back("d");
    EXPECT_STREQ(attendreErreur<EDonneesRefusees>([&] { DecompteDeScores(Scores.data(), s); }).what(),
                 "Population 4 (\"d\") of the matrix in memory has no individual");
}

// As a file refuses it: a missing-score code is no population's name.
TEST(ScoresEnMemoire, RefuseAPopulationWrittenAsAMissingCode)
{
    struct Cas {
        const char* nom;
        const char* message;
    };
    // The bytes C2 A0 are a no-break space in UTF-8: a name made of blanks is refused as an empty
    // one.
    for (const Cas c : {Cas{"NA", "is \"NA\", a missing-score code,"}, Cas{"-", "is \"-\", a missing-score code,"},
                        Cas{"-9", "is \"-9\", a missing-score code,"}, Cas{"\xC2\xA0", "is empty"}, Cas{"", "is empty"}}) {
        ScoresEnMemoire s = description(4, 1);
        // Number 1 is b, the population of rows 2 and 5.
        s.nomsPop[1] = c.nom;
        EXPECT_STREQ(attendreErreur<EDonneesRefusees>([&] { DecompteDeScores(Scores.data(), s); }).what(),
                     ("The population of rows 2, 5 of the matrix in memory " + std::string(c.message) +
                      " not a population name: give every individual its population")
                         .c_str())
            << c.nom;
    }
    ScoresEnMemoire s = description(4, 1);
    s.nomsPop[1] = "NA b"; // a name that merely holds one
    EXPECT_NO_THROW(DecompteDeScores(Scores.data(), s));
}

TEST(ScoresEnMemoire, NoticesPassToTheResult)
{
    ScoresEnMemoire s = description(4, 1);
    s.notices = {"2 of the 8 individuals of populations are not in the matrix in memory"};
    const IssueRarefaction r = CommandeRarefaction([&] { return DecompteDeScores(Scores.data(), s); }, s.nom, 1);
    ASSERT_EQ(message(r), "");
    // Searched for and not compared with the whole list, which may hold other notices.
    EXPECT_NE(std::find(r.notices.begin(), r.notices.end(), s.notices[0]), r.notices.end());
}

TEST(Tableaux, HoldTheValuesOfTheCsvFilesOfTheExamples)
{
    const std::filesystem::path exemples = RAREMARK_EXAMPLES;
    // Size 0 means that the caller asks for none.
    const IssueRarefaction r = CommandeRarefaction((exemples / "aflp60.txt").string(), 0);
    ASSERT_EQ(message(r), "");
    EXPECT_EQ(texteCsv(r.resultats.table), lireTout(exemples / "aflp60-table.csv"));
    EXPECT_EQ(texteCsv(r.resultats.courbe), lireTout(exemples / "aflp60-curve.csv"));
    EXPECT_EQ(texteCsv(r.resultats.loci), lireTout(exemples / "aflp60-loci.csv"));
    // With nothing to list, the table keeps its three columns and has no rows.
    EXPECT_EQ(r.resultats.conservation.size(), 3u);
    EXPECT_EQ(r.resultats.conservation[0].lignes(), 0u);
}

TEST(Tableaux, KeptLociAreTheTableOfTheMatrix)
{
    const DecompteMatrice m = DecompteDeScores(Scores.data(), description(4, 1));
    const IssueRarefaction r = CommandeRarefaction(m, 1);
    ASSERT_EQ(message(r), "");
    // The columns come from the command, the text straight from the tallies; the two must not
    // drift apart.
    EXPECT_EQ(texteCsv(r.resultats.conservation), TexteCsvConservation(m, TableConservation(m)));
}

TEST(CommandeRarefaction, FailuresComeBackAsTheMessageTheUserSees)
{
    EXPECT_EQ(message(CommandeRarefaction(std::string("/nonexistent/x.txt"), 0)), "The input file \"/nonexistent/x.txt\" does not exist.");
    const DecompteMatrice m = DecompteDeScores(Scores.data(), description(4, 1));
    // The populations have 2 individuals each, so 3 is the first size refused.
    EXPECT_EQ(message(CommandeRarefaction(m, 3)),
              "The rarefaction size 3 is larger than population \"a\" (population 1 of the matrix in memory), which has 2 "
              "individuals: choose a size from 1 to 2.");
}

TEST(CommandeRarefaction, AMatrixFileIsRarefiedToTheSizeAsked)
{
    // Populations of 2: rarefied to 1, not to the smallest population.
    const DossierTemporaire dossier;
    ecrireTout(dossier / "m.csv", Fichier);
    const IssueRarefaction r = CommandeRarefaction(utf8(dossier / "m.csv"), 1);
    ASSERT_EQ(message(r), "");
    EXPECT_EQ(r.resultats.donnees->Rarefaction, 1);
    // Checked first, because the next line takes the column by its position.
    ASSERT_EQ(r.resultats.table[3].nom, "n");
    EXPECT_EQ(r.resultats.table[3].entiers, (std::vector<std::int64_t>{1, 1, 1}));
}

TEST(CommandeRarefaction, RefuseAPathHoldingANulByte)
{
    // A C library would open the path up to the NUL: another file than the one named.
    const DossierTemporaire dossier;
    ecrireTout(dossier / "m.csv", Fichier);
    // The NUL is added as a string of one character: in a literal it would end the text.
    const std::string avecNul = utf8(dossier / "m.csv") + std::string(1, '\0') + ".txt";
    const std::string affiche = utf8(dossier / "m.csv") + "\\x00.txt";
    EXPECT_EQ(message(CommandeRarefaction(avecNul, 0)),
              "The path \"" + affiche + "\" holds a NUL byte, which no file name can hold.");
    // The last path argument gets the same check as the input.
    EXPECT_EQ(message(CommandeRarefaction(utf8(dossier / "m.csv"), 0, {}, avecNul)),
              "The path \"" + affiche + "\" holds a NUL byte, which no file name can hold.");
    IssueRarefaction r = CommandeRarefaction(utf8(dossier / "m.csv"), 0);
    ASSERT_EQ(message(r), "");
    const std::string rapport = utf8(dossier / "r.txt");
    EXPECT_EQ(ecrireRapport(*r.resultats.donnees, rapport + std::string(1, '\0') + "x"),
              "The path \"" + rapport + "\\x00x\" holds a NUL byte, which no file name can hold.");
    // The part before the NUL is a usable path, so a refusal made too late would leave this file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dossier / "r.txt"));
}

TEST(CommandeRarefaction, TheReportIsTheCliReport)
{
    const std::filesystem::path exemples = RAREMARK_EXAMPLES;
    const auto rapport = std::filesystem::temp_directory_path() / "raremark-test-liaison-rapport.txt";
    // A report left by an earlier run could otherwise pass for this one.
    std::filesystem::remove(rapport);
    IssueRarefaction r = CommandeRarefaction((exemples / "aflp60.txt").string(), 0);
    EXPECT_EQ(ecrireRapport(*r.resultats.donnees, rapport.string()), "");
    EXPECT_EQ(lireTout(rapport), lireTout(exemples / "aflp60-report.txt"));
    // Just the path is looked for in the message, not its full wording.
    EXPECT_NE(ecrireRapport(*r.resultats.donnees, "/nonexistent/folder/r.txt").find("/nonexistent/folder/r.txt"), std::string::npos);
    std::filesystem::remove(rapport);
}
