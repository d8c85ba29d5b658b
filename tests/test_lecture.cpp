// The data file reader: layouts, lexical rules and every refusal with its message.

#include "Encodage.h"
#include "LectureDonnees.h"
#include "aide.h"

#include <atomic>
#include <cmath>
#include <csignal>
#include <thread>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <tuple>
#include <vector>

namespace {

using namespace std::string_literals;

// The two ways into the reader: text in memory, and a file on disk (read through its window).
enum class Entree { Texte, Fichier };

// Test names from the cases' descriptions and the entry point.
struct NomDuCas {
template <typename Info>
std::string operator()(const Info& cas) const
{
    std::string nom = std::get<0>(cas.param).nom;
    for (char& c : nom)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return nom + (std::get<1>(cas.param) == Entree::Texte ? "_text" : "_file");
}
};

struct Lu {
    int L, P, n;
    std::vector<double> effectifs;           // EffPop[1..P]
    std::vector<std::vector<int>> comptes;   // Effectifs[1..L][1..P]
};

// Reads texte as "data.txt" through the entry point chosen.
void lireDepuis(Entree entree, DonneesAnalyse& d, const std::string& texte)
{
    if (entree == Entree::Texte)
        return LectureDonneesTexte(d, texte, "data.txt");
    DossierTemporaire dossier;
    ecrireTout(dossier / "data.txt", texte);
    const auto dossierAvant = std::filesystem::current_path();
    std::filesystem::current_path(dossier.chemin()); // so that messages name "data.txt" here too
    try {
        LectureDonnees(d, "data.txt");
    } catch (...) {
        std::filesystem::current_path(dossierAvant);
        throw;
    }
    std::filesystem::current_path(dossierAvant);
}

Lu lire(const std::string& texte, Entree entree = Entree::Texte)
{
    DonneesAnalyse d;
    lireDepuis(entree, d, texte);
    Lu r{d.NbLoci, d.NbPop, d.Rarefaction, {}, {}};
    for (int j = 1; j <= d.NbPop; ++j)
        r.effectifs.push_back(d.EffPop[static_cast<std::size_t>(j)]);
    for (int i = 1; i <= d.NbLoci && d.NbPop >= 1; ++i) {
        r.comptes.emplace_back();
        for (int j = 1; j <= d.NbPop; ++j)
            r.comptes.back().push_back(d.Effectifs(static_cast<std::size_t>(i), static_cast<std::size_t>(j)));
    }
    return r;
}

struct CasAccepte {
    const char* nom;
    std::string texte;
    Lu attendu;
};

const std::string Long64 = "1." + std::string(62, '0'); // 64 bytes reading 1.0

const CasAccepte CasAcceptes[] = {
    {"usual layout", "2 1 2\n4\n1\n4\n", {2, 1, 2, {4}, {{1}, {4}}}},
    {"words after the header", "3 2 5 loci pops n\n10 10\n1 2\n3 4\n5 6\n", {3, 2, 5, {10, 10}, {{1, 2}, {3, 4}, {5, 6}}}},
    {"label after the counts", "2 2 2\n10 10\n4 7 locus-A\n1 1 locus-B\n", {2, 2, 2, {10, 10}, {{4, 7}, {1, 1}}}},
    {"label after the sample sizes", "1 2 1\n10 12 sizes 99\n3 4\n", {1, 2, 1, {10, 12}, {{3, 4}}}},
    {"byte-order mark skipped", "\xEF\xBB\xBF" "2 1 2\n4\n1\n4\n", {2, 1, 2, {4}, {{1}, {4}}}},
    {"one locus over two lines", "1 6 2\n9 9 9 9 9 9\n1 2 3\n4 5 6 ignored 7\n", {1, 6, 2, {9, 9, 9, 9, 9, 9}, {{1, 2, 3, 4, 5, 6}}}},
    {"tabs and CRLF", "2\t2\t2\r\n10\t10\r\n1\t2\r\n3\t4\r\n", {2, 2, 2, {10, 10}, {{1, 2}, {3, 4}}}},
    {"no final line end", "1 1 1\n5\n3", {1, 1, 1, {5}, {{3}}}},
    {"real forms", "0 6 1\n12 +12 12. 12.5 1.25E1 1.25e-1\n", {0, 6, 1, {12, 12, 12, 12.5, 12.5, 0.125}, {}}},
    {"signs on integers", "+1 +1 +2\n+3\n-0\n", {1, 1, 2, {3}, {{0}}}},
    {"byte 26 ends the file", "1 1 1\n5\n3\n\x1a what follows is never read"s, {1, 1, 1, {5}, {{3}}}},
    {"control bytes are blanks", "1\x01" "1\x1f" "1\n5\n\x00" "3\n"s, {1, 1, 1, {5}, {{3}}}},
    {"no loci: sample sizes only", "0 2 5\n10 12\n", {0, 2, 5, {10, 12}, {}}},
    {"no populations: nothing else read", "3 0 2\n", {3, 0, 2, {}, {}}},
    {"minus one as dimensions", "-1 -1 0\n", {-1, -1, 0, {}, {}}},
    {"nothing to compute: n not checked", "0 1 99\n4\n", {0, 1, 99, {4}, {}}},
    {"fractional sample size", "1 1 2\n10.5\n10\n", {1, 1, 2, {10.5}, {{10}}}},
    {"real cut at 64 bytes", "0 2 1\n" + Long64 + "25\n", {0, 2, 1, {1, 25}, {}}},
    {"integer cut at 32 bytes", "1 2 1\n9 9\n" + std::string(32, '0') + "7\n", {1, 2, 1, {9, 9}, {{0, 7}}}},
    {"tiny reals underflow quietly", "0 2 1\n1e-400 2.5e-320\n", {0, 2, 1, {0.0, 2.5e-320}, {}}},
    {"largest double", "0 1 1\n1.7976931348623157e308\n", {0, 1, 1, {1.7976931348623157e308}, {}}},
    // Counts of every length, followed by enough text for the reader's fast path to see them.
    {"counts of every length", "1 9 1\n" + std::string(9, ' ').replace(0, 0, "99999999 99999999 99999999 99999999 99999999 99999999 99999999 99999999 99999999\n") +
                                   "0 7 42 123 1234 12345 123456 1234567 12345678\tlocus\t" + std::string(80, '~') + "\n",
     {1, 9, 1, std::vector<double>(9, 99999999), {{0, 7, 42, 123, 1234, 12345, 123456, 1234567, 12345678}}}},
    {"counts beside other blanks", "1 3 1\n9 9 9\n7\t8\r\n9 " + std::string(80, ' ') + "\n", {1, 3, 1, {9, 9, 9}, {{7, 8, 9}}}},
};

void PrintTo(const CasAccepte& c, std::ostream* os) { *os << c.nom; }
void PrintTo(Entree e, std::ostream* os) { *os << (e == Entree::Texte ? "text" : "file"); }

class LectureAcceptee : public ::testing::TestWithParam<std::tuple<CasAccepte, Entree>> {};

TEST_P(LectureAcceptee, LitChaqueValeur)
{
    const auto& [c, entree] = GetParam();
    const Lu r = lire(c.texte, entree);
    EXPECT_EQ(r.L, c.attendu.L);
    EXPECT_EQ(r.P, c.attendu.P);
    EXPECT_EQ(r.n, c.attendu.n);
    EXPECT_EQ(r.effectifs, c.attendu.effectifs);
    EXPECT_EQ(r.comptes, c.attendu.comptes);
}

INSTANTIATE_TEST_SUITE_P(Cas, LectureAcceptee,
                         ::testing::Combine(::testing::ValuesIn(CasAcceptes), ::testing::Values(Entree::Texte, Entree::Fichier)),
                         NomDuCas{});

TEST(Lecture, ReelsArrondisDepuisLaPrecisionEtendue)
{
    // Converted to extended, then rounded to double: the result is the double nearest the extended
    // value nearest the text, which here differs from the double nearest the text. The text lies
    // just above 0.5 + 2^-54, halfway between two doubles; in extended it becomes that halfway
    // value exactly, which then rounds to the even double 0.5 (not up to 0.5 + 2^-53).
    const std::string texte = "0.50000000000000005551115123125782702118158340454101562500001";
    const Lu r = lire("0 1 1\n" + texte + "\n");
    EXPECT_EQ(bits(r.effectifs[0]), bits(0.5));
}

struct CasRefuse {
    const char* nom;
    std::string texte;
    enum { Numerique, Refus, Intervalle, Depassement } genre;
    std::string message;
};

const CasRefuse CasRefuses[] = {
    {"real where a count is expected", "1 2 2\n10 10\n4 12.5\n", CasRefuse::Numerique,
     "Invalid numeric input \"12.5\" at line 3 of data.txt: expected the count of population 2 at locus 1, a whole number from -2147483648 to 2147483647"},
    {"label before the counts", "2 2 2\n10 10\nlocus-A 4 7\n", CasRefuse::Numerique,
     "Invalid numeric input \"locus-A\" at line 3 of data.txt: expected the count of population 1 at locus 1, a whole number from -2147483648 to 2147483647"},
    {"commas", "2,1,2\n", CasRefuse::Numerique,
     "Invalid numeric input \"2,1,2\" at line 1 of data.txt: expected the number of loci (first value of the header), a whole number from -2147483648 to 2147483647"},
    {"decimal comma", "0 1 1\n12,5\n", CasRefuse::Numerique,
     "Invalid numeric input \"12,5\" at line 2 of data.txt: expected the sample size of population 1, a number such as 12, 12.5 or 1.25e1"},
    {"byte-order mark later on", "2 1 2\n4\n\xEF\xBB\xBF" "1\n4\n", CasRefuse::Numerique,
     "Invalid numeric input \"\xEF\xBB\xBF" "1\" at line 3 of data.txt: expected the count of population 1 at locus 1"},
    {"UTF-16 file, its bytes escaped", "\xFF\xFE" "2\0 \0" "1\0 \0" "2\0\n\0"s, CasRefuse::Numerique,
     "Invalid numeric input \"\\xFF\\xFE" "2\" at line 1 of data.txt: expected the number of loci"},
    {"control byte escaped", "1 1 1\n5\n3\x7f\x9b\n", CasRefuse::Numerique, "Invalid numeric input \"3\\x7F\\x9B\" at line 3"},
    {"integer above the range", "2147483648 1 1\n", CasRefuse::Numerique, "Invalid numeric input \"2147483648\" at line 1"},
    {"integer below the range", "1 -2147483649 1\n", CasRefuse::Numerique, "Invalid numeric input \"-2147483649\" at line 1"},
    {"semicolon after a count", "1 2 1\n5 5\n1; 2\n", CasRefuse::Numerique, "Invalid numeric input \"1;\" at line 3"},
    {"inf", "0 1 1\ninf\n", CasRefuse::Numerique, "Invalid numeric input \"inf\" at line 2"},
    {"nan", "0 1 1\nNaN\n", CasRefuse::Numerique, "Invalid numeric input \"NaN\" at line 2"},
    {"no digit before the point", "0 1 1\n.5\n", CasRefuse::Numerique, "Invalid numeric input \".5\" at line 2"},
    {"exponent without digits", "0 1 1\n1e+\n", CasRefuse::Numerique, "Invalid numeric input \"1e+\" at line 2"},
    {"hexadecimal", "0x10 1 1\n", CasRefuse::Numerique, "Invalid numeric input \"0x10\" at line 1"},
    {"rest of a cut text read as the next value", "0 2 1\n" + std::string(64, '1') + "x\n", CasRefuse::Numerique,
     "Invalid numeric input \"x\" at line 2 of data.txt: expected the sample size of population 2"},
    {"header incomplete", "2 1\n", CasRefuse::Refus,
     "The data file data.txt ends at line 1 before the rarefaction size (third value of the header) was read"},
    {"empty file", "", CasRefuse::Refus,
     "The data file data.txt ends at line 1 before the number of loci (first value of the header) was read"},
    {"sample sizes missing", "2 3 2\n10 10\n", CasRefuse::Refus,
     "The data file data.txt ends at line 2 before the sample size of population 3 was read"},
    {"counts missing", "2 2 2\n10 10\n1 1\n5\n", CasRefuse::Refus,
     "The data file data.txt ends at line 4 before the count of population 2 at locus 2 was read"},
    {"bare carriage returns", "1 1 1\r5\r3\r", CasRefuse::Refus,
     "The data file data.txt ends at line 1 before the sample size of population 1 was read"},
    {"byte 26 before the last value", "1 2 1\n5 5\n1 \x1a 2\n"s, CasRefuse::Refus,
     "The data file data.txt ends with byte 26 (end-of-file mark) at line 3 before the count of population 2 at locus 1 was read"},
    {"byte 26 at the start of a line", "2 1 2\n4\n1\n\x1a" "4\n"s, CasRefuse::Refus,
     "The data file data.txt ends with byte 26 (end-of-file mark) at line 4 before the count of population 1 at locus 2 was read"},
    {"rarefaction size zero", "2 1 0\n4\n1\n4\n", CasRefuse::Refus,
     "The rarefaction size 0 must be at least 1 (line 1 of data.txt)"},
    {"rarefaction size above a sample size", "1 3 5\n10 4.5 8\n1 1 1\n", CasRefuse::Refus,
     "The rarefaction size 5 is larger than the sample size 4.5 of population 2 (line 2 of data.txt)"},
    {"negative sample size", "1 1 1\n-3\n0\n", CasRefuse::Refus,
     "The rarefaction size 1 is larger than the sample size -3 of population 1 (line 2 of data.txt)"},
    {"count above its sample size", "2 2 2\n10 10.5\n1 1\n3 11\n", CasRefuse::Refus,
     "The count 11 of population 2 at locus 2 is larger than the population's sample size 10.5 (line 4 of data.txt)"},
    {"negative count", "1 1 1\n10\n-1\n", CasRefuse::Refus,
     "The count -1 of population 1 at locus 1 is negative (line 3 of data.txt)"},
    {"dimension below minus one", "-2 1 1\n", CasRefuse::Intervalle,
     "Invalid number of loci -2 at line 1 of data.txt: it cannot be below -1"},
    {"header declaring more than the file holds", "2000000000 2000000000 5\n1 2\n", CasRefuse::Refus,
     "The header declares 2000000000 loci and 2000000000 populations, that is 4000000002000000000 values, "
     "but the rest of the file (4 bytes) can hold at most 2 (line 1 of data.txt)"},
    {"header declaring many populations and no loci", "-1 96054747 27\n2 0\n", CasRefuse::Refus, // found by fuzzing
     "The header declares -1 loci and 96054747 populations, that is 96054747 values, but the rest of the file (4 bytes) can hold at most 2 (line 1 of data.txt)"},
    {"sample size beyond the double range", "0 2 1\n5 1.8e308\n", CasRefuse::Depassement,
     "Value \"1.8e308\" at line 2 of data.txt is too large for the sample size of population 2 (beyond the range of double-precision reals)"},
    {"sample size beyond the extended range", "0 1 1\n1e5000\n", CasRefuse::Depassement, ""},
    {"exponent of 5120 and more, even for zero", "0 1 1\n0e5120\n", CasRefuse::Depassement, ""},
};

void PrintTo(const CasRefuse& c, std::ostream* os) { *os << c.nom; }

class LectureRefusee : public ::testing::TestWithParam<std::tuple<CasRefuse, Entree>> {};

TEST_P(LectureRefusee, RefuseAvecUnMessageQuiPointeLaDonnee)
{
    const auto& [c, entree] = GetParam();
    DonneesAnalyse d;
    auto lire = [&, entree = entree] { lireDepuis(entree, d, c.texte); };
    std::string message;
    switch (c.genre) {
    case CasRefuse::Numerique: {
        const auto e = attendreErreur<EEntreeSortie>(lire);
        EXPECT_EQ(e.code(), 106);
        message = e.what();
        break;
    }
    case CasRefuse::Refus: message = attendreErreur<EDonneesRefusees>(lire).what(); break;
    case CasRefuse::Intervalle: message = attendreErreur<EIntervalle>(lire).what(); break;
    case CasRefuse::Depassement: message = attendreErreur<EVirguleFlottante>(lire).what(); break;
    }
    EXPECT_EQ(message.substr(0, c.message.size()), c.message);
    EXPECT_EQ(d.NbLoci, 0) << "a refused file leaves the data set as it was";
}

INSTANTIATE_TEST_SUITE_P(Cas, LectureRefusee,
                         ::testing::Combine(::testing::ValuesIn(CasRefuses), ::testing::Values(Entree::Texte, Entree::Fichier)),
                         NomDuCas{});

TEST(Lecture, UneLectureRefuseeLaisseLesDonneesPrecedentes)
{
    DonneesAnalyse d;
    LectureDonneesTexte(d, "2 2 2\n10 10\n1 2\n3 4\n", "a.txt");
    EXPECT_THROW(LectureDonneesTexte(d, "3 1 2\n5\n1\n2\nx\n", "b.txt"), EEntreeSortie);
    EXPECT_EQ(d.NbLoci, 2);
    EXPECT_EQ(d.NbPop, 2);
    EXPECT_EQ(d.Effectifs(2, 2), 4);
    EXPECT_EQ(d.EffPop.size(), 3u);

    // A file with fewer populations replaces and shrinks everything.
    LectureDonneesTexte(d, "1 1 1\n7\n6\n", "c.txt");
    EXPECT_EQ(d.EffPop.size(), 2u);
    EXPECT_EQ(d.Effectifs.lignes(), 2u);
    EXPECT_EQ(d.Effectifs.colonnes(), 2u);
    EXPECT_EQ(d.Effectifs(1, 1), 6);
}

TEST(Lecture, FichierQuiNePeutEtreOuvert)
{
    DossierTemporaire dossier;
    DonneesAnalyse d;
    const auto manquant = attendreErreur<EFichierEntreeEronne>([&] { LectureDonnees(d, (dossier / "absent.txt").string()); });
    EXPECT_STREQ(manquant.what(), "");
    attendreErreur<EFichierEntreeEronne>([&] { LectureDonnees(d, dossier.chemin().string()); });
}

TEST(Lecture, GrandFichierLuParMorceaux)
{
    // Several megabytes, so that values and skipped labels straddle the pieces the file is read in.
    DossierTemporaire dossier;
    const int L = 30000;
    std::string texte = std::to_string(L) + " 2 3\n40 31.5\n";
    const std::string etiquette(97, '#');
    for (int i = 0; i < L; ++i)
        texte += std::to_string(i % 41) + " " + std::to_string(i % 31) + " locus " + etiquette + std::to_string(i) + "\n";
    ecrireTout(dossier / "grand.txt", texte);
    DonneesAnalyse d;
    LectureDonnees(d, (dossier / "grand.txt").string());
    ASSERT_EQ(d.NbLoci, L);
    EXPECT_EQ(d.EffPop[2], 31.5);
    for (int i = 1; i <= L; ++i) {
        ASSERT_EQ(d.Effectifs(static_cast<std::size_t>(i), 1), (i - 1) % 41) << "locus " << i;
        ASSERT_EQ(d.Effectifs(static_cast<std::size_t>(i), 2), (i - 1) % 31) << "locus " << i;
    }

    // Line numbers stay right across the pieces.
    texte.replace(0, texte.find(' '), std::to_string(L + 1));
    ecrireTout(dossier / "grand.txt", texte + "1 x\n");
    const auto e = attendreErreur<EEntreeSortie>([&] { LectureDonnees(d, (dossier / "grand.txt").string()); });
    EXPECT_NE(std::string(e.what()).find("\"x\" at line " + std::to_string(L + 3) + " of"), std::string::npos) << e.what();
}

TEST(Lecture, ComptesNombreuxEtGrands)
{
    // More than 256 distinct counts in a population, and counts beyond 65535.
    std::string texte = "700 2 1\n800 200000\n";
    for (int i = 0; i < 700; ++i)
        texte += std::to_string(i) + " " + std::to_string(100000 + 97 * (i % 300)) + "\n";
    DonneesAnalyse d;
    LectureDonneesTexte(d, texte, "test");
    for (int i = 1; i <= 700; ++i) {
        ASSERT_EQ(d.Effectifs(static_cast<std::size_t>(i), 1), i - 1);
        ASSERT_EQ(d.Effectifs(static_cast<std::size_t>(i), 2), 100000 + 97 * ((i - 1) % 300));
    }
}

TEST(Lecture, ErreurDansUnFichierNommeLeChemin)
{
    DossierTemporaire dossier;
    ecrireTout(dossier / "mauvais.txt", "1 1 1\n4\nfive\n");
    DonneesAnalyse d;
    const auto e = attendreErreur<EEntreeSortie>([&] { LectureDonnees(d, (dossier / "mauvais.txt").string()); });
    EXPECT_EQ(e.chemin(), (dossier / "mauvais.txt").string());
    EXPECT_NE(std::string(e.what()).find("\"five\" at line 3 of " + (dossier / "mauvais.txt").string()), std::string::npos);
}

TEST(Lecture, TubeNommeLuAuFilDeLEau)
{
#ifdef _WIN32
    GTEST_SKIP() << "named pipes made with mkfifo() are POSIX only";
#else
    // A named pipe (or /dev/stdin) is read as it streams in, through the same bounded window as a
    // file: a bad value is reported while the writer still has plenty to send, and memory never
    // holds more than the window.
    DossierTemporaire dossier;
    const std::string tube = (dossier / "pipe").string();
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    const auto signalAvant = std::signal(SIGPIPE, SIG_IGN);

    std::thread donnees([&] { ecrireTout(tube, ExempleTraite); });
    DonneesAnalyse d;
    LectureDonnees(d, tube);
    donnees.join();
    EXPECT_EQ(d.Effectifs(1, 1), 1);
    EXPECT_EQ(d.Effectifs(2, 1), 4);

    // yes | raremark-cli /dev/stdin: an endless stream of "y".
    constexpr std::uint64_t Limite = std::uint64_t{256} << 20;
    std::atomic<std::uint64_t> envoyes{0};
    std::thread sansFin([&] {
        const int fd = ::open(tube.c_str(), O_WRONLY);
        std::string y;
        for (int k = 0; k < 32768; ++k)
            y += "y\n";
        while (envoyes < Limite) {
            const ssize_t n = ::write(fd, y.data(), y.size());
            if (n <= 0)
                break; // the reader has gone
            envoyes += static_cast<std::uint64_t>(n);
        }
        ::close(fd);
    });
    const auto e = attendreErreur<EEntreeSortie>([&] { LectureDonnees(d, tube); });
    sansFin.join();
    std::signal(SIGPIPE, signalAvant);
    EXPECT_EQ(std::string(e.what()).substr(0, 38), "Invalid numeric input \"y\" at line 1 of");
    EXPECT_LT(envoyes, Limite / 16) << "the stream was swallowed before being parsed";
#endif
}

TEST(Lecture, NumerosDeLigneApresLaFenetre)
{
    // Line numbers of messages beyond the first window, in a file and in a pipe, and a file cut
    // short by a byte 26 far from its start.
    DossierTemporaire dossier;
    std::string texte = "300000 1 1\n5\n";
    for (int i = 0; i < 299999; ++i)
        texte += "3\n";
    ecrireTout(dossier / "data.txt", texte + "z\n");
    DonneesAnalyse d;
    const auto e = attendreErreur<EEntreeSortie>([&] { LectureDonnees(d, (dossier / "data.txt").string()); });
    EXPECT_NE(std::string(e.what()).find("\"z\" at line 300002 of"), std::string::npos) << e.what();

    ecrireTout(dossier / "data.txt", texte + "\x1a" + "3\n");
    const auto fin = attendreErreur<EDonneesRefusees>([&] { LectureDonnees(d, (dossier / "data.txt").string()); });
    EXPECT_EQ(fin.ligne(), 300002);
    EXPECT_NE(std::string(fin.what()).find("ends with byte 26 (end-of-file mark) at line 300002 before the count of "
                                           "population 1 at locus 300000"),
              std::string::npos)
        << fin.what();
}

// Names are kept when they are well-formed UTF-8 (else read as Windows-1252), and messages quote
// bytes the same way: both follow one rule, at each edge of which a case stands here.
TEST(Lecture, Utf8BienFormeAuxBornes)
{
    struct Cas {
        std::string_view octets;
        bool valide;
        const char* affiche;
    };
    const Cas cas[] = {
        {"abc", true, "abc"},
        {"a\tb", true, "a\\x09b"},                    // ASCII control: valid, shown escaped
        {"\xC3\xA9", true, "\xC3\xA9"},               // U+00E9
        {"\xC1\xBF", false, "\\xC1\\xBF"},            // overlong two bytes
        {"\xE0\x9F\xBF", false, "\\xE0\\x9F\\xBF"},   // overlong three bytes
        {"\xE0\xA0\x80", true, "\xE0\xA0\x80"},       // U+0800
        {"\xED\x9F\xBF", true, "\xED\x9F\xBF"},       // U+D7FF
        {"\xED\xA0\x80", false, "\\xED\\xA0\\x80"},   // a surrogate
        {"\xF0\x8F\xBF\xBF", false, "\\xF0\\x8F\\xBF\\xBF"}, // overlong four bytes
        {"\xF0\x90\x80\x80", true, "\xF0\x90\x80\x80"},      // U+10000
        {"\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},      // U+10FFFF
        {"\xF4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80"}, // beyond U+10FFFF
        {"\xF5\x80\x80\x80", false, "\\xF5\\x80\\x80\\x80"},
        {"a\xC3", false, "a\\xC3"},                   // cut short at the end
        {"\xE2\x82z", false, "\\xE2\\x82z"},          // cut short before a letter
        {"\x80", false, "\\x80"},                     // a stray continuation byte
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(Utf8Valide(c.octets), c.valide) << TexteAffichable(c.octets);
        EXPECT_EQ(TexteAffichable(c.octets), c.affiche);
    }
}

} // namespace
