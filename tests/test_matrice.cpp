// The scored 0/1 matrix: both layouts, the missing-score codes, quoting, byte-order mark and CR LF,
// the equivalence with a counts file, missing scores against exact fractions, loci left out, the
// choice of format, and every refusal with its message.

#include "Courbes.h"
#include "EcritureResultats.h"
#include "LectureDonnees.h"
#include "LectureMatrice.h"
#include "Rarefaction.h"
#include "aide.h"
#include "lecture_texte.h"

#include <csignal>
#include <random>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <thread>
#include <tuple>

namespace {

using namespace std::string_literals;

// The two ways in: text already in memory, or a file on disk. The parameterised suites below run
// each case through both.
enum class Entree { Texte, Fichier };

// Reads texte through the entry point chosen; the file is "data.csv" in messages either way.
FormatEntree lireDepuis(Entree entree, DonneesAnalyse& d, const std::string& texte, OptionsLecture options = {})
{
    if (entree == Entree::Texte)
        return LectureEntreeTexte(d, texte, "data.csv", options);
    // Messages repeat the path as given. To get plain "data.csv" from a real file, the working
    // directory moves to the temporary folder and the file is opened by its relative name.
    DossierTemporaire dossier;
    ecrireTout(dossier / "data.csv", texte);
    // The working directory belongs to the whole process, so it is put back on both ways out, and
    // before dossier goes out of scope. Left unrestored, it would mislead the relative paths of
    // later tests.
    const auto avant = std::filesystem::current_path();
    std::filesystem::current_path(dossier.chemin());
    try {
        const FormatEntree f = LectureEntree(d, "data.csv", options);
        std::filesystem::current_path(avant);
        return f;
    } catch (...) {
        // Many cases expect a refusal, so this path is an ordinary one: restore, then pass the
        // same exception on.
        std::filesystem::current_path(avant);
        throw;
    }
}


// ---- Layouts ----------------------------------------------------------------------------------

struct CasMatrice {
    // A matrix and what reading it must give. The name becomes part of the test's name through
    // NomDuCas, so two cases must still differ once their punctuation is turned into underscores.
    const char* nom;
    std::string texte;
    FormatEntree format;
    std::vector<std::string> populations, loci;
    std::vector<int> individus;                 // N_j
    std::vector<std::vector<int>> presents;     // [j][i]
    std::vector<std::vector<int>> manquants;    // [j][i]
};

const FormatEntree Delimitee = FormatEntree::MatriceDelimitee;
const FormatEntree GenAlEx = FormatEntree::GenAlEx;

// In "commas", population P holds a (1, 0) and b (1, 1), so its counts are {2, 1}, and Q holds c
// alone with {0, 0}. In "the most frequent separator wins", the header has three semicolons
// against two commas, so "L,1" is one name. In "GenAlEx", the first line declares 3 loci, 5
// individuals and 2 populations of 3 and 2; the -1 of s5 at A2 is the one missing score, hence {0,
// 1, 0} for South.
const CasMatrice CasMatrices[] = {
    {"commas", "id,pop,L1,L2\na,P,1,0\nb,P,1,1\nc,Q,0,0\n", Delimitee, {"P", "Q"}, {"L1", "L2"}, {2, 1},
     {{2, 1}, {0, 0}}, {{0, 0}, {0, 0}}},
    {"semicolons, byte-order mark and CR LF", "\xEF\xBB\xBFid;pop;L1;L2\r\na;P;1;0\r\nb;P;1;1\r\n", Delimitee, {"P"}, {"L1", "L2"},
     {2}, {{2, 1}}, {{0, 0}}},
    {"tabs", "id\tpop\tL1\na\tP\t1\nb\tQ\t0\n", Delimitee, {"P", "Q"}, {"L1"}, {1, 1}, {{1}, {0}}, {{0}, {0}}},
    {"the most frequent separator wins", "id;pop;L,1;L,2\na;P;1;0\n", Delimitee, {"P"}, {"L,1", "L,2"}, {1}, {{1, 0}}, {{0, 0}}},
    {"RFC 4180 quoting", "\"id\",\"pop\",\"L,1\",\"L \"\"2\"\"\"\n\"a\r\nb\",\"P, \"\"north\"\"\",\"1\",0\nc,\"P, \"\"north\"\"\", 1 ,\"\"\n",
     Delimitee, {"P, \"north\""}, {"L,1", "L \"2\""}, {2}, {{2, 0}}, {{0, 1}}},
    {"populations interleaved, numbered by first appearance", "id,pop,L1\na,Sud,1\nb,Nord,1\nc,Sud,0\nd,Nord,1\ne,Est,0\n", Delimitee,
     {"Sud", "Nord", "Est"}, {"L1"}, {2, 2, 1}, {{1}, {2}, {0}}, {{0}, {0}, {0}}},
    {"every missing-score code", "id,pop,A,B,C,D,E,F,G,H,I\nx,P,,NA,na,?,-,-9,-1,\"\",Na\ny,P,1,0,1,0,1,0,1,0,1\n", Delimitee, {"P"},
     {"A", "B", "C", "D", "E", "F", "G", "H", "I"}, {2}, {{1, 0, 1, 0, 1, 0, 1, 0, 1}}, {{1, 1, 1, 1, 1, 1, 1, 1, 1}}},
    {"missing-score codes among scores, at a line's end, after a space",
     "id;pop;A;B;C;D\nx;P;1;NA;0;-9\ny;P;?;1;-;\nz;Q;-1;nA;1 ;NA\nw;Q;0; NA;-9;1\n", Delimitee, {"P", "Q"}, {"A", "B", "C", "D"},
     {2, 2}, {{1, 1, 0, 0}, {0, 0, 1, 1}}, {{1, 1, 1, 2}, {1, 2, 1, 1}}},
    {"spaces around cells, blank lines and separator-only lines skipped", "id , pop , L1 , L2\n\n a , P , 1 , 0 \n,,,\n  \nb,P,0,1\n\n",
     Delimitee, {"P"}, {"L1", "L2"}, {2}, {{1, 1}}, {{0, 0}}},
    {"no final line end", "id,pop,L1\na,P,1", Delimitee, {"P"}, {"L1"}, {1}, {{1}}, {{0}}},
    {"empty locus name: its number", "id,pop,,L2\na,P,1,0\n", Delimitee, {"P"}, {"1", "L2"}, {1}, {{1, 0}}, {{0, 0}}},
    {"UTF-8 names", "id,population,E35M48-112,E35M48-130\n1,Ñandú,1,0\n2,Île-de-Sein,0,1\n", Delimitee, {"Ñandú", "Île-de-Sein"},
     {"E35M48-112", "E35M48-130"}, {1, 1}, {{1, 0}, {0, 1}}, {{0, 0}, {0, 0}}},
    {"GenAlEx", "3,5,2,3,2\nAFLP run 4,,,North,South\nSample,Pop,A1,A2,A3\ns1,North,1,0,1\ns2,North,1,1,1\ns3,North,0,0,1\n"
                "s4,South,1,0,0\ns5,South,0,-1,0\n",
     GenAlEx, {"North", "South"}, {"A1", "A2", "A3"}, {3, 2}, {{2, 1, 3}, {1, 0, 0}}, {{0, 0, 0}, {0, 1, 0}}},
    {"GenAlEx from a spreadsheet: semicolons, padding, regions ignored, CR LF",
     "2;3;2;2;1;;1;3\r\nTitle;;;a;b;;Region\r\nSample;Pop;L1;L2;;;;\r\ni1;a;1;0;;;;\r\ni3;b;1;;;;;\r\ni2;a;-1;1;;;;\r\n;;;;;;;\r\n", GenAlEx,
     {"a", "b"}, {"L1", "L2"}, {2, 1}, {{1, 1}, {1, 0}}, {{1, 0}, {0, 1}}},
    {"GenAlEx with a byte-order mark", "\xEF\xBB\xBF" "1;2;1;2\r\nt;;;A\r\ns;p;L\r\n1;A;?\r\n2;A;1\r\n", GenAlEx, {"A"}, {"L"}, {2},
     {{1}}, {{1}}},
    {"GenAlEx, individuals of a population apart", "1,3,2,2,1\nt,,,A,B\ns,p,L\n1,A,1\n2,B,0\n3,A,0\n", GenAlEx, {"A", "B"}, {"L"}, {2, 1},
     {{1}, {0}}, {{0}, {0}}},
};

// GoogleTest finds PrintTo through the namespace of its argument, so it must stay beside the type.
// It shows the name where the default would dump the object's bytes.
void PrintTo(const CasMatrice& c, std::ostream* os) { *os << c.nom; }
void PrintTo(Entree e, std::ostream* os) { *os << (e == Entree::Texte ? "text" : "file"); }

// GoogleTest accepts letters, digits and underscores in a test's name, so "no final line end" read
// as text becomes "no_final_line_end_text". It is a template because the suites have different
// parameter types; it needs a tuple of a case with a nom, then an Entree.
struct NomDuCas {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        std::string nom = std::get<0>(info.param).nom;
        // isalnum is undefined for a negative char, which a byte beyond ASCII can be, hence the
        // cast.
        for (char& c : nom)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        // The suffix keeps the two runs of one case apart, as names within a suite must be unique.
        return nom + (std::get<1>(info.param) == Entree::Texte ? "_text" : "_file");
    }
};

// Holds no state: it just ties the tests to a case and a way in.
class Disposition : public ::testing::TestWithParam<std::tuple<CasMatrice, Entree>> {};

TEST_P(Disposition, LitNomsEtDecomptes)
{
    const auto& [c, entree] = GetParam();
    // The tallies, read as the window reads them to ask for n.
    std::optional<DecompteMatrice> m;
    // Unlike lireDepuis, this reads the tallies alone and can use a full path, since no message is
    // compared.
    if (entree == Entree::Texte) {
        m = LectureDecompteTexte(c.texte, "data.csv");
    } else {
        DossierTemporaire dossier;
        ecrireTout(dossier / "data.csv", c.texte);
        m = LectureDecompte((dossier / "data.csv").string());
    }
    // Fatal, because the lines below dereference m.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->format, c.format);
    EXPECT_EQ(m->nomsPop, c.populations);
    EXPECT_EQ(m->nomsLoci, c.loci);
    // Copied to int so that the two vectors have one type to compare, whatever type the tallies
    // are held in.
    EXPECT_EQ(std::vector<int>(m->individus.begin(), m->individus.end()), c.individus);
    for (std::size_t j = 0; j < c.populations.size(); ++j) {
        EXPECT_EQ(std::vector<int>(m->presents[j].begin(), m->presents[j].end()), c.presents[j]) << "population " << j + 1;
        // An empty vector stands for a population with no missing score at any locus; it is
        // spelled out as zeros to compare with the case.
        const std::vector<int> manquants =
            m->manquants[j].empty() ? std::vector<int>(c.loci.size(), 0) : std::vector<int>(m->manquants[j].begin(), m->manquants[j].end());
        EXPECT_EQ(manquants, c.manquants[j]) << "population " << j + 1;
    }

    // The data set at n = 1, where no locus is left out unless a population has none scored.
    DonneesAnalyse d;
    // The braces set the size asked for, 1: one scored individual per population is enough to keep
    // a locus.
    EXPECT_EQ(lireDepuis(entree, d, c.texte, {1}), c.format);
    ASSERT_EQ(d.NbPop, static_cast<int>(c.populations.size()));
    EXPECT_EQ(d.Rarefaction, 1);
    // The data set numbers populations and loci from 1, the tallies and the case from 0, hence j -
    // 1.
    for (std::size_t j = 1; j <= c.populations.size(); ++j) {
        EXPECT_EQ(d.nomPop(j), c.populations[j - 1]);
        EXPECT_EQ(d.EffPop[j], c.individus[j - 1]);
    }
    // Runs over the loci kept. numeroLocus gives the locus's number in the matrix, which leads
    // back to its place in the case's lists even after loci have been left out.
    for (std::size_t i = 1; i <= static_cast<std::size_t>(d.NbLoci); ++i) {
        const auto k = static_cast<std::size_t>(d.numeroLocus(i) - 1);
        EXPECT_EQ(d.nomLocus(i), c.loci[k]);
        for (std::size_t j = 1; j <= c.populations.size(); ++j) {
            // Two close names: Effectifs is the count of 1 scores, effectif the number of
            // individuals scored. In "RFC 4180 quoting", the second locus has 2 individuals and 1
            // missing score, so effectif is 1 and Effectifs 0.
            EXPECT_EQ(d.Effectifs(i, j), c.presents[j - 1][k]);
            EXPECT_EQ(d.effectif(i, j), c.individus[j - 1] - c.manquants[j - 1][k]);
        }
    }
}

// Combine pairs each case with both ways in, so a case added to the table is tested twice without
// more code.
INSTANTIATE_TEST_SUITE_P(Cas, Disposition,
                         ::testing::Combine(::testing::ValuesIn(CasMatrices), ::testing::Values(Entree::Texte, Entree::Fichier)),
                         NomDuCas{});

// ---- The same report as the counts file ---------------------------------------------------------

struct CasEquivalent {
    // A matrix and the counts file that must give the same report. The counts file holds the
    // numbers of loci and of populations and the size, then the population sizes, then one line
    // per locus with a count per population.
    const char* nom;
    std::string matrice, comptes;
    // 0 leaves the size to the reader, which takes the smallest population.
    std::int32_t taille = 0;
};

void PrintTo(const CasEquivalent& c, std::ostream* os) { *os << c.nom; }

// In the interleaved case B appears first, so it is column 1 of the counts although A comes first
// by name. B has 3 individuals with 1, 0, 1 at locus a, which gives 2; A has 2 with 1, 0, which
// gives 1: the line "2 1". The size 2 is that of A, the smaller population.
const CasEquivalent CasEquivalents[] = {
    // The worked example: one population of 4, counts 1 and 4, n = 2.
    {"worked example", "id,pop,L1,L2\n1,P,1,1\n2,P,0,1\n3,P,0,1\n4,P,0,1\n", "2 1 2\n4\n1\n4\n", 2},
    {"worked example at the default size", "id,pop,L1,L2\n1,P,1,1\n2,P,0,1\n3,P,0,1\n4,P,0,1\n", "2 1 4\n4\n1\n4\n"},
    {"GenAlEx, two populations", "3,5,2,3,2\nt,,,North,South\nSample,Pop,A1,A2,A3\ns1,North,1,0,1\ns2,North,1,1,1\ns3,North,0,0,1\n"
                                 "s4,South,1,0,0\ns5,South,0,1,0\n",
     "3 2 2\n3 2\n2 1\n1 1\n3 0\n"},
    {"interleaved, CR LF and quotes", "\"id\";\"pop\";a;b;c\r\n1;B;1;0;1\r\n2;A;1;1;1\r\n3;B;0;0;1\r\n4;A;0;1;0\r\n5;B;1;1;1\r\n",
     "3 2 2\n3 2\n2 1\n1 2\n3 1\n"},
};

// Same parameters as Disposition, with the other kind of case.
class Equivalence : public ::testing::TestWithParam<std::tuple<CasEquivalent, Entree>> {};

// The counts reader serves as the reference: whatever the matrix reader tallies must lead to the
// very same bytes.
TEST_P(Equivalence, MemeRapportOctetPourOctet)
{
    const auto& [c, entree] = GetParam();
    DonneesAnalyse d;
    lireDepuis(entree, d, c.matrice, {c.taille});
    // Only the line saying how the file was read.
    ASSERT_EQ(d.NoticesLecture.size(), 1u);
    // The first 8 characters suffice here; the full notices are compared in the tests of loci left
    // out.
    EXPECT_EQ(d.NoticesLecture[0].substr(0, 8), "Read as ");
    EXPECT_EQ(rapportDe(d), rapportDeComptes(c.comptes));

    // Its counts file reads back to the same report (the names follow the values, ignored).
    EXPECT_EQ(rapportDeComptes(TexteFichierComptes(d)), rapportDeComptes(c.comptes));
}

INSTANTIATE_TEST_SUITE_P(Cas, Equivalence,
                         ::testing::Combine(::testing::ValuesIn(CasEquivalents), ::testing::Values(Entree::Texte, Entree::Fichier)),
                         NomDuCas{});

// How many scores are missing and where the first is, whichever way its cell was read.
TEST(Matrice, PremierManquantNomme)
{
    const struct {
        std::string texte;
        std::int64_t manquants;
        std::string premier;
    } cas[] = {
        {"id,pop,L1,L2,L3\na,P,1,0,1\nb,P,0,NA,1\nc,P,,1,?\n", 3, "line 3, column 4"},
        {"id,pop,L1,L2\na,P,1,NA\nb,P,-9,0\n", 2, "line 2, column 4"},
        {"id,pop,L1,L2\na,P,\"\",1\nb,P,NA,0\n", 2, "line 2, column 3"},
        {"id;pop;L1;L2\n\na;P;1; -\nb;P;-;0\n", 2, "line 3, column 4"},
    };
    for (const auto& c : cas) {
        const std::optional<DecompteMatrice> m = LectureDecompteTexte(c.texte, "data.csv");
        ASSERT_TRUE(m) << c.texte;
        // The count must cover the missing scores after the first too, as in the first case: NA,
        // an empty cell and ? make 3.
        EXPECT_EQ(m->nbManquants, c.manquants) << c.texte;
        EXPECT_EQ(m->premierManquant, c.premier) << c.texte;
    }
}

TEST(Matrice, TexteDuFichierDeComptes)
{
    DonneesAnalyse d;
    // "Île" comes first and has 2 individuals, with 1 and 0 at L1 and 1 and 1 at L2; the other
    // population has one, with 0 and 1. Hence the lines "1 0" and "2 1". The tab stays inside the
    // name, since the separator here is the comma.
    LectureEntreeTexte(d, "id,pop,L1,L2\n1,Île,1,1\n2,P\tQ,0,1\n3,Île,0,1\n", "data.csv", {1});
    EXPECT_EQ(TexteFichierComptes(d), "2 2 1\n2 1   Île | P\tQ\n1 0   L1\n2 1   L2\n");
}

// A large random matrix read from disk through its moving window, a quoted identifier spanning two
// lines now and then: the same report as the counts tallied here, and its counts file.
TEST(Matrice, GrandeMatriceParLaFenetre)
{
    // A fixed seed makes the run repeatable, but shuffle and the distributions may give other
    // values with another standard library. The expected counts are therefore tallied as the text
    // is built, and none is written in.
    std::mt19937 alea(5);
    constexpr int L = 700, P = 4;
    // 2001 individuals in all. The smallest population, 150, is the size expected when none is
    // asked for.
    const int tailles[P] = {900, 150, 601, 350};
    // x[i][j] counts the bands of locus i in population j, both from 0.
    std::vector<std::vector<int>> x(L, std::vector<int>(P, 0));
    std::string t = "individual,population";
    for (int i = 1; i <= L; ++i)
        t += ",E" + std::to_string(i);
    t += "\r\n";
    std::vector<int> ordre;
    for (int j = 0; j < P; ++j)
        ordre.insert(ordre.end(), static_cast<std::size_t>(tailles[j]), j);
    // Mixes the populations, so that consecutive lines seldom stay in one population and the order
    // of first appearance is not known beforehand.
    std::shuffle(ordre.begin(), ordre.end(), alea);
    int k = 0;
    for (const int j : ordre) {
        // k counts individuals from 1 and is raised before the rest of the line uses it. Each 97th
        // identifier is quoted around a line feed, 20 of them in 2001, so that one record spans
        // two lines of the file.
        t += ++k % 97 == 0 ? "\"ind\n" + std::to_string(k) + "\"" : "ind" + std::to_string(k);
        t += ",pop" + std::to_string(j + 1);
        for (int i = 0; i < L; ++i) {
            // The chance of a band runs from 10 to 89 percent over the loci, so the counts differ
            // widely from one locus to another.
            const bool bande = std::uniform_int_distribution<int>(0, 99)(alea) < 10 + i % 80;
            x[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] += bande;
            t += bande ? ",1" : ",0";
        }
        t += "\r\n";
    }
    // Guards the test itself: a text of 2 MiB or less might no longer make the reader move its
    // window. With 700 cells of two characters on 2001 lines, the scores alone take 2,801,400
    // bytes.
    ASSERT_GT(t.size(), std::size_t{2} << 20);
    std::string comptes = std::to_string(L) + " " + std::to_string(P) + " 150\n";
    // Populations in order of first appearance.
    std::vector<int> premieres;
    // The reader numbers populations as it meets them, so the counts file must list its columns in
    // that order, which depends on the shuffle.
    for (const int j : ordre)
        if (std::find(premieres.begin(), premieres.end(), j) == premieres.end())
            premieres.push_back(j);
    for (const int j : premieres)
        comptes += std::to_string(tailles[j]) + " ";
    comptes += "\n";
    for (int i = 0; i < L; ++i) {
        // Same order as the line of sizes above; a mismatch would pair counts with the wrong
        // population.
        for (const int j : premieres)
            comptes += std::to_string(x[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) + " ";
        comptes += "\n";
    }
    DonneesAnalyse d;
    EXPECT_EQ(lireDepuis(Entree::Fichier, d, t), FormatEntree::MatriceDelimitee);
    EXPECT_EQ(d.Rarefaction, 150);
    const std::string attendu = rapportDeComptes(comptes);
    EXPECT_EQ(rapportDe(d), attendu);
    // The way back: the counts file made from the matrix must give the same report as the one
    // built here.
    EXPECT_EQ(rapportDeComptes(TexteFichierComptes(d)), attendu);
}

// ---- Missing scores --------------------------------------------------------------------------

// C(a, n) / C(b, n) for small whole numbers, from exact integers.
long double rapportBinomial(int a, int b, int n)
{
    // C(m, k) is 0 when k exceeds m: no sample of n can be drawn from fewer than n. That is the
    // value the formula needs when few individuals carry a band.
    const auto C = [](int m, int k) {
        if (k < 0 || k > m)
            return 0.0L;
        // The product is divided at each step: C(4, 2) goes 1 * 3 / 1 = 3, then 3 * 4 / 2 = 6.
        long double c = 1;
        for (int q = 1; q <= k; ++q)
            c = c * (m - k + q) / q; // exact: each step is a binomial coefficient, below 2^64
        return c;
    };
    // The caller must have n no larger than b, or the divisor is 0. The test below asks just for
    // kept loci, where the scored individuals number at least n.
    return C(a, n) / C(b, n);
}

TEST(Matrice, ManquantsContreUnCalculIndependant)
{
    // Random matrices with missing scores: each kept cell is rarefied from its N_ij, as
    // 2 - C(N_ij - x, n) / C(N_ij, n) - C(x, n) / C(N_ij, n); the loci kept are those with
    // N_ij >= n everywhere; Pb is their mean. And the per-count computation equals the direct
    // one bit for bit.
    std::mt19937 alea(17);
    for (int essai = 0; essai < 40; ++essai) {
        // P runs through 1 to 4. As 7 and 23 share no factor, L takes each value from 1 to 23
        // within the first 23 trials, so matrices of a single locus or population are among them.
        const int P = 1 + essai % 4, L = 1 + (essai * 7) % 23;
        std::vector<int> N(static_cast<std::size_t>(P));
        std::string t = "id,pop";
        for (int i = 1; i <= L; ++i)
            t += ",L" + std::to_string(i);
        t += "\n";
        // x counts the 1 scores and s the individuals scored, per locus and population. s is
        // declared here too, as a copy of x while it still holds zeros.
        std::vector<std::vector<int>> x(static_cast<std::size_t>(L), std::vector<int>(static_cast<std::size_t>(P))), s = x;
        // 0, 8, 16, 24 or 32 percent, so one trial in five has no missing score at all.
        const int tauxManquants = essai % 5 * 8; // percent
        for (int j = 0; j < P; ++j) {
            N[static_cast<std::size_t>(j)] = std::uniform_int_distribution<int>(2, 14)(alea);
            for (int k = 0; k < N[static_cast<std::size_t>(j)]; ++k) {
                // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) about "i" + std::string.
                t += 'i';
                t += std::to_string(j);
                t += '-';
                t += std::to_string(k);
                t += ",p";
                t += std::to_string(j);
                for (int i = 0; i < L; ++i) {
                    // One draw settles the whole cell. At 24 percent, a draw of 10 is missing and
                    // written with code 10 % 6 = 4, "-9"; a draw of 30 is a band, being a multiple
                    // of 3; a draw of 31 is a 0.
                    const int tirage = std::uniform_int_distribution<int>(0, 99)(alea);
                    const char* codes[] = {"", "NA", "?", "-", "-9", "-1"};
                    if (tirage < tauxManquants) {
                        t += ","s + codes[tirage % 6];
                    } else {
                        const bool bande = tirage % 3 == 0;
                        t += bande ? ",1" : ",0";
                        x[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] += bande;
                        // Counts a scored 0 as well as a 1; just the missing scores stay out.
                        ++s[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                    }
                }
                t += "\n";
            }
        }
        // Never above the smallest population, since the reader would refuse that size before it
        // looked at the loci.
        const int n = std::uniform_int_distribution<int>(1, *std::min_element(N.begin(), N.end()))(alea);
        std::vector<int> gardes;
        for (int i = 0; i < L; ++i) {
            // The rule of the reader, worked out from s alone: one population with fewer than n
            // scored is enough to drop the locus.
            bool garde = true;
            for (int j = 0; j < P; ++j)
                garde = garde && s[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] >= n;
            if (garde)
                gardes.push_back(i);
        }
        SCOPED_TRACE("essai " + std::to_string(essai) + ", n = " + std::to_string(n));
        DonneesAnalyse d;
        // With no locus to keep, the reader must refuse, and there is nothing further to compare
        // in this trial.
        if (gardes.empty()) {
            attendreErreur<EDonneesRefusees>([&] { LectureEntreeTexte(d, t, "data.csv", {n}); });
            continue;
        }
        LectureEntreeTexte(d, t, "data.csv", {n});
        ASSERT_EQ(d.NbLoci, static_cast<int>(gardes.size()));
        // One notice tells how the file was read; a second comes just when loci were left out.
        EXPECT_EQ(d.NoticesLecture.size(), gardes.size() < static_cast<std::size_t>(L) ? 2u : 1u);
        // The results must exist before the two calculations fill them, and they are released
        // after the last comparison that reads them.
        d.creerResultats();
        CalculRarefaction(d);
        CalculPolymorphisme(d);
        // The direct results are held in their own object, so both sets can be compared cell by
        // cell.
        const ResultatsDirects direct = CalculDirect(d);
        for (int j = 1; j <= P; ++j) {
            const auto jj = static_cast<std::size_t>(j);
            long double pb = 0;
            // i numbers the kept loci from 1, as d does; k is the same locus in the full matrix,
            // from 0, where x and s are indexed.
            for (std::size_t i = 1; i <= gardes.size(); ++i) {
                const auto k = static_cast<std::size_t>(gardes[i - 1]);
                ASSERT_EQ(d.numeroLocus(i), gardes[i - 1] + 1);
                const int xi = x[k][jj - 1], Ni = s[k][jj - 1];
                // With 4 scored, 1 band and n = 2, this is 2 - C(3, 2) / C(4, 2) - 0 = 2 - 3 / 6 =
                // 1.5. It is the expected number of different scores, 0 and 1, in a sample of n.
                const long double attendu = 2 - rapportBinomial(Ni - xi, Ni, n) - rapportBinomial(xi, Ni, n);
                const long double calcule = static_cast<long double>(d.ProbCompte(i, jj)) + d.ProbAutre(i, jj);
                // Another formula may differ by rounding, hence a tolerance here. The two
                // calculations of the program must agree to the last bit, so those are compared as
                // bits.
                EXPECT_NEAR(static_cast<double>(calcule), static_cast<double>(attendu), 1e-14) << "locus " << i << " pop " << j;
                EXPECT_EQ(bits(d.ProbCompte(i, jj)), bits(direct.ProbCompte(i, jj)));
                EXPECT_EQ(bits(d.ProbAutre(i, jj)), bits(direct.ProbAutre(i, jj)));
                // The mean is built from the expected values and over the kept loci alone, not
                // over all L.
                pb += attendu / static_cast<long double>(gardes.size());
            }
            // A mean of up to 23 rounded terms is allowed ten times the tolerance of a single
            // cell.
            EXPECT_NEAR(d.PbPop[jj], static_cast<double>(pb), 1e-13);
            EXPECT_EQ(bits(d.PbPop[jj]), bits(direct.PbPop[jj]));
            EXPECT_EQ(bits(d.PLP5[jj]), bits(direct.PLP5[jj]));
            EXPECT_EQ(bits(d.PLP1[jj]), bits(direct.PLP1[jj]));
        }
        // Ends the trial's use of the results; d itself is new in the next trial.
        d.libererResultats();
    }
}

TEST(Matrice, LocusLaissesDeCoteEtNommes)
{
    // n = 3: B misses one score in P1, C one in P2, E two in P2: only A and D are kept, and the
    // report heads them Mrk 1 and Mrk 4. Their figures are those of the counts file of A and D.
    const std::string matrice = "id,pop,A,B,C,D,E\n"
                                "1,P1,1,0,1,0,1\n"
                                "2,P1,0,,1,1,1\n"
                                "3,P1,1,1,0,1,0\n"
                                "4,P2,1,1,1,0,NA\n"
                                "5,P2,0,1,?,1,-\n"
                                "6,P2,1,0,0,1,1\n";
    DonneesAnalyse d;
    // No size is given, so n is the smallest population, 3, and a single missing score is enough
    // to drop a locus.
    LectureEntreeTexte(d, matrice, "data.csv");
    EXPECT_EQ(d.Rarefaction, 3);
    // 4 missing scores out of 6 x 5 = 30 make 13.3 percent. The notice numbers loci as in the
    // matrix, counting those left out.
    ASSERT_EQ(d.NoticesLecture, (std::vector<std::string>{"Read as a delimited matrix: population column 2 \"pop\", identifier "
                                                          "column 1 \"id\"; 6 individuals, 5 loci, 2 populations, 13.3 % missing.",
                                                          "Left out 3 of 5 loci, where some population has fewer than 3 "
                                                          "individuals scored: Mrk 2 (B), Mrk 3 (C), Mrk 5 (E)"}));
    // A has 1, 0, 1 in both populations and D has 0, 1, 1 in both, so each of the four counts is
    // 2.
    std::string attendu = rapportDeComptes("2 2 3\n3 3\n2 2\n2 2\n");
    // The counts file holds two loci and heads them 1 and 2; D is the fourth of the matrix. The
    // replacement has the same length, so the columns stay aligned.
    attendu.replace(attendu.find("Mrk 2"), 5, "Mrk 4");
    const std::string rapport = rapportDe(d);
    EXPECT_EQ(rapport, attendu);
    EXPECT_NE(rapport.find("  Nb loci=  2  Nb Pop=   2\r\n"), std::string::npos);
    EXPECT_NE(rapport.find("]    PLP5%    PLP1%     Mrk 1  Mrk 4\r\n"), std::string::npos);

    // A number of 10 or more is written in full after Mrk, as the heads always are.
    std::string large = "id,pop";
    for (int i = 1; i <= 12; ++i)
        large += ",L" + std::to_string(i);
    // Individual a lacks L12 and b lacks L10. With n = 2 both individuals are needed, so these two
    // loci go, and 2 missing scores out of 24 make 8.3 percent.
    large += "\na,P,1,1,1,1,1,1,1,1,1,1,1,NA\nb,P,0,0,0,0,0,0,0,0,0,NA,0,0\n";
    DonneesAnalyse e;
    LectureEntreeTexte(e, large, "data.csv", {2});
    const std::string r = rapportDe(e);
    // L10 is gone, so 9 is followed by 11. The number takes two characters, which leaves no space
    // after Mrk from 10 on.
    EXPECT_NE(r.find("  Mrk 9  Mrk11\r\n"), std::string::npos) << r;
    EXPECT_EQ(e.NoticesLecture, (std::vector<std::string>{"Read as a delimited matrix: population column 2 \"pop\", identifier "
                                                          "column 1 \"id\"; 2 individuals, 12 loci, 1 population, 8.3 % missing.",
                                                          "Left out 2 of 12 loci, where some population has fewer than 2 "
                                                          "individuals scored: Mrk 10 (L10), Mrk 12 (L12)"}));

    // The curves stop at the fewest individuals scored at a kept locus, and reach n.
    const Courbes c = CalculCourbes(d);
    ASSERT_EQ(c.points.size(), 2u);
    // One point for each g from 1 to 3; each population has all 3 individuals scored at A and D.
    EXPECT_EQ(c.points[0].size(), 3u);
    EXPECT_EQ(c.noms, (std::vector<std::string>{"P1", "P2"}));
}

TEST(Matrice, CourbesAvecManquants)
{
    // P1 has 4 individuals, one of them unscored at L2: its curve stops at g = 3, where L2 is
    // rarefied from its 3 scored individuals. Every point equals the report at n = g.
    const std::string matrice = "id,pop,L1,L2\n1,P1,1,1\n2,P1,0,NA\n3,P1,1,0\n4,P1,0,1\n5,P2,1,0\n6,P2,0,1\n7,P2,1,1\n";
    DonneesAnalyse d;
    // Read at n = 2, yet the curves go up to 3: their length comes from the scored individuals and
    // not from the size asked for.
    LectureEntreeTexte(d, matrice, "data.csv", {2});
    const Courbes c = CalculCourbes(d);
    // P1 would have 4 points if its individuals were counted and not those scored at L2.
    ASSERT_EQ(c.points[0].size(), 3u);
    ASSERT_EQ(c.points[1].size(), 3u);
    // Each g needs its own reading, because the size also decides which loci are kept. Up to 3
    // both stay, so curve and report cover the same loci.
    for (int g = 1; g <= 3; ++g) {
        DonneesAnalyse a;
        LectureEntreeTexte(a, matrice, "data.csv", {g});
        a.creerResultats();
        CalculRarefaction(a);
        CalculPolymorphisme(a);
        for (std::size_t j = 0; j < 2; ++j)
            EXPECT_NEAR(c.points[j][static_cast<std::size_t>(g - 1)].pb, a.PbPop[j + 1], 1e-13) << "g " << g;
        a.libererResultats();
    }
}

TEST(Matrice, NomsDansLesCsv)
{
    DossierTemporaire dossier;
    DonneesAnalyse d;
    // Names that put CSV quoting to the test: a comma, doubled quotes, spaces at both ends inside
    // quotes, and a no-break space inside a name. One individual per population allows just n = 1.
    LectureEntreeTexte(d, "id,pop,\"E3,M4\",\" L2 \"\n1,\"Ñandú, \"\"north\"\"\",1,0\n2,Ñandú\u00A0sud,0,1\n", "data.csv", {1});
    const Courbes c = CalculCourbes(d);
    EcrireCsvTable(c, (dossier / "t.csv").string());
    EcrireCsvLoci(d, (dossier / "l.csv").string());
    // At n = 1 the formula gives 2 - (N - x) / N - x / N = 1 whatever the count, hence a pb of 1
    // without spread. The name with a comma and quotes comes back quoted, the one with a no-break
    // space does not.
    EXPECT_EQ(lireTout(dossier / "t.csv"), "population,population_name,sample_size,n,pb,pb_sd,pb_se,pb_low,pb_high,plp5,plp1,private\n"
                                           "1,\"Ñandú, \"\"north\"\"\",1,1,1,0,0,1,1,0,0,1\n"
                                           "2,Ñandú\u00A0sud,1,1,1,0,0,1,1,0,0,1\n");
    // A name with spaces at its ends is quoted too, so that they are seen to belong to it.
    EXPECT_EQ(lireTout(dossier / "l.csv"), "locus,locus_name,pop1,pop2\n1,\"E3,M4\",1,1\n2,\" L2 \",1,1\n");
}

// ---- Stored by (count, missing) -----------------------------------------------------------------

TEST(Matrice, SlotsParPaire)
{
    // More than 256 distinct pairs in one population: the slots widen to two bytes, and every cell
    // still reads back its count and its missing scores; cells without missing scores share the
    // counts' slots.
    Itens4 e;
    // Indices start at 1, so 401 by 2 is what 400 loci and one population need.
    e.redimensionner(401, 2);
    // The 320 values of i that 5 does not divide each have their own number missing, hence their
    // own pair. The other 80 have none missing and share 7 pairs, one per count from 0 to 6. That
    // makes 327, more than the 256 a byte can number.
    for (std::size_t i = 1; i <= 400; ++i)
        e.affecter(i, 1, static_cast<std::int32_t>(i % 7), static_cast<std::int32_t>(i % 5 == 0 ? 0 : i));
    // Read back in a second pass, after the slots have widened: cells stored while they were
    // narrow must have kept their values.
    for (std::size_t i = 1; i <= 400; ++i) {
        EXPECT_EQ(e(i, 1), static_cast<std::int32_t>(i % 7));
        EXPECT_EQ(e.manquants(i, 1), static_cast<std::int32_t>(i % 5 == 0 ? 0 : i));
    }
    EXPECT_EQ(e.largeur(), Itens4::LargeurSlots::Demi);
    // 5 and 40 both leave 5 when divided by 7 and are multiples of 5, so they are the same pair.
    // 12 also gives the count 5, but with 12 missing.
    EXPECT_EQ(e.slot(5, 1), e.slot(40, 1)) << "count 5 then 5, nothing missing";
    EXPECT_NE(e.slot(5, 1), e.slot(12, 1)) << "count 5, once with 12 missing";
}

// ---- Choice of format ------------------------------------------------------------------------------

TEST(Format, FichierDeComptesInchange)
{
    // A counts file goes to its own reader, every rule kept: through the same entry, the same data
    // and the same refusals, text and file alike.
    for (const Entree entree : {Entree::Texte, Entree::Fichier}) {
        // The worked example, a header with a byte-order mark and words after its numbers, and a
        // file with blank lines first and one number per line: shapes that the choice of format
        // must not take for a matrix.
        for (const std::string& t : {ExempleTraite, "\xEF\xBB\xBF" "3 2 5 loci pops n\n10 10\n1 2\n3 4\n5 6\n"s, "\n\n  2\n1\n2\n4\n1\n4\n"s}) {
            DonneesAnalyse a, b;
            EXPECT_EQ(lireDepuis(entree, a, t), FormatEntree::Comptes);
            LectureDonneesTexte(b, t, "data.csv");
            EXPECT_EQ(rapportDe(a), rapportDe(b));
            // A counts file leaves these lists empty, even though the output code can print names.
            EXPECT_TRUE(a.NomsPop.empty() && a.NomsLoci.empty() && a.NumerosLoci.empty());
        }
        // An empty file, one that stops after two numbers, a count that is not whole, and a count
        // of 5 in a population of 4.
        for (const std::string& t : {""s, "2 1\n"s, "1 2 2\n10 10\n4 12.5\n"s, "2 1 2\n4\n1\n5\n"s}) {
            DonneesAnalyse a, b;
            // Stays empty if the counts reader accepts the text, and then the comparison of
            // messages below fails.
            std::string attendu;
            try {
                LectureDonneesTexte(b, t, "data.csv");
            } catch (const Erreur& e) {
                attendu = e.what();
            }
            const auto e = attendreErreur<Erreur>([&] { lireDepuis(entree, a, t); });
            EXPECT_EQ(e.what(), attendu);
        }
    }
    // A size can only be the file's own.
    DonneesAnalyse d;
    // Asking for the size the file already sets is no conflict; any other, as 3 on the next line,
    // is refused.
    EXPECT_EQ(LectureEntreeTexte(d, ExempleTraite, "data.txt", {2}), FormatEntree::Comptes);
    const auto e = attendreErreur<EDonneesRefusees>([&] { LectureEntreeTexte(d, ExempleTraite, "data.txt", {3}); });
    EXPECT_STREQ(e.what(), "The counts file data.txt sets its own rarefaction size, 2: a size (3) can be chosen only for a 0/1 matrix");
}

TEST(Format, TubeLuUneSeuleFois)
{
#ifdef _WIN32
    GTEST_SKIP() << "named pipes made with mkfifo() are POSIX only";
#else
    // A pipe cannot be read twice: the bytes read to tell the format are read on from.
    DossierTemporaire dossier;
    const auto tube = dossier / "tube";
    // Readable and writable by the owner alone; the test cannot go on without the pipe, hence the
    // fatal check.
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    // If the reader closed the pipe early, the signal would end the whole test program. Ignored,
    // it leaves the writer with a failed write, and the test can report what it read.
    const auto signalAvant = std::signal(SIGPIPE, SIG_IGN);
    for (const std::string& t : {ExempleTraite, "id,pop,L1,L2\n1,P,1,1\n2,P,0,1\n3,P,0,1\n4,P,0,1\n"s}) {
        // Opening a pipe to write waits until someone opens it to read, so writing must happen in
        // another thread or the test would block for good.
        std::thread donnees([&] { ecrireTout(tube, t); });
        DonneesAnalyse d;
        LectureEntree(d, tube.string(), {2});
        // Joined within the same turn, since the thread uses t by reference.
        donnees.join();
        // The counts file and the matrix describe the same data at n = 2, so one expected report
        // serves both.
        EXPECT_EQ(rapportDe(d), RapportExempleTraite);
    }
    std::signal(SIGPIPE, signalAvant);
#endif
}

// ---- Refusals --------------------------------------------------------------------------------------

struct CasRefuse {
    // A text that must be refused, the size asked for, and the refusal expected.
    const char* nom;
    std::string texte;
    std::int32_t taille;
    // The line the exception carries, from 1; 0 when the refusal concerns the size and no line in
    // particular.
    long ligne;
    // The beginning of the message: several cases stop before the list of missing-score codes,
    // which the first one gives in full.
    std::string message;
};

const CasRefuse CasRefuses[] = {
    {"score other than 0 or 1", "id,pop,L1,L2\na,P,1,2\n", 0, 2,
     "Line 2, column 4 of data.csv (delimited matrix): the score \"2\" of individual \"a\" at locus \"L2\" is not 1, 0 or a "
     "missing-score code (an empty cell, NA, ?, -, -9 or -1)"},
    {"score 1.0", "id,pop,L1\na,P,1.0\n", 0, 2,
     "Line 2, column 3 of data.csv (delimited matrix): the score \"1.0\" of individual \"a\" at locus \"L1\" is not 1, 0"},
    {"GenAlEx score", "1,1,1,1\nt,,,A\ns,p,L\n1,A,x\n", 0, 4,
     "Line 4, column 3 of data.csv (GenAlEx matrix): the score \"x\" of individual \"1\" at locus \"L\" is not 1, 0"},
    {"a missing-score code and more", "id,pop,L1,L2,L3\na,P,0,NAN,1\n", 0, 2,
     "Line 2, column 4 of data.csv (delimited matrix): the score \"NAN\" of individual \"a\" at locus \"L2\" is not 1, 0"},
    {"-0, like -9 and -1", "id;pop;L1;L2;L3\na;P;1;-0;NA\n", 0, 2,
     "Line 2, column 4 of data.csv (delimited matrix): the score \"-0\" of individual \"a\" at locus \"L2\" is not 1, 0"},
    {"?1, like ?", "id,pop,L1,L2,L3\na,P,NA,?1,0\n", 0, 2,
     "Line 2, column 4 of data.csv (delimited matrix): the score \"?1\" of individual \"a\" at locus \"L2\" is not 1, 0"},
    {"--, like -", "id\tpop\tL1\tL2\tL3\na\tP\t0\t--\t1\n", 0, 2,
     "Line 2, column 4 of data.csv (delimited matrix): the score \"--\" of individual \"a\" at locus \"L2\" is not 1, 0"},
    {"row too short", "id,pop,L1,L2\na,P,1,0\nb,P,1\n", 0, 3,
     "Line 3 of data.csv (delimited matrix): the line has 3 columns where the header (line 1) has 4"},
    {"row too long", "id,pop,L1,L2\na,P,1,0,1\n", 0, 2,
     "Line 2 of data.csv (delimited matrix): the line has 5 columns where the header (line 1) has 4"},
    {"row of one cell", "id,pop,L1\n\na\n", 0, 3,
     "Line 3 of data.csv (delimited matrix): the line has 1 columns where the header (line 1) has 3"},
    {"GenAlEx row too short", "2,1,1,1\nt,,,A\ns,p,L1,L2\n1,A,1\n", 0, 4,
     "Line 4 of data.csv (GenAlEx matrix): the line has 3 columns: expected 4, the individual, its population and 2 scores"},
    {"GenAlEx row too long", "1,1,1,1\nt,,,A\ns,p,L\n1,A,1,,0\n", 0, 4,
     "Line 4, column 5 of data.csv (GenAlEx matrix): \"0\" lies beyond the 1 loci declared in line 1"},
    {"empty population name", "id,pop,L1\na,,1\n", 0, 2,
     "Line 2, column 2 of data.csv (delimited matrix): the population of individual \"a\" is empty"},
    {"GenAlEx empty population", "1,2,2,2,0\nt,,,A,B\ns,p,L\n1,A,1\n2,A,0\n", 0, 1,
     "Line 1, column 5 of data.csv (GenAlEx matrix): population 2 is empty (its size is 0)"},
    {"GenAlEx population unnamed", "1,1,1,1\nt\ns,p,L\n1,A,1\n", 0, 2,
     "Line 2, column 4 of data.csv (GenAlEx matrix): the name of population 1 is empty"},
    {"GenAlEx unknown population", "1,1,1,1\nt,,,A\ns,p,L\n1,B,1\n", 0, 4,
     "Line 4, column 2 of data.csv (GenAlEx matrix): the population \"B\" of individual \"1\" is not among those named in line 2"},
    {"GenAlEx sizes not summing", "1,3,1,2\nt,,,A\ns,p,L\n1,A,1\n2,A,1\n", 0, 1,
     "Line 1, column 2 of data.csv (GenAlEx matrix): the number of individuals 3 is not the sum of the population sizes, 2"},
    {"GenAlEx sizes missing", "1,3,2,3\n", 0, 1,
     "Line 1 of data.csv (GenAlEx matrix): the line declares 2 populations but gives 1 population sizes (columns 4 to 5)"},
    {"GenAlEx individuals missing", "1,2,1,2\nt,,,A\ns,p,L\n1,A,1\n", 0, 4,
     "The GenAlEx matrix data.csv ends at line 4 after 1 individuals, where line 1 declares 2"},
    {"GenAlEx population size wrong", "1,2,2,1,1\nt,,,A,B\ns,p,L\n1,A,1\n2,A,1\n", 0, 1,
     "Population \"A\" of data.csv has 2 individuals, where line 1 declares 1 (column 4)"},
    {"GenAlEx individual beyond", "1,1,1,1\nt,,,A\ns,p,L\n1,A,1\n2,A,1\n", 0, 5,
     "Line 5 of data.csv (GenAlEx matrix): an individual beyond the 1 declared in line 1"},
    {"GenAlEx locus names missing", "3,1,1,1\nt,,,A\ns,p,L1\n", 0, 3,
     "Line 3 of data.csv (GenAlEx matrix): the line has 3 columns: expected 2 headings and the names of the 3 loci declared in line 1"},
    {"unclosed quote", "id,pop,L1\n\"a,P,1\n", 0, 2,
     "Line 2, column 1 of data.csv (delimited matrix): a quoted cell has no closing quote"},
    {"text after a closing quote", "id,pop,L1\n\"a\"b,P,1\n", 0, 2,
     "Line 2, column 1 of data.csv (delimited matrix): text after the closing quote of a quoted cell"},
    {"header only", "id,pop,L1\n", 0, 1, "The matrix data.csv has a header but no individual"},
    {"n too large", "id,pop,L1\na,Nord,1\nb,Nord,0\nc,Süd,1\n", 2, 0,
     "The rarefaction size 2 is larger than population \"Süd\" (population 2 of data.csv), which has 1 individuals: choose a size "
     "from 1 to 1"},
    {"n leaving no locus", "id,pop,L1,L2\na,P,1,NA\nb,P,,0\nc,P,1,1\n", 3, 0,
     "No locus of data.csv can be rarefied to 3: at each one some population has fewer than 3 individuals scored. Choose a size "
     "from 1 to 2"},
    {"in no format", "hello world\n", 0, 1,
     "The file data.csv is in none of the formats Raremark reads (the README's section \"Input files\" describes them):\n"
     "- as a counts file: line 1, column 1 of data.csv: \"hello\" is not a whole number (the number of loci)\n"
     "- as a GenAlEx matrix: line 1 of data.csv has no comma, semicolon or tab between cells\n"
     "- as a delimited matrix or an R table: line 1 of data.csv has no comma, semicolon or tab between cells\n"
     "- as a DArT report: line 1 of data.csv has no comma, semicolon or tab between cells\n"
     "- as an FSTAT file: line 1, column 1 of data.csv: \"hello\" is not a whole number (the number of populations)"},
    {"in no format: two columns", "id;pop\n", 0, 1,
     "The file data.csv is in none of the formats Raremark reads (the README's section \"Input files\" describes them):\n"
     "- as a counts file: line 1, column 1 of data.csv: \"id;pop\" is not a whole number (the number of loci)\n"
     "- as a GenAlEx matrix: line 1, column 1 of data.csv: \"id\" is not a whole number (the number of loci)\n"
     "- as a delimited matrix or an R table: line 1 of data.csv has 2 columns, where an identifier, a population and at "
     "least one locus are needed\n"
     "- as a DArT report: line 1, column 1 of data.csv: \"id\" is neither * nor CloneID\n"
     "- as an FSTAT file: line 1, column 1 of data.csv: \"id;pop\" is not a whole number (the number of populations)"},
    {"commas in a counts header", "2,1,2\n", 0, 1,
     "Line 1 of data.csv (GenAlEx matrix): the line declares 2 populations but gives 0 population sizes (columns 4 to 5)"},
};

void PrintTo(const CasRefuse& c, std::ostream* os) { *os << c.nom; }

// Same parameters as the other suites, with the refused cases.
class Refus : public ::testing::TestWithParam<std::tuple<CasRefuse, Entree>> {};

TEST_P(Refus, MessageEtLigne)
{
    const auto& [c, entree] = GetParam();
    DonneesAnalyse d;
    // The data set starts out filled with a valid example, so that the last check can show a
    // refusal has changed nothing in it.
    LectureDonneesTexte(d, ExempleTraite, "before.txt");
    const auto e = attendreErreur<EDonneesRefusees>([&] { lireDepuis(entree, d, c.texte, {c.taille}); });
    // Compares as much of the message as the case gives; on failure the whole message is printed.
    EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << e.what();
    EXPECT_EQ(e.ligne(), c.ligne);
    EXPECT_EQ(rapportDe(d), RapportExempleTraite) << "the data set is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Cas, Refus, ::testing::Combine(::testing::ValuesIn(CasRefuses), ::testing::Values(Entree::Texte, Entree::Fichier)),
                         NomDuCas{});

// ---- raremark-cli -----------------------------------------------------------------------------------

Execution executer(const DossierTemporaire& dossier, const std::vector<std::string>& arguments)
{
    // The temporary folder goes with the call, and the paths given as arguments are full ones.
    return executerProgramme(RAREMARK_CLI, arguments, dossier);
}

TEST(CliMatrice, TailleComptesEtNotices)
{
    DossierTemporaire dossier;
    // The two files differ in one cell, the NA of individual 2 at L2.
    const std::string complete = (dossier / "complete.csv").string(), lacunaire = (dossier / "gaps.csv").string();
    ecrireTout(complete, "id,pop,L1,L2\n1,P,1,1\n2,P,0,1\n3,P,0,1\n4,P,0,1\n");
    ecrireTout(lacunaire, "id,pop,L1,L2\n1,P,1,1\n2,P,0,NA\n3,P,0,1\n4,P,0,1\n");
    const auto out = dossier / "out.txt", comptes = dossier / "counts.txt";

    // --size, and the counts file, which gives the same report.
    Execution r = executer(dossier, {complete, out.string(), "--size", "2", "--counts", comptes.string()});
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    // Without a table sent to standard output, the notice goes there, ahead of the closing line.
    EXPECT_EQ(r.sortie, "Read as a delimited matrix: population column 2 \"pop\", identifier column 1 \"id\"; 4 individuals, 2 "
                        "loci, 1 population, 0.0 % missing.\nAnalysis Complete\n");
    EXPECT_EQ(lireTout(out), RapportExempleTraite);
    // The names follow the values on their line, where the counts reader ignores them.
    EXPECT_EQ(lireTout(comptes), "2 1 2\n4   P\n1   L1\n4   L2\n");
    // Removed so that the next report is surely the one made from the counts file, which brings
    // its own size and needs no --size.
    std::filesystem::remove(out);
    ASSERT_EQ(executer(dossier, {comptes.string(), out.string()}).statut, 0);
    EXPECT_EQ(lireTout(out), RapportExempleTraite);

    // Default size: the smallest population (4); L2 has 3 scored, left out, and the notice says so
    // before the report is announced, on standard output with or without a report.
    std::filesystem::remove(out);
    r = executer(dossier, {lacunaire, out.string()});
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    // 1 missing score out of 4 x 2 = 8 makes 12.5 percent.
    const std::string notice = "Read as a delimited matrix: population column 2 \"pop\", identifier column 1 \"id\"; 4 "
                               "individuals, 2 loci, 1 population, 12.5 % missing.\n"
                               "Left out 1 of 2 loci, where some population has fewer than 4 individuals scored: Mrk 2 (L2)\n";
    EXPECT_EQ(r.sortie, notice + "Analysis Complete\n");
    // Here standard output carries the table, so the notice moves to standard error and a program
    // reading the table meets nothing else.
    r = executer(dossier, {lacunaire, "--loci", "-"});
    // With n equal to the 4 individuals, 1 band and 3 zeros, both scores are certain to be in the
    // sample: 2.
    EXPECT_EQ(r.sortie, "locus,locus_name,pop1\n1,L1,2\n");
    EXPECT_EQ(r.erreurs, notice);

    // Missing scores: no counts file, and why.
    r = executer(dossier, {lacunaire, "--size", "2", "--counts", (dossier / "c2.txt").string()});
    // At size 2 both loci could be rarefied, so the missing score alone is the reason for this
    // refusal.
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.erreurs, "The matrix " + lacunaire +
                             " has 1 missing score (the first at line 3, column 4), which a counts file cannot hold: no "
                             "counts file was written.\n");
    // The refusal must leave no partial file either.
    EXPECT_FALSE(std::filesystem::exists(dossier / "c2.txt"));

    // Sizes refused.
    r = executer(dossier, {complete, "--table", "-", "--size", "5"});
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.erreurs, "The rarefaction size 5 is larger than population \"P\" (population 1 of " + complete +
                             "), which has 4 individuals: choose a size from 1 to 4.\n");
    // The command line refuses 0, although the functions take it as no size asked for. The status
    // is 2 here, against 1 for a size that does not fit the data.
    r = executer(dossier, {complete, "--table", "-", "--size", "0"});
    EXPECT_EQ(r.statut, 2);
}

TEST(CliMatrice, ExempleLivre)
{
    // The example matrix is what its generator writes, and its report (n = 8) what the program
    // writes for it, with the loci left out named. With RAREMARK_REGENERER=1 in the environment
    // this test writes the report instead.
    DossierTemporaire dossier;
    const std::string exemples = RAREMARK_EXAMPLES;
    const auto matrice = dossier / "alpes.csv";
    // The seed is fixed, so the generator must give the same bytes each time. A change to its
    // random draws calls for new example files.
    const Execution genere = executerProgramme(
        RAREMARK_GENERATEUR_MATRICE, {"--individuals", "120", "--failures", "4", "--seed", "3", "-o", matrice.string()}, dossier);
    ASSERT_EQ(genere.statut, 0) << genere.erreurs;
    // Compared before the report is made, because the report is read from the delivered matrix and
    // not from the one just generated.
    EXPECT_EQ(lireTout(matrice), lireTout(exemples + "/alpes-matrice.csv"));

    // Just the presence of the variable counts: any value, even 0, turns writing on.
    const bool regenerer = std::getenv("RAREMARK_REGENERER") != nullptr;
    const std::string livre = exemples + "/alpes-matrice-report.txt";
    const auto rapport = dossier / "report.txt";
    // When regenerating, the program writes straight over the delivered report; the output below
    // is still checked.
    const Execution r = executer(dossier, {exemples + "/alpes-matrice.csv", regenerer ? livre : rapport.string(), "--size", "8"});
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_EQ(r.sortie, "Read as a delimited matrix: population column 2 \"population\", identifier column 1 \"individual\"; "
                        "120 individuals, 200 loci, 8 populations, 3.3 % missing.\n"
                        "Left out 5 of 200 loci, where some population has fewer than 8 individuals scored: Mrk 147 "
                        "(E32M51-197), Mrk 150 (E35M54-200), Mrk 157 (E35M48-207), Mrk 170 (E34M48-220), Mrk 180 "
                        "(E37M58-230)\nAnalysis Complete\n");
    // After a regeneration the delivered report is the one just written, so there is nothing to
    // compare it with.
    if (!regenerer) {
        EXPECT_EQ(lireTout(rapport), lireTout(livre));
    }
}

} // namespace
