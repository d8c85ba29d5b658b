// The label columns of the matrices, told from the whole file and never from one line: the same
// rows in any order read the same; a locus is a column of nothing but scores and missing codes; a
// missing code is no population name; names lose the Unicode spaces around them; R's own files
// (row names without a heading, \" escapes) read as R writes them; the line that says how a file
// was read, the same from a file, from text and through a pipe; DArT's * block and CloneIDs.

#include "Decompte.h"
#include "LectureMatrice.h"
#include "aide.h"
#include "lecture_texte.h"

#include <csignal>
#include <thread>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using namespace std::string_literals;

// The population table beside data.csv, when a case gives one.
DecompteMatrice lire(const std::string& texte, const std::string& table = {})
{
    DossierTemporaire dossier;
    ecrireTout(dossier / "data.csv", texte);
    if (!table.empty())
        ecrireTout(dossier / "table.csv", table);
    std::optional<DecompteMatrice> m = LectureDecompte((dossier / "data.csv").string(), table.empty() ? "" : (dossier / "table.csv").string());
    if (!m)
        throw std::logic_error("read as a counts file");
    return *m;
}

std::string messageDe(const std::string& texte, const std::string& table = {})
{
    try {
        lire(texte, table);
    } catch (const EDonneesRefusees& e) {
        const std::string m = e.what();
        // The folder of the test stands before data.csv: the message from data.csv on.
        const std::size_t k = m.find("data.csv");
        return k == std::string::npos ? m : m.substr(0, m.rfind(' ', k) + 1) + m.substr(k);
    }
    return "read";
}

// ---- Read: the columns taken, and the line that says so --------------------------------------------

struct CasLu {
    const char* nom;
    std::string texte;
    std::vector<std::string> populations, loci;
    std::vector<int> individus;
    std::string notice; // the first, how the file was read
    // Whether the first individual's line shows the layout: else a pipe, which cannot be read
    // again, is refused.
    bool tube = true;
};

void PrintTo(const CasLu& c, std::ostream* os) { *os << c.nom; }

const std::string DeuxPopulations = "; 4 individuals, 2 loci, 2 populations, 0.0 % missing.";

const CasLu CasLus[] = {
    // A population column headed where, numbered 1, 2: its first 2 on any line tells it a label.
    {"population numbered, first value 1", "id,where,L1,L2\nx1,1,1,0\nx2,1,0,1\nx3,2,1,1\nx4,2,0,0\n", {"1", "2"}, {"L1", "L2"}, {2, 2},
     "Read as a delimited matrix: population column 2 \"where\", identifier column 1 \"id\"" + DeuxPopulations, false},
    {"the same rows in another order", "id,where,L1,L2\nx3,2,1,1\nx1,1,1,0\nx4,2,0,0\nx2,1,0,1\n", {"2", "1"}, {"L1", "L2"}, {2, 2},
     "Read as a delimited matrix: population column 2 \"where\", identifier column 1 \"id\"" + DeuxPopulations},
    // Individuals numbered 1 .. n under a heading that names nothing: an identifier, not scores.
    {"numbered individuals, unknown headings", "num,site,L1,L2\n1,A,1,0\n2,A,0,1\n3,B,1,1\n4,B,0,0\n", {"A", "B"}, {"L1", "L2"},
     {2, 2}, "Read as a delimited matrix: population column 2 \"site\", identifier column 1 \"num\"" + DeuxPopulations, false},
    {"individuals numbered from 0", "num,site,L1,L2\n0,A,1,0\n1,A,0,1\n2,B,1,1\n3,B,0,0\n", {"A", "B"}, {"L1", "L2"}, {2, 2},
     "Read as a delimited matrix: population column 2 \"site\", identifier column 1 \"num\"" + DeuxPopulations, false},
    // An empty latitude on the first line: the column holds numbers further down, a label.
    {"empty label cell on the first line", "name,lat,site,L1,L2\nx1,,A,1,0\nx2,45.1,A,0,1\nx3,45.2,B,1,1\nx4,,B,0,0\n", {"A", "B"},
     {"L1", "L2"}, {2, 2},
     "Read as a delimited matrix: population column 3 \"site\", identifier column 1 \"name\" (label column 2 \"lat\" not used)" +
         DeuxPopulations, false},
    // The identifier named after the population: the population is the last label column besides
    // it, never the identifier.
    {"identifier headed, after the population", "site,id,L1,L2\nA,x1,1,0\nA,x2,0,1\nB,x3,1,1\nB,x4,0,0\n", {"A", "B"}, {"L1", "L2"},
     {2, 2}, "Read as a delimited matrix: population column 1 \"site\", identifier column 2 \"id\"" + DeuxPopulations},
    // Loci named like label columns, after a locus: loci still.
    {"loci named Pop and sample", "id,pop,L1,Pop,sample\nx1,A,1,0,1\nx2,A,0,1,1\nx3,B,1,1,0\nx4,B,0,0,0\n", {"A", "B"},
     {"L1", "Pop", "sample"}, {2, 2},
     "Read as a delimited matrix: population column 2 \"pop\", identifier column 1 \"id\"; 4 individuals, 3 loci, 2 populations, "
     "0.0 % missing."},
    // A label headed pop after a column of scores (a flag): a label, so the flag is one too.
    {"population headed after a column of 0 and 1", "id,flag,pop,L1,L2\nx1,1,A,1,0\nx2,0,A,0,1\nx3,1,B,1,1\nx4,0,B,0,0\n",
     {"A", "B"}, {"L1", "L2"}, {2, 2},
     "Read as a delimited matrix: population column 3 \"pop\", identifier column 1 \"id\" (label column 2 \"flag\" not used)" +
         DeuxPopulations},
    // Names lose the Unicode spaces around them, quoted or not; a score does too.
    {"no-break and thin spaces around names and scores",
     "id,pop,L1,L2\nx1,A\xC2\xA0,1\xC2\xA0,0\nx2,\"\xE2\x80\x89" "A\",0,1\nx3,B,1,1\nx4,B\xE3\x80\x80,0,0\n", {"A", "B"}, {"L1", "L2"},
     {2, 2}, "Read as a delimited matrix: population column 2 \"pop\", identifier column 1 \"id\"" + DeuxPopulations},
    // R's write.table(quote = FALSE, sep = "\t"): the header one cell short, unquoted.
    {"R's write.table without quotes", "pop\tL1\tL2\na1\tA\t1\t0\na2\tA\t0\t1\na3\tB\t1\t1\na4\tB\t0\t0\n", {"A", "B"}, {"L1", "L2"},
     {2, 2}, "Read as a delimited matrix: population column 2 \"pop\", identifier column 1 (R's row names)" + DeuxPopulations},
    // R's write.table(sep = "\t"): quotes within names escaped \" (an odd number of them, too).
    {"R's \\\" escapes", "\"pop\"\t\"L1\"\t\"L2\"\n\"a1\"\t\"Col \\\"du\\\" Lautaret\"\t1\t0\n\"a2\"\t\"Col \\\"du\\\" Lautaret\"\t0\t1\n"
                        "\"a3\"\t\"5\\\" plot\"\t1\t1\n\"a4\"\t\"5\\\" plot\"\t0\t0\n",
     {"Col \"du\" Lautaret", "5\" plot"}, {"L1", "L2"}, {2, 2},
     "Read as a delimited matrix: population column 2 \"pop\", identifier column 1 (R's row names)" + DeuxPopulations},
    // R's write.table of one locus: a header of two cells.
    {"R's write.table of one locus", "\"pop\"\t\"L1\"\n\"1\"\t\"A\"\t1\n\"2\"\t\"A\"\t0\n\"3\"\t\"B\"\tNA\n\"4\"\t\"B\"\t1\n",
     {"A", "B"}, {"L1"}, {2, 2},
     "Read as a delimited matrix: population column 2 \"pop\", identifier column 1 (R's row names); 4 individuals, 1 locus, 2 "
     "populations, 25.0 % missing."},
    // A separator at the end of every line (and of the header, or not): not R's row names.
    {"a separator ending every line", "\"id\",\"pop\",\"L1\",\"L2\"\n\"x1\",\"A\",1,0,\n\"x2\",\"A\",0,1,\n\"x3\",\"B\",1,1,\n\"x4\",\"B\",0,0,\n",
     {"A", "B"}, {"L1", "L2"}, {2, 2},
     "Read as a delimited matrix: population column 2 \"pop\", identifier column 1 \"id\", a separator ending every line" +
         DeuxPopulations},
    {"a separator ending every line and the header", "id;pop;L1;L2;\nx1;A;1;0;\nx2;A;0;1;\nx3;B;1;1;\nx4;B;0;NA;\n", {"A", "B"},
     {"L1", "L2"}, {2, 2},
     "Read as a delimited matrix: population column 2 \"pop\", identifier column 1 \"id\", a separator ending every line; 4 "
     "individuals, 2 loci, 2 populations, 12.5 % missing."},
    // R's row names whose first line ends with a missing score written empty: R's, as the other
    // lines tell.
    {"R's row names, the first line ending empty", "pop,L1,L2\na1,A,1,\na2,A,0,1\na3,B,1,1\na4,B,0,0\n", {"A", "B"}, {"L1", "L2"},
     {2, 2},
     "Read as a delimited matrix: population column 2 \"pop\", identifier column 1 (R's row names); 4 individuals, 2 loci, 2 "
     "populations, 12.5 % missing.", false},
};

class Lu : public ::testing::TestWithParam<CasLu> {};

TEST_P(Lu, ColonnesEtNotice)
{
    const CasLu& c = GetParam();
    const DecompteMatrice m = lire(c.texte);
    EXPECT_EQ(m.nomsPop, c.populations);
    EXPECT_EQ(m.nomsLoci, c.loci);
    EXPECT_EQ(std::vector<int>(m.individus.begin(), m.individus.end()), c.individus);
    ASSERT_FALSE(m.notices.empty());
    EXPECT_EQ(m.notices[0], c.notice);
    // Text in memory says the same.
    const std::optional<DecompteMatrice> t = LectureDecompteTexte(c.texte, "data.csv");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->notices, m.notices);
}

INSTANTIATE_TEST_SUITE_P(Cas, Lu, ::testing::ValuesIn(CasLus), [](const auto& cas) { return "cas" + std::to_string(cas.index); });

// ---- Refused, wherever the line stands ---------------------------------------------------------

struct CasRefus {
    const char* nom;
    std::string texte;
    std::string message;
};

void PrintTo(const CasRefus& c, std::ostream* os) { *os << c.nom; }

// The first locus column of a matrix with unknown headings holds 2 (or O) beside its 0 and 1: a
// locus with a faulty score, refused at it on its first line as on its last, never a label.
const std::string FauteNommee = "is not 1, 0 or a missing-score code (an empty cell, NA, ?, -, -9 or -1). Column 3 holds 0 and 1 on "
                                "other lines, so it is read as a locus; if it is a label column instead, head the population column pop";

const CasRefus CasRefusTous[] = {
    {"2 on the first line", "x,site,L1,L2\nx1,A,2,0\nx2,A,0,1\nx3,B,1,1\n",
     "Line 2, column 3 of data.csv (delimited matrix): the score \"2\" of individual \"x1\" at locus \"L1\" " + FauteNommee},
    {"2 on the last line", "x,site,L1,L2\nx2,A,0,1\nx3,B,1,1\nx1,A,2,0\n",
     "Line 4, column 3 of data.csv (delimited matrix): the score \"2\" of individual \"x1\" at locus \"L1\" " + FauteNommee},
    {"letter O on the first line, population headed", "id,pop,L1,L2\nx1,A,O,0\nx2,A,0,1\nx3,B,1,1\n",
     "Line 2, column 3 of data.csv (delimited matrix): the score \"O\" of individual \"x1\" at locus \"L1\" " + FauteNommee},
    // A missing code is no population name: refused, naming the lines.
    {"population NA and -", "id,pop,L1\nx1,A,1\nx2,NA,0\nx3,B,1\nx4,-,0\nx5, na ,1\n",
     "Line 3, column 2 of data.csv (delimited matrix): the population of individual \"x2\" is \"NA\", a missing-score code, not a "
     "population name (so is the population at lines 5, 6): give every individual its population, or give the populations in a "
     "population table"},
    {"population a no-break space", "id,pop,L1\nx1,A,1\nx2,\xC2\xA0,0\n",
     "Line 3, column 2 of data.csv (delimited matrix): the population of individual \"x2\" is empty: give every individual its "
     "population, or give the populations in a population table"},
    {"GenAlEx population NA", "1,2,2,1,1\nt,,,A,NA\ns,p,L\n1,A,1\n2,NA,0\n",
     "Line 2, column 5 of data.csv (GenAlEx matrix): the name of population 2, \"NA\", is a missing-score code, not a population name"},
    // An identifier and scores: no population, whether or not the first line shows one.
    {"identifier named after the population column", "x,id,L1\n1,x1,1\n0,x2,0\n",
     "The matrix data.csv gives no populations: column 3 (\"L1\") holds only scores"},
    {"only scores", "L1,L2,L3\n1,0,1\n0,1,NA\n",
     "Line 1, column 1 of data.csv (delimited matrix): the first column, \"L1\", holds nothing but scores: the file has no column "
     "identifying the individuals before its loci"},
    // The header of a matrix naming an identifier has no room for R's row names.
    {"a line one cell longer under a header naming an identifier", "id,pop,L1,L2\na,P,1,0,1\nb,P,0,1,1\n",
     "Line 2 of data.csv (delimited matrix): the line has 5 columns where the header (line 1) has 4"},
};

class Refuse : public ::testing::TestWithParam<CasRefus> {};

TEST_P(Refuse, Message)
{
    const CasRefus& c = GetParam();
    const std::string m = messageDe(c.texte);
    EXPECT_EQ(m.substr(0, c.message.size()), c.message) << m;
}

INSTANTIATE_TEST_SUITE_P(Cas, Refuse, ::testing::ValuesIn(CasRefusTous), [](const auto& cas) { return "cas" + std::to_string(cas.index); });

// ---- How many label columns --------------------------------------------------------------------

TEST(Etiquettes, AuPlus32ColonnesDEtiquettes)
{
    // 32 label columns of names read, the last the population; with 33, the first locus is looked
    // for no further, and the usual layout (identifier, population, loci) refuses the third.
    for (const int etiquettes : {32, 33}) {
        std::string t;
        // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) about "h" + std::string.
        for (int c = 1; c <= etiquettes; ++c) {
            t += 'h';
            t += std::to_string(c);
            t += ',';
        }
        t += "L1\n";
        for (const char p : {'A', 'B'}) {
            for (int c = 1; c <= etiquettes; ++c) {
                t += p;
                t += 'v';
                t += std::to_string(c);
                t += ',';
            }
            t += "1\n";
        }
        SCOPED_TRACE(etiquettes);
        if (etiquettes == 32) {
            const DecompteMatrice m = lire(t);
            EXPECT_EQ(m.nomsPop, (std::vector<std::string>{"Av32", "Bv32"}));
            EXPECT_EQ(m.nomsLoci, std::vector<std::string>{"L1"});
        } else {
            EXPECT_EQ(messageDe(t), "Line 2, column 3 of data.csv (delimited matrix): " + ScoreRefuse("Av3", "Av1", "h3"));
        }
    }
}

// ---- The same through a pipe --------------------------------------------------------------------

TEST(Etiquettes, TubeCommeFichier)
{
#ifdef _WIN32
    GTEST_SKIP() << "named pipes made with mkfifo() are POSIX only";
#else
    // What the first line shows holds for the whole file: the same notice through a pipe. It does
    // not: the file is read again, the pipe refused.
    DossierTemporaire dossier;
    const auto tube = dossier / "tube";
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    const auto signalAvant = std::signal(SIGPIPE, SIG_IGN);
    const auto parTube = [&](const std::string& t) -> std::string {
        std::jthread ecrivain([&] { ecrireTout(tube, t); });
        try {
            return LectureDecompte(tube.string())->notices.at(0);
        } catch (const EDonneesRefusees& e) {
            return e.what();
        }
    };
    for (const CasLu& c : CasLus) {
        const std::string lu = parTube(c.texte);
        if (c.tube)
            EXPECT_EQ(lu, c.notice) << c.nom;
        else
            EXPECT_NE(lu.find(", which a pipe cannot be. Give the file itself"), std::string::npos) << c.nom << ": " << lu;
    }
    const std::string tard = parTube("pop,L1,L2\na1,A,1,\na2,A,0,1\n");
    EXPECT_NE(tard.find("Line 3 of " + tube.string() + " ends with \"1\" where the lines above end with an empty cell"),
              std::string::npos)
        << tard;
    const std::string etiquette = parTube("id,site,L1\nx1,A,1\nx2,A,1\nx3,B,2\n");
    std::signal(SIGPIPE, signalAvant);
    EXPECT_NE(etiquette.find("Column 3 of " + tube.string() + " looks like scores on its first individual's line, but holds \"2\" "
                             "at line 4: it is a label column"),
              std::string::npos)
        << etiquette;
#endif
}

// ---- DArT -------------------------------------------------------------------------------------

TEST(DArT, MetadonneesParToutLeBlocEtoile)
{
    // A metadata column holds * in every row of the * block: a column with a plate name in one of
    // them is a sample, whichever row that is.
    const std::string table = "id,pop\ns1,A\ns2,B\ns3,C\n";
    for (const std::string& bloc : {"*,*,PLATE,PLATE\n*,*,*,B1\n"s, "*,*,*,B1\n*,*,PLATE,PLATE\n"s}) {
        const DecompteMatrice m = lire(bloc + "CloneID,CallRate,s2,s3\n10|F,1,1,0\n11|F,0,-,1\n", table);
        EXPECT_EQ(m.nomsPop, (std::vector<std::string>{"B", "C"})) << bloc;
        EXPECT_EQ(m.notices.at(0), "Read as a DArT report: one marker per row, 2 metadata columns (CloneID, ...) told by the 2 rows "
                                   "starting with *, 2 sample columns, populations from the population table; 2 individuals, 2 "
                                   "loci, 2 populations, 25.0 % missing.");
    }
    EXPECT_EQ(messageDe("*,*,A1\nCloneID,CallRate,s1\n10|F,1,1\n,1,0\n", table),
              "Line 4, column 1 of data.csv (DArT report): the marker has no CloneID");
}

} // namespace
