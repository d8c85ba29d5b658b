// Every input format through one dispatcher: the same data written as each tool writes it gives the
// same report; the label columns of R's tables; the population table; DArT and FSTAT files; the
// encodings; the refusals with their messages; a read failing at any byte, for every reader.

#include "EcritureResultats.h"
#include "LectureDonnees.h"
#include "LectureMatrice.h"
#include "Rarefaction.h"
#include "aide.h"
#include "lecture_texte.h"

#include <cerrno>
#include <csignal>
#include <thread>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using namespace std::string_literals;

// Feeds the input reader with fixture files, with texts from tables of cases written to a
// temporary folder, with sources set to fail, with a named pipe and through the command line
// program. Fixture rows are judged by the report they give, set against the report of the counts
// file; text cases are judged by the names, counts and notices left in the data set. The refusal
// and read failure loops load a known example first and compare its report after the error, which
// catches a reader that changes the data set before it has finished. The text cases change the
// working directory and the pipe test changes the handling of SIGPIPE: both belong to the whole
// process, so they are put back afterwards and these tests must not share a process with others
// running at the same time.
const std::string Donnees = RAREMARK_DONNEES;

// Reads texte as data.csv, with table (when not empty) as table.csv beside it, from their folder so
// that messages name them so.
void lireDansUnDossier(DonneesAnalyse& d, const std::string& texte, const std::string& table, std::int32_t n)
{
    // Declared first, so it outlives both the reading and the return to the previous working
    // directory.
    DossierTemporaire dossier;
    ecrireTout(dossier / "data.csv", texte);
    // Written even when table is empty; the reader is then given an empty path below and is not
    // told of the file.
    ecrireTout(dossier / "table.csv", table);
    // Kept as an absolute path, so it still leads back once the working directory has changed.
    const auto avant = std::filesystem::current_path();
    std::filesystem::current_path(dossier.chemin());
    try {
        // The first option is the smallest number of individuals that must be scored in each
        // population for a locus to be kept; the second is the population table, where an empty
        // path means none.
        LectureEntree(d, "data.csv", {n, table.empty() ? "" : "table.csv"});
    } catch (...) {
        // The refusal cases leave by this way. Without the restore, later tests would run from the
        // temporary folder; the bare rethrow keeps the exception's own type, which the caller
        // checks.
        std::filesystem::current_path(avant);
        throw;
    }
    std::filesystem::current_path(avant);
}


// ---- The same data in every format ----------------------------------------------------------------

struct CasFormat {
    const char* fichier;
    const char* populations; // the population table given with it, or ""
    // The format the dispatcher must return, not a hint given to it: the reader has to recognise
    // it from the content, with or without a population table.
    FormatEntree format;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasFormat; failures then show the file name instead of the bytes of the struct.
void PrintTo(const CasFormat& c, std::ostream* os) { *os << c.fichier; }

// Five individuals (a1 a2 a3 in North, b1 b2 in South) scored at three loci, as each tool writes
// them; tests/donnees/comptes.txt holds their counts.
const CasFormat CasFormats[] = {
    {"matrice.csv", "", FormatEntree::MatriceDelimitee},
    {"r-noms-de-lignes.csv", "", FormatEntree::TableR},
    {"r-sans-noms-de-lignes.csv", "", FormatEntree::MatriceDelimitee},
    {"r-scores-seuls.csv", "populations.csv", FormatEntree::TableR},
    {"genalex.csv", "", FormatEntree::GenAlEx},
    {"genalex.csv", "populations.csv", FormatEntree::GenAlEx},
    {"dart.csv", "populations.csv", FormatEntree::DArT},
    {"fstat.dat", "", FormatEntree::Fstat},
    {"comptes.txt", "", FormatEntree::Comptes},
};

class MemesDonnees : public ::testing::TestWithParam<CasFormat> {};

// The report has to match for FSTAT too, whose populations are called 1 and 2 instead of North and
// South. The names therefore cannot show in the report, and are checked on their own afterwards.
TEST_P(MemesDonnees, MemeRapportOctetPourOctet)
{
    const CasFormat& c = GetParam();
    // Looks at the first character: the empty string stands for no table, and must stay empty
    // instead of becoming the bare folder path.
    const std::string table = *c.populations ? Donnees + "/" + c.populations : "";
    DonneesAnalyse d;
    EXPECT_EQ(LectureEntree(d, Donnees + "/" + c.fichier, {2, table}), c.format);
    EXPECT_EQ(rapportDe(d), rapportDeComptes(lireTout(Donnees + "/comptes.txt")));
    if (c.format != FormatEntree::Comptes) {
        // Populations are numbered from 1, so entry 0 is an empty placeholder. An FSTAT file
        // carries only numbers for its populations, hence the separate expectation.
        const std::vector<std::string> noms =
            c.format == FormatEntree::Fstat ? std::vector<std::string>{"", "1", "2"} : std::vector<std::string>{"", "North", "South"};
        EXPECT_EQ(d.NomsPop, noms);
        EXPECT_EQ(d.NbLoci, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Fichiers, MemesDonnees, ::testing::ValuesIn(CasFormats),
                         [](const auto& cas) {
                             // Test names must be unique within the suite. genalex.csv is listed
                             // twice, so the row with a table gets a suffix: genalex_csv and
                             // genalex_csv_table.
                             std::string nom = cas.param.fichier + std::string(*cas.param.populations ? "_table" : "");
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names. The cast in the test matters because isalnum is undefined
                             // for a negative char.
                             for (char& ch : nom)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return nom;
                         });

// ---- Label columns, population table, DArT, FSTAT -------------------------------------------------

struct CasLu {
    const char* nom;
    std::string texte;
    std::string table; // the population table's text, or empty
    // In the order in which the data file first meets them, not sorted and not in the order of the
    // population table.
    std::vector<std::string> populations, loci;
    // Individuals per population, including those whose score is missing at some locus.
    std::vector<int> individus;
    // Number of individuals with the band. Indexed from 0 with the population first, whereas
    // Effectifs takes the locus first and counts from 1.
    std::vector<std::vector<int>> presents; // [j][i]
    // The complete list in its order, so one notice too many fails the case as surely as one
    // missing.
    std::vector<std::string> notices;
};

// The expected figures can be worked out by hand. In the population table case the matrix lists
// x1, x2, x3, which the table puts in Q, Q, P: Q comes first with 2 individuals and P has 1.
// Missing shares are taken over the score cells: 1 of 4 gives 25.0 %, 1 of 6 in the DArT case
// gives 16.7 %, 2 of 8 in the FSTAT case gives 25.0 %. In the Windows-1252 case the c after \xC9
// is written \x63, because a plain c would be read as one more hexadecimal digit of the escape.
const CasLu CasLus[] = {
    {"label columns before the loci, the population the last of them", "name,lat,site,L1,L2\nx1,59.9,Oslo,1,0\nx2,60.4,Bergen,0,1\n", "",
     {"Oslo", "Bergen"}, {"L1", "L2"}, {1, 1}, {{1, 0}, {0, 1}},
     {"Read as a delimited matrix: population column 3 \"site\", identifier column 1 \"name\" (label "
      "column 2 \"lat\" not used); 2 individuals, 2 loci, 2 populations, 0.0 % missing."}},
    {"population headed group, identifier headed sample", "group,sample,region,L1\nA,s1,west,1\nB,s2,east,0\n", "", {"A", "B"},
     {"L1"}, {1, 1}, {{1}, {0}},
     {"Read as a delimited matrix: population column 1 \"group\", identifier column 2 \"sample\" "
      "(label column 3 \"region\" not used); 2 individuals, 1 locus, 2 populations, 0.0 % missing."}},
    {"populations numbered 1, 2: a label column though its first cells look like scores",
     "name,site,L1\nx1,1,1\nx2,1,0\nx3,2,1\n", "", {"1", "2"}, {"L1"}, {2, 1}, {{1}, {1}},
     {"Read as a delimited matrix: population column 2 \"site\", identifier column 1 \"name\"; 3 "
      "individuals, 1 locus, 2 populations, 0.0 % missing."}},
    {"a population column of 0 and 1 headed pop", "id,pop,L1\nx1,0,1\nx2,1,1\n", "", {"0", "1"}, {"L1"}, {1, 1}, {{1}, {1}},
     {"Read as a delimited matrix: population column 2 \"pop\", identifier column 1 \"id\"; 2 "
      "individuals, 1 locus, 2 populations, 0.0 % missing."}},
    {"population table in place of the population column, order of the matrix",
     "id,pop,L1\nx1,A,1\nx2,A,0\nx3,B,1\n", "id,pop\nx3,P\nx2,Q\nx1,Q\nx4,Q\n", {"Q", "P"}, {"L1"}, {2, 1}, {{1}, {1}},
     {"Read as a delimited matrix: populations from the population table by the identifier in column "
      "1 \"id\" (label column 2 \"pop\" not used); 3 individuals, 1 locus, 2 populations, 0.0 % "
      "missing.",
      "1 of the 4 individuals of the population table table.csv are not in data.csv"}},
    {"R's write.table: row names without a heading, tabs", "\"pop\"\t\"L1\"\t\"L2\"\n\"r1\"\t\"A\"\t1\tNA\n\"r2\"\t\"A\"\t0\t1\n", "",
     {"A"}, {"L1", "L2"}, {2}, {{1, 1}},
     {"Read as a delimited matrix: population column 2 \"pop\", identifier column 1 (R's row names); "
      "2 individuals, 2 loci, 1 population, 25.0 % missing."}},
    {"population table tab-separated, population first", "\"\",\"L1\"\n\"x1\",1\n\"x2\",0\n", "population\tsample\tsite\nP\tx1\ts\nP\tx2\ts\n",
     {"P"}, {"L1"}, {2}, {{1}},
     {"Read as an R table: populations from the population table by the identifier in column 1 (R's "
      "row names); 2 individuals, 1 locus, 1 population, 0.0 % missing."}},
    {"DArT: metadata columns of 0 and 1 told by the * block, - missing",
     "*,*,*,*,*,*\r\n*,*,*,1,2,3\r\nCloneID,CallRate,Reproducibility,s1,s2,s3\r\n10|F,1,1,1,1,-\r\n11|F,0,1,0,1,1\r\n",
     "id,pop\ns1,A\ns2,B\ns3,B\n", {"A", "B"}, {"10|F", "11|F"}, {1, 2}, {{1, 0}, {1, 2}},
     {"Read as a DArT report: one marker per row, 3 metadata columns (CloneID, ...) told by the 2 "
      "rows starting with *, 3 sample columns, populations from the population table; 3 individuals, "
      "2 loci, 2 populations, 16.7 % missing."}},
    {"FSTAT: populations by their numbers, 0 missing", "3 2 2 1\nE1\nE2\n2 2 1\n1 1 0\n2 1 2\n1  0  2\n", "", {"2", "1"},
     {"E1", "E2"}, {2, 2}, {{1, 1}, {0, 1}},
     {"Read as an FSTAT file: populations by their numbers in column 1; 4 individuals, 2 loci, 2 "
      "populations, 25.0 % missing."}},
    {"duplicate identifiers and locus names noticed", "id,pop,L1,L1\nx,A,1,0\nx,A,0,0\n", "", {"A"}, {"L1", "L1"}, {2},
     {{1, 0}},
     {"Read as a delimited matrix: population column 2 \"pop\", identifier column 1 \"id\"; 2 "
      "individuals, 2 loci, 1 population, 0.0 % missing.",
      "Individuals named twice or more in data.csv, each counted every time: \"x\" (line 3)",
      "Locus names given twice or more in data.csv (the loci are told apart by their Mrk numbers): \"L1\""}},
    {"bare CR line ends of an old Mac spreadsheet", "id;pop;L1\rx1;A;1\rx2;A;0\r", "", {"A"}, {"L1"}, {2}, {{1}},
     {"Read as a delimited matrix: population column 2 \"pop\", identifier column 1 \"id\"; 2 "
      "individuals, 1 locus, 1 population, 0.0 % missing."}},
    {"Windows-1252 names, written in UTF-8", "id,pop,L1\nx1,B\xE9rarde,1\nx2,\xC9\x63rins,0\n", "", {"Bérarde", "Écrins"}, {"L1"},
     {1, 1}, {{1}, {0}},
     {"Read as a delimited matrix: population column 2 \"pop\", identifier column 1 \"id\"; 2 "
      "individuals, 1 locus, 2 populations, 0.0 % missing.",
      "The names in data.csv are not UTF-8 text: read as Windows-1252 (the first at line 2, column 2), and written in UTF-8"}},
    {"byte 26 ends a matrix", "id,pop,L1\nx1,A,1\nx2,A,0\n\x1a" "garbage,,\n", "", {"A"}, {"L1"}, {2}, {{1}},
     {"Read as a delimited matrix: population column 2 \"pop\", identifier column 1 \"id\"; 2 "
      "individuals, 1 locus, 1 population, 0.0 % missing.",
      "The file data.csv ends at a byte 26 (an old end-of-file mark) at line 4: what follows it was not read"}},
};

// The generated test names are mere numbers, so this description is what tells a reader which case
// failed.
void PrintTo(const CasLu& c, std::ostream* os) { *os << c.nom; }

class Lu : public ::testing::TestWithParam<CasLu> {};

TEST_P(Lu, NomsDecomptesEtNotices)
{
    const CasLu& c = GetParam();
    DonneesAnalyse d;
    // A minimum of 1 keeps loci where a population has a single scored individual, as in the DArT
    // case: at locus 10|F, s3 is missing and s2 alone is scored in B.
    lireDansUnDossier(d, c.texte, c.table, 1);
    // These two stop the test on a mismatch, because the loops below run to the expected sizes and
    // would otherwise index past what was read.
    ASSERT_EQ(d.NbPop, static_cast<int>(c.populations.size()));
    ASSERT_EQ(d.NbLoci, static_cast<int>(c.loci.size()));
    for (std::size_t j = 1; j <= c.populations.size(); ++j) {
        EXPECT_EQ(d.nomPop(j), c.populations[j - 1]);
        // In the DArT case B has 2 individuals although one of them has no score at the first
        // locus.
        EXPECT_EQ(d.EffPop[j], c.individus[j - 1]);
        // Loci and populations count from 1 in the data set and from 0 in the expected vectors,
        // hence the shifts by one.
        for (std::size_t i = 1; i <= c.loci.size(); ++i)
            EXPECT_EQ(d.Effectifs(i, j), c.presents[j - 1][i - 1]) << "locus " << i << " population " << j;
    }
    // Names are compared by position, which also covers the case where two loci are both called
    // L1.
    for (std::size_t i = 1; i <= c.loci.size(); ++i)
        EXPECT_EQ(d.nomLocus(i), c.loci[i - 1]);
    EXPECT_EQ(d.NoticesLecture, c.notices);
}

// The descriptions hold spaces and punctuation that a test name may not contain, so the position
// in the table is used. Inserting a row renumbers the cases after it.
INSTANTIATE_TEST_SUITE_P(Cas, Lu, ::testing::ValuesIn(CasLus), [](const auto& cas) { return "cas" + std::to_string(cas.index); });

// ---- Refusals ------------------------------------------------------------------------------------

struct CasRefus {
    const char* nom;
    // A std::string and not a C string because the UTF-16 case holds zero bytes. Its literal
    // carries the s suffix, without which the text would end at the first of them.
    std::string texte;
    std::string table;
    // Line of the file that the message is about, which may be the population table and not the
    // matrix. It is 0 when the refusal concerns the file as a whole, as when every score is
    // missing.
    long ligne;
    // Only the beginning of the message is compared, so a case may stop early: the second one ends
    // after the name of the column at fault.
    std::string message;
};

// The refusals follow from small counts. The ambiguous heading id,pop;L1,L2;L3 has two commas and
// two semicolons. The FSTAT heading 1 1 2 1 announces one population, so a row starting with 2 is
// out of range. In the last case byte 26 cuts the row to x1, A, 1: three cells under a heading of
// four.
const CasRefus CasRefusTous[] = {
    {"R's write.csv of the scores alone", "\"\",\"L1\",\"L2\"\n\"1\",0,1\n\"2\",1,1\n", "", 1,
     "The matrix data.csv gives no populations: column 2 (\"L1\") holds only scores, so it is a locus and not a population, "
     "and no column before it is headed pop, population or group. Give the populations in a column headed pop before the "
     "loci, or in a population table (a CSV file with columns id and pop) given with it"},
    {"an identifier and scores", "id,L1,L2\nx1,0,1\nx2,1,1\n", "", 1, "The matrix data.csv gives no populations: column 2 (\"L1\")"},
    {"individual missing from the population table", "id,pop,L1\nx1,A,1\nx2,A,0\n", "id,pop\nx1,P\n", 3,
     "Line 3, column 1 of data.csv (delimited matrix): the individual \"x2\" is not in the population table table.csv"},
    {"population table without a population column", "id,pop,L1\nx1,A,1\n", "id,site\nx1,P\n", 1,
     "Line 1 of table.csv (population table): no column is headed pop or population"},
    {"population table giving two populations to one individual", "id,pop,L1\nx1,A,1\n", "id,pop\nx1,P\nx1,Q\n", 3,
     "Line 3, column 2 of table.csv (population table): the individual \"x1\" is given two populations, \"P\" and \"Q\""},
    {"population table with a counts file", "2 1 2\n4\n1\n4\n", "id,pop\nx1,P\n", 1,
     "The counts file data.csv gives its populations' counts itself: a population table (table.csv) applies only to a 0/1 matrix"},
    {"DArT without populations", "*,*,*\nCloneID,CallRate,s1\n10,1,1\n", "", 2,
     "The DArT report data.csv gives no populations: give the population of each sample in a population table"},
    {"DArT score", "*,*,A1\nCloneID,CallRate,s1\n10,1,2\n", "id,pop\ns1,A\n", 3,
     "Line 3, column 3 of data.csv (DArT report): the score \"2\" of individual \"s1\" at locus \"10\" is not 1, 0"},
    {"DArT without its * block", "CloneID,CallRate,s1\n10,1,1\n", "id,pop\ns1,A\n", 1,
     "Line 1 of data.csv (DArT report): the heading row has no rows starting with * above it"},
    {"FSTAT code", "1 1 2 1\nL\n1 3\n", "", 3,
     "Line 3, column 2 of data.csv (FSTAT file): the code \"3\" of the individual at line 3 at locus \"L\" is not 2 (band "
     "present), 1 (absent) or 0 (missing)"},
    {"FSTAT population beyond npop", "1 1 2 1\nL\n2 1\n", "", 3,
     "Line 3, column 1 of data.csv (FSTAT file): \"2\" is not a population number from 1 to 1"},
    {"ambiguous separator", "id,pop;L1,L2;L3\nx,A;1,0;1\n", "", 1,
     "Line 1 of data.csv holds as many semicolons as commas (2 each, outside quotes): which of them separates the cells "
     "cannot be told"},
    {"GenAlEx first line with 3.0", "3.0,2,1,2\nt,,,A\ns,p,L1,L2,L3\n", "", 1,
     "Line 1, column 1 of data.csv (GenAlEx matrix): \"3.0\" is not a whole number (the number of loci)"},
    {"GenAlEx first line with -3", "-3,2,1,2\nt,,,A\ns,p,L1,L2,L3\n", "", 1,
     "Line 1, column 1 of data.csv (GenAlEx matrix): \"-3\" is not a whole number (the number of loci)"},
    {"every score missing", "id,pop,L1,L2\nx1,A,NA,NA\nx2,A,,-\n", "", 0,
     "No locus of data.csv is scored: every score of the file is missing"},
    {"UTF-16 from Excel's Unicode Text", "\xFF\xFEi\0d\0\t\0p\0o\0p\0"s, "", 1,
     "The file data.csv is UTF-16 text (as Excel saves \"Unicode Text\"), which Raremark does not read"},
    {"byte 26 cutting a line", "id,pop,L1,L2\nx1,A,1\x1a,0\n", "", 2,
     "Line 2 of data.csv (delimited matrix): the line has 3 columns where the header (line 1) has 4 (the file ends there, at a "
     "byte 26: the end-of-file mark)"},
};

void PrintTo(const CasRefus& c, std::ostream* os) { *os << c.nom; }

class Refuse : public ::testing::TestWithParam<CasRefus> {};

TEST_P(Refuse, MessageEtLigne)
{
    const CasRefus& c = GetParam();
    DonneesAnalyse d;
    // Gives the data set a known content, so that the last check can tell an untouched one from an
    // emptied or half-filled one.
    LectureDonneesTexte(d, ExempleTraite, "before.txt");
    // The minimum is 0, so these refusals do not depend on a threshold of scored individuals; a
    // file with no score at all is refused even then.
    const auto e = attendreErreur<EDonneesRefusees>([&] { lireDansUnDossier(d, c.texte, c.table, 0); });
    // A message shorter than expected is taken whole by substr and fails the comparison without
    // throwing. The full text is printed on failure, as the comparison shows only its beginning.
    EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << e.what();
    EXPECT_EQ(e.ligne(), c.ligne);
    EXPECT_EQ(rapportDe(d), RapportExempleTraite) << "the data set is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Cas, Refuse, ::testing::ValuesIn(CasRefusTous),
                         [](const auto& cas) { return "cas" + std::to_string(cas.index); });

TEST(TablePopulations, FichierAbsentNomme)
{
    DonneesAnalyse d;
    // The data file is one that reads properly with its own table in the format cases, so the
    // missing table is the sole reason for the refusal.
    const auto e = attendreErreur<EDonneesRefusees>(
        [&] { LectureEntree(d, Donnees + "/r-scores-seuls.csv", {0, Donnees + "/absent.csv"}); });
    EXPECT_EQ(std::string(e.what()), "The population table \"" + Donnees + "/absent.csv\" does not exist");
}

// ---- A read failing at byte k, for every reader -----------------------------------------------------

TEST(Source, LectureQuiEchoueAuOctetK)
{
    // Each fixture read through the source with a read failure at its first byte, in its middle
    // and at its last: the I/O error of the system, naming the file, and the data set untouched.
    // The population table goes through its own source, and through LectureTablePopulations.
    for (const CasFormat& c : CasFormats) {
        const std::string chemin = Donnees + "/" + c.fichier;
        const auto taille = static_cast<std::uint64_t>(std::filesystem::file_size(chemin));
        // Read beforehand through its own source, so the failure set below strikes the data file
        // and not the table.
        const std::optional<TablePopulations> table =
            *c.populations ? std::optional(LectureTablePopulations(Donnees + "/" + c.populations)) : std::nullopt;
        // The fixtures must not be empty: the size is unsigned, and taking 1 from 0 would wrap to
        // a huge offset.
        for (const std::uint64_t k : {std::uint64_t{0}, taille / 2, taille - 1}) {
            SCOPED_TRACE(std::string(c.fichier) + " at byte " + std::to_string(k));
            DonneesAnalyse d;
            LectureDonneesTexte(d, ExempleTraite, "before.txt");
            // A new source for each offset, since a source that has been read or has failed cannot
            // serve as a fresh start. The failure is set before any reading begins.
            SourceOctets source(chemin);
            source.echouerAuOctet(k);
            // A null pointer means no population table. Otherwise the pointer refers to the
            // optional above, which lives through all three offsets.
            const auto e = attendreErreur<EEntreeSortie>([&] { LectureEntreeSource(d, source, 2, table ? &*table : nullptr); });
            EXPECT_EQ(e.code(), EIO);
            // The path must come back exactly as it was given to the source.
            EXPECT_EQ(e.chemin(), chemin);
            EXPECT_EQ(rapportDe(d), RapportExempleTraite);
        }
    }
    SourceOctets source(Donnees + "/populations.csv");
    // The offset has to lie inside populations.csv: if the file shrank to 40 bytes or fewer, the
    // failure might never be reached.
    source.echouerAuOctet(40);
    EXPECT_EQ(attendreErreur<EEntreeSortie>([&] { LectureTablePopulations(source); }).code(), EIO);
}

// A record longer than the window, through a pipe: the window grows and the scan carries on where
// it stopped, reading every byte.
TEST(Source, LongEnregistrementParUnTube)
{
#ifdef _WIN32
    GTEST_SKIP() << "named pipes made with mkfifo() are POSIX only";
#else
    DossierTemporaire dossier;
    const auto tube = dossier / "tube";
    // The test stops if the pipe cannot be made, because the writer would otherwise create an
    // ordinary file of that name and nothing would go through a pipe.
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    // A refusal can close the reading end while the writer still has bytes to send. By default the
    // signal would end the whole test process; ignored, it turns into a failed write in the
    // writer's thread.
    const auto signalAvant = std::signal(SIGPIPE, SIG_IGN);
    // 5 << 20 is 5,242,880 characters, placed inside a single quoted identifier.
    const std::string nom(5 << 20, 'n');
    // Line ends inside quotes belong to the cell. The text therefore has three records: a and b in
    // the population named P, line end, Q, and c in R. Of a and b only a has the band, which gives
    // the count of 1 out of 2 checked below.
    std::string t = "id,pop,L1\n\"a\n" + nom + "\",\"P\nQ\",1\nb,\"P\nQ\",0\nc,R,1\n";
    DonneesAnalyse d;
    {
        // Opening a named pipe waits for the other end, so writing and reading need two threads.
        // The thread uses t by reference, and the enclosing block makes sure it has finished
        // before t is given a new text.
        std::jthread donnees([&] { ecrireTout(tube, t); }); // joined on every way out
        LectureEntree(d, tube.string(), {1});
    }
    EXPECT_EQ(d.NomsPop, (std::vector<std::string>{"", "P\nQ", "R"}));
    EXPECT_EQ(d.Effectifs(1, 1), 1);
    EXPECT_EQ(d.EffPop[1], 2);

    // An unterminated quote runs to the end of the input, and is refused there.
    t = "id,pop,L1\na,P,1\n\"b" + nom + ",P,1\n";
    // The writer lives inside the lambda, so it is joined while the exception leaves, before t
    // changes again.
    const auto e = attendreErreur<EDonneesRefusees>([&] {
        std::jthread ouvert([&] { ecrireTout(tube, t); });
        LectureEntree(d, tube.string(), {1});
    });
    EXPECT_EQ(e.ligne(), 3);
    EXPECT_NE(std::string(e.what()).find("a quoted cell has no closing quote"), std::string::npos) << e.what();

    // A population column numbered 1, 2 is told a label column only on a later line: a file is
    // read again from its start (Lu above), a pipe cannot be, and the refusal says why.
    t = "name,site,L1\nx1,1,1\nx2,2,0\n";
    const auto relire = attendreErreur<EDonneesRefusees>([&] {
        std::jthread ecrivain([&] { ecrireTout(tube, t); });
        LectureEntree(d, tube.string(), {1});
    });
    // Put back only now that the last writer has been joined, since a write still under way could
    // otherwise raise the signal again.
    std::signal(SIGPIPE, signalAvant);
    EXPECT_EQ(relire.ligne(), 3);
    EXPECT_NE(std::string(relire.what()).find("Column 2 of " + tube.string() + " looks like scores on its first individual's "
                                              "line, but holds \"2\" at line 3: it is a label column"),
              std::string::npos)
        << relire.what();
#endif
}

// ---- Notices --------------------------------------------------------------------------------------

TEST(Notices, LocusLaissesDeCoteSurUnEcran)
{
    // 300 loci left out: the notice names the first 20 and counts the rest.
    std::string t = "id,pop";
    // One locus more than the 300 to be left out: L1 alone is scored for both individuals.
    for (int i = 1; i <= 301; ++i)
        t += ",L" + std::to_string(i);
    t += "\na,P,1";
    // Individual a has no score from L2 on, which leaves b as the one scored individual of P at
    // these loci, below the minimum of 2.
    for (int i = 2; i <= 301; ++i)
        t += ",NA";
    t += "\nb,P" + std::string(301 * 2, ',').replace(0, 301 * 2, std::string()) ;
    // A 0 is a score, band absent, and not a missing value, so b counts as scored everywhere.
    for (int i = 1; i <= 301; ++i)
        t += ",0";
    t += "\n";
    DonneesAnalyse d;
    LectureEntreeTexte(d, t, "data.csv", {2});
    // Must hold before the second notice is taken by its index.
    ASSERT_EQ(d.NoticesLecture.size(), 2u); // how the file was read, then the loci left out
    const std::string& n = d.NoticesLecture[1];
    // 95 is the length of the expected beginning; the two have to change together.
    EXPECT_EQ(n.substr(0, 95), "Left out 300 of 301 loci, where some population has fewer than 2 individuals scored: Mrk 2 (L2)");
    // The 20 names run from Mrk 2 to Mrk 21, and 300 - 20 leaves 280. The numbers are positions in
    // the file, not renumbered after loci are dropped.
    EXPECT_NE(n.find("Mrk 21 (L21) and 280 more (the table of per-locus values lists the loci kept)"), std::string::npos) << n;
    // An upper bound on the whole notice, since listing all 300 names would far exceed it.
    EXPECT_LT(n.size(), 500u);
}

// ---- raremark-cli ------------------------------------------------------------------------------------

TEST(CliFormats, PopulationsEtChemins)
{
    DossierTemporaire dossier;
    const auto out = dossier / "out.txt";
    Execution r = executerProgramme(RAREMARK_CLI,
                                    {Donnees + "/dart.csv", out.string(), "--size", "2", "--populations", Donnees + "/populations.csv"},
                                    dossier);
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    // Compared whole, which fixes the order too: how the file was read, then the notice about the
    // table, then the closing line. The table names 6 individuals and the file has 5 of them.
    EXPECT_EQ(r.sortie, "Read as a DArT report: one marker per row, 7 metadata columns (CloneID, ...) told by the 2 rows starting "
                        "with *, 5 sample columns, populations from the population table; 5 individuals, 3 loci, 2 populations, "
                        "0.0 % missing.\n1 of the 6 individuals of the "
                        "population table " + Donnees + "/populations.csv are not in " + Donnees + "/dart.csv\nAnalysis Complete\n");
    // The file written by the program must equal, byte for byte, the report made inside this
    // process from the counts.
    EXPECT_EQ(lireTout(out), rapportDeComptes(lireTout(Donnees + "/comptes.txt")));

    // The same file without its table: a DArT report does not say which population a sample
    // belongs to, so the run must fail with status 1 and say so on the error output.
    r = executerProgramme(RAREMARK_CLI, {Donnees + "/dart.csv", out.string()}, dossier);
    EXPECT_EQ(r.statut, 1);
    EXPECT_NE(r.erreurs.find("gives no populations"), std::string::npos) << r.erreurs;

    // A folder exists and can be named like a file, so it needs its own message instead of a
    // general read error.
    r = executerProgramme(RAREMARK_CLI, {dossier.chemin().string(), out.string()}, dossier);
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.erreurs, "The input file \"" + dossier.chemin().string() + "\" is a folder, not a file.\n");
}

} // namespace
