// Telling an input's format and encoding, and its bounds: a file whose first lines fit both FSTAT
// and a counts file, FSTAT's codes, a byte 26 wherever it stands, the population table's encodings
// and layouts, UTF-16 and UTF-32 without a byte-order mark, inputs that never end a line.

#include "LectureMatrice.h"
#include "aide.h"

#include <csignal>
#include <thread>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using namespace std::string_literals;

// Reads texte as data.csv, with table (when not empty) as table.csv beside it, from their folder so
// that messages name them so.
FormatEntree lireDansUnDossier(DonneesAnalyse& d, const std::string& texte, const std::string& table, std::int32_t n)
{
    DossierTemporaire dossier;
    ecrireTout(dossier / "data.csv", texte);
    ecrireTout(dossier / "table.csv", table);
    const auto avant = std::filesystem::current_path();
    std::filesystem::current_path(dossier.chemin());
    try {
        const FormatEntree f = LectureEntree(d, "data.csv", {n, table.empty() ? "" : "table.csv"});
        std::filesystem::current_path(avant);
        return f;
    } catch (...) {
        std::filesystem::current_path(avant);
        throw;
    }
}

// Text in a wide encoding: each ASCII byte of t widened to `largeur` bytes, little or big endian,
// after the byte-order mark when there is one.
std::string large(std::string_view t, std::size_t largeur, bool grandBout, bool marque)
{
    std::string r;
    const std::string zeros(largeur - 1, '\0');
    if (marque)
        r = largeur == 2 ? (grandBout ? "\xFE\xFF"s : "\xFF\xFE"s) : (grandBout ? "\0\0\xFE\xFF"s : "\xFF\xFE\0\0"s);
    for (const char c : t)
        r += grandBout ? zeros + c : c + zeros;
    return r;
}

// ---- What is read --------------------------------------------------------------------------------

struct CasLu {
    const char* nom;
    std::string texte;
    std::string table; // the population table's text, or empty
    std::int32_t n;
    FormatEntree format;
    std::vector<std::string> populations, loci;
    std::vector<double> effectifs; // EffPop[1 ..]
    std::int64_t manquants;
    std::vector<std::string> notices;
};

void PrintTo(const CasLu& c, std::ostream* os) { *os << c.nom; }

const CasLu CasLus[] = {
    // FSTAT or counts: decided by the whole file.
    {"FSTAT with numeric locus names: read as counts it leaves individuals over",
     "2 3 2 1\n101\n102\n103\n1 2 1 2\n1 2 2 0\n2 1 1 2\n", "", 1, FormatEntree::Fstat, {"1", "2"}, {"101", "102", "103"},
     {2, 1}, 1,
     {"Read as an FSTAT file: populations by their numbers in column 1; 3 individuals, 3 loci, 2 populations, 11.1 % missing."}},
    {"FSTAT with numeric locus names: read as counts a count exceeds its sample size",
     "3 2 2 1\n2\n3\n3 1 1\n1 2 2\n2 1 1\n", "", 1, FormatEntree::Fstat, {"3", "1", "2"}, {"2", "3"}, {1, 1, 1}, 0,
     {"Read as an FSTAT file: populations by their numbers in column 1; 3 individuals, 2 loci, 3 populations, 0.0 % missing."}},
    {"FSTAT with numeric locus names and bare CR line ends", "1 2 2 1\r5\r6\r1 2 1\r1 1 0\r", "", 1, FormatEntree::Fstat,
     {"1"}, {"5", "6"}, {2}, 1,
     {"Read as an FSTAT file: populations by their numbers in column 1; 2 individuals, 2 loci, 1 population, 25.0 % missing."}},
    {"a counts file whose header has a fourth value, 1, and its sizes one per line",
     "2 3 2 1\n5\n6\n7\n1 2 3\n4 5 6\n", "", 0, FormatEntree::Comptes, {"1", "2", "3"}, {"1", "2"}, {5, 6, 7}, 0, {}},
    {"FSTAT with bare CR line ends", "1 2 2 1\rA\rB\r1 2 1\r1 1 0\r", "", 1, FormatEntree::Fstat, {"1"}, {"A", "B"}, {2}, 1,
     {"Read as an FSTAT file: populations by their numbers in column 1; 2 individuals, 2 loci, 1 population, 25.0 % missing."}},
    // FSTAT's codes.
    {"FSTAT population 02 is population 2", "2 1 2 1\nL\n02 2\n2 1\n1 2\n", "", 1, FormatEntree::Fstat, {"2", "1"}, {"L"},
     {2, 1}, 0,
     {"Read as an FSTAT file: populations by their numbers in column 1; 3 individuals, 1 locus, 2 populations, 0.0 % missing."}},
    {"FSTAT code 0 is a missing score", "1 2 2 1\nA\nB\n1 0 2\n1 1 2\n", "", 1, FormatEntree::Fstat, {"1"}, {"A", "B"}, {2}, 1,
     {"Read as an FSTAT file: populations by their numbers in column 1; 2 individuals, 2 loci, 1 population, 25.0 % missing."}},
    // A byte 26 ends the file, and says so.
    {"byte 26 at the start of a row", "id,pop,L1\nx1,A,1\n\x1ax2,A,0\nx3,A,1\n", "", 1, FormatEntree::MatriceDelimitee, {"A"},
     {"L1"}, {1}, 0,
     {"Read as a delimited matrix: population column 2 \"pop\", identifier column 1 \"id\"; 1 individual, 1 locus, 1 population, 0.0 % missing.",
      "The file data.csv ends at a byte 26 (an old end-of-file mark) at line 3: what follows it was not read"}},
    {"byte 26 after a whole row", "id,pop,L1\nx1,A,1\x1a\nx2,A,0\n", "", 1, FormatEntree::MatriceDelimitee, {"A"}, {"L1"}, {1}, 0,
     {"Read as a delimited matrix: population column 2 \"pop\", identifier column 1 \"id\"; 1 individual, 1 locus, 1 population, 0.0 % missing.",
      "The file data.csv ends at a byte 26 (an old end-of-file mark) at line 2: what follows it was not read"}},
    {"byte 26 in an FSTAT file", "1 1 2 1\nL\n1 2\n\x1a" "1 1\n", "", 1, FormatEntree::Fstat, {"1"}, {"L"}, {1}, 0,
     {"Read as an FSTAT file: populations by their numbers in column 1; 1 individual, 1 locus, 1 population, 0.0 % missing.",
      "The file data.csv ends at a byte 26 (an old end-of-file mark) at line 4: what follows it was not read"}},
    {"byte 26 in a population table", "id,pop,L1\nx1,A,1\n", "id,pop\nx1,P\n\x1ax2,Q\n", 1, FormatEntree::MatriceDelimitee, {"P"},
     {"L1"}, {1}, 0,
     {"Read as a delimited matrix: populations from the population table by the identifier in column 1 \"id\" (label column 2 \"pop\" not used); 1 individual, 1 locus, 1 population, 0.0 % missing.",
      "The population table table.csv ends at a byte 26 (an old end-of-file mark) at line 3: what follows it was not read"}},
    // The population table: encodings and layouts.
    {"population table in Windows-1252", "id,pop,L1\nx1,A,1\nx2,A,0\n", "id,pop\nx1,B\xE9rarde\nx2,\xC9\x63rins\n", 1,
     FormatEntree::MatriceDelimitee, {"Bérarde", "Écrins"}, {"L1"}, {1, 1}, 0,
     {"Read as a delimited matrix: populations from the population table by the identifier in column 1 \"id\" (label column 2 \"pop\" not used); 2 individuals, 1 locus, 2 populations, 0.0 % missing.",
      "The population names in the population table table.csv are not UTF-8 text: read as Windows-1252 (the first at line 2, "
      "column 2), and written in UTF-8"}},
    {"identifier in Windows-1252 in the table, in UTF-8 in the matrix", "id,pop,L1\nb\xC3\xA9,A,1\n", "id,pop\nb\xE9,P\n", 1,
     FormatEntree::MatriceDelimitee, {"P"}, {"L1"}, {1}, 0,
     {"Read as a delimited matrix: populations from the population table by the identifier in column 1 \"id\" (label column 2 \"pop\" not used); 1 individual, 1 locus, 1 population, 0.0 % missing."}},
    {"population table with bare CR line ends", "id,pop,L1\nx1,A,1\nx2,A,0\n", "id,pop\rx1,P\rx2,Q\r", 1,
     FormatEntree::MatriceDelimitee, {"P", "Q"}, {"L1"}, {1, 1}, 0,
     {"Read as a delimited matrix: populations from the population table by the identifier in column 1 \"id\" (label column 2 \"pop\" not used); 2 individuals, 1 locus, 2 populations, 0.0 % missing."}},
    {"population table with the population column first, the identifiers' unnamed", "id,pop,L1\nx1,A,1\nx2,A,0\n",
     "pop,name\nP,x1\nQ,x2\n", 1, FormatEntree::MatriceDelimitee, {"P", "Q"}, {"L1"}, {1, 1}, 0,
     {"Read as a delimited matrix: populations from the population table by the identifier in column 1 \"id\" (label column 2 \"pop\" not used); 2 individuals, 1 locus, 2 populations, 0.0 % missing."}},
    {"population table whose quoted names a spreadsheet left no-break spaces after", "id,pop,L1\nx1,A,1\nx2,A,0\n",
     "id,pop\n\"x1\xC2\xA0\",\"P\xC2\xA0\"\nx2,Q\n", 1, FormatEntree::MatriceDelimitee, {"P", "Q"}, {"L1"}, {1, 1}, 0,
     {"Read as a delimited matrix: populations from the population table by the identifier in column 1 \"id\" (label column 2 \"pop\" not used); 2 individuals, 1 locus, 2 populations, 0.0 % missing."}},
};

class Lu : public ::testing::TestWithParam<CasLu> {};

TEST_P(Lu, FormatNomsEtNotices)
{
    const CasLu& c = GetParam();
    DonneesAnalyse d;
    EXPECT_EQ(lireDansUnDossier(d, c.texte, c.table, c.n), c.format);
    ASSERT_EQ(d.NbPop, static_cast<int>(c.populations.size()));
    ASSERT_EQ(d.NbLoci, static_cast<int>(c.loci.size()));
    for (std::size_t j = 1; j <= c.populations.size(); ++j) {
        EXPECT_EQ(d.nomPop(j), c.populations[j - 1]);
        EXPECT_EQ(d.EffPop[j], c.effectifs[j - 1]);
    }
    for (std::size_t i = 1; i <= c.loci.size(); ++i)
        EXPECT_EQ(d.nomLocus(i), c.loci[i - 1]);
    EXPECT_EQ(d.NbManquants, c.manquants);
    EXPECT_EQ(d.NoticesLecture, c.notices);
}

INSTANTIATE_TEST_SUITE_P(Cas, Lu, ::testing::ValuesIn(CasLus), [](const auto& cas) { return "cas" + std::to_string(cas.index); });

// ---- What is refused ----------------------------------------------------------------------------

struct CasRefus {
    const char* nom;
    std::string texte;
    std::string table;
    std::int64_t ligne;
    std::string message; // the whole message
};

void PrintTo(const CasRefus& c, std::ostream* os) { *os << c.nom; }

const std::string Ambigu = "2 3 2 1\n101\n102\n103\n1 2 1 2\n2 2 2 0\n";
const std::string MessageAmbigu =
    "The file data.csv reads both as an FSTAT file (2 populations, 3 loci named \"101\", \"102\", \"103\", 2 individuals) and "
    "as a counts file (2 loci, 3 populations of sample sizes 101, 102, 103, rarefaction size 2): which it is cannot be told. "
    "For an FSTAT file, name the loci with a letter first (L101 for 101); for a counts file, leave the fourth value of line 1 "
    "out";

const CasRefus CasRefusTous[] = {
    {"FSTAT and counts both fit", Ambigu, "", 1, MessageAmbigu},
    {"neither FSTAT nor counts", "2 3 2 1\n101\n102\n103\n1 2 1 9\n", "", 5,
     "The file data.csv is neither an FSTAT file nor a counts file, though its first lines fit both:\n"
     "- as an FSTAT file: Line 5, column 4 of data.csv (FSTAT file): the code \"9\" of the individual at line 5 at locus \"103\" "
     "is not 2 (band present), 1 (absent) or 0 (missing)\n"
     "- as a counts file: The data file data.csv ends at line 5 before the count of population 1 at locus 2 was read"},
    {"FSTAT line with more codes than loci", "1 2 2 1\nA\nB\n1 2 1 2\n", "", 4,
     "Line 4 of data.csv (FSTAT file): the line has 4 values: expected a population number and 2 codes"},
    {"FSTAT negative number of populations", "-2 4 2 1\nA\nB\nC\nD\n", "", 1,
     "Line 1, column 1 of data.csv (FSTAT file): the number of populations is -2, where at least 1 is needed"},
    {"FSTAT code written with two digits", "1 1 2 1\nL\n1 02\n", "", 3,
     "Line 3, column 2 of data.csv (FSTAT file): the code \"02\" of the individual at line 3 at locus \"L\" is not 2 (band "
     "present), 1 (absent) or 0 (missing)"},
    {"FSTAT population 03 beyond npop 2", "2 1 2 1\nL\n03 1\n", "", 3,
     "Line 3, column 1 of data.csv (FSTAT file): \"03\" is not a population number from 1 to 2"},
    {"UTF-16LE without a byte-order mark", large("id,pop,L1\nx,A,1\n", 2, false, false), "", 1,
     "The file data.csv is UTF-16 text (as Excel saves \"Unicode Text\"), which Raremark does not read: save it as \"CSV UTF-8\" "
     "or as plain text (UTF-8)"},
    {"UTF-16BE without a byte-order mark", large("id,pop,L1\nx,A,1\n", 2, true, false), "", 1,
     "The file data.csv is UTF-16 text (as Excel saves \"Unicode Text\"), which Raremark does not read: save it as \"CSV UTF-8\" "
     "or as plain text (UTF-8)"},
    {"UTF-32LE with its byte-order mark", large("id,pop,L1\nx,A,1\n", 4, false, true), "", 1,
     "The file data.csv is UTF-32 text, which Raremark does not read: save it as \"CSV UTF-8\" or as plain text (UTF-8)"},
    {"UTF-32BE without a byte-order mark", large("2 1 2\n4\n1\n4\n", 4, true, false), "", 1,
     "The file data.csv is UTF-32 text, which Raremark does not read: save it as \"CSV UTF-8\" or as plain text (UTF-8)"},
    {"population table in UTF-16", "id,pop,L1\nx1,A,1\n", large("id,pop\nx1,P\n", 2, false, true), 1,
     "The population table table.csv is UTF-16 text, which Raremark does not read: save it as \"CSV UTF-8\" or as plain text "
     "(UTF-8)"},
    {"population table giving a population as a missing code", "id,pop,L1\nx1,A,1\n", "id,pop\nx1,NA\n", 2,
     "Line 2, column 2 of table.csv (population table): the population of \"x1\" is \"NA\", a missing-score code, not a "
     "population name"},
    {"counts header declaring 960547 populations in 14 bytes", "-1 960547 1\n5\n", "", 1,
     "The header declares -1 loci and 960547 populations, that is 960547 values, but the rest of the file (2 bytes) can hold "
     "at most 1 (line 1 of data.csv)"},
};

class Refuse : public ::testing::TestWithParam<CasRefus> {};

TEST_P(Refuse, MessageEtLigne)
{
    const CasRefus& c = GetParam();
    DonneesAnalyse d;
    LectureDonneesTexte(d, ExempleTraite, "before.txt");
    const auto e = attendreErreur<EDonneesRefusees>([&] { lireDansUnDossier(d, c.texte, c.table, 0); });
    EXPECT_EQ(std::string(e.what()), c.message);
    EXPECT_EQ(e.ligne(), c.ligne);
    EXPECT_EQ(rapportDe(d), RapportExempleTraite) << "the data set is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Cas, Refuse, ::testing::ValuesIn(CasRefusTous),
                         [](const auto& cas) { return "cas" + std::to_string(cas.index); });

// ---- Pipes and devices ----------------------------------------------------------------------------

#ifndef _WIN32
// What reading texte through a named pipe gives: its format, or the refusal's message.
std::string parUnTube(const std::string& texte)
{
    DossierTemporaire dossier;
    const auto tube = dossier / "data.csv";
    EXPECT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    const auto avant = std::filesystem::current_path();
    std::filesystem::current_path(dossier.chemin());
    const auto signalAvant = std::signal(SIGPIPE, SIG_IGN);
    std::string r;
    try {
        std::jthread ecrivain([&] { ecrireTout(tube, texte); });
        DonneesAnalyse d;
        r = NomFormat(LectureEntree(d, "data.csv"));
    } catch (const Erreur& e) {
        r = e.what();
    }
    std::signal(SIGPIPE, signalAvant);
    std::filesystem::current_path(avant);
    return r;
}
#endif

TEST(Tube, FstatOuComptesCommeDepuisUnFichier)
{
#ifdef _WIN32
    GTEST_SKIP() << "named pipes made with mkfifo() are POSIX only";
#else
    // A pipe cannot be read twice: its bytes are kept to read it both ways.
    EXPECT_EQ(parUnTube("2 3 2 1\n101\n102\n103\n1 2 1 2\n1 2 2 0\n2 1 1 2\n"), NomFormat(FormatEntree::Fstat));
    EXPECT_EQ(parUnTube("2 3 2 1\n5\n6\n7\n1 2 3\n4 5 6\n"), NomFormat(FormatEntree::Comptes));
    EXPECT_EQ(parUnTube(Ambigu), MessageAmbigu);
#endif
}

TEST(Peripherique, SansFinDeLigneRefuse)
{
#ifdef _WIN32
    GTEST_SKIP() << "/dev/zero is POSIX only";
#else
    // A device that never ends a line is refused after a bound, as data file and as table.
    const std::string message =
        "The input \"/dev/zero\" brought 64 MiB without a line end: it is not a text file of data (a device such as /dev/zero?)";
    DonneesAnalyse d;
    EXPECT_EQ(std::string(attendreErreur<EDonneesRefusees>([&] { LectureEntree(d, "/dev/zero"); }).what()), message);
    DossierTemporaire dossier;
    ecrireTout(dossier / "data.csv", "id,pop,L1\nx1,A,1\n");
    EXPECT_EQ(std::string(attendreErreur<EDonneesRefusees>([&] {
                  LectureEntree(d, utf8(dossier / "data.csv"), {1, "/dev/zero"});
              }).what()),
              message);
#endif
}

} // namespace
