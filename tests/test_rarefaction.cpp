// The rarefaction statistics: hand-worked values, exact fractions, the thresholds' rounding
// cases, and the per-count computation against the literal L x P x n loops, bit for bit.

#include "LectureDonnees.h"
#include "LectureMatrice.h"
#include "Parallele.h"
#include "Rarefaction.h"
#include "aide.h"
#include "aide_fils.h"
#include "lecture_texte.h"

#include <cstdint>
#include <random>

namespace {

// Reads a data set from text and runs both statistics on it.
struct Analyse {
    DonneesAnalyse d;
    explicit Analyse(const std::string& texte)
    {
        LectureDonneesTexte(d, texte, "test");
        d.creerResultats();
        CalculRarefaction(d);
        CalculPolymorphisme(d);
    }
    Extended valeur(int i, int j) const
    {
        return Extended(d.ProbCompte(i, j)) + Extended(d.ProbAutre(i, j));
    }
};

TEST(Rarefaction, ExempleTraite)
{
    // Two loci, one population of 4, n = 2, counts 1 and 4.
    const Analyse a("2 1 2\n4\n1\n4\n");
    EXPECT_EQ(a.d.ProbCompte(1, 1), 0.5);
    EXPECT_EQ(a.d.ProbAutre(1, 1), 1.0);
    EXPECT_EQ(a.d.ProbCompte(2, 1), 1.0);
    EXPECT_EQ(a.d.ProbAutre(2, 1), 0.0);
    EXPECT_EQ(a.d.PbPop[1], 1.25);
    EXPECT_EQ(a.d.PLP5[1], 0.5);
    EXPECT_EQ(a.d.PLP1[1], 0.5);
}

TEST(Rarefaction, CasParticuliers)
{
    // Monomorphic loci give exactly 1; drawing everybody finds both classes.
    const Analyse a("4 3 10\n20 20 10.5\n0 1 10\n20 19 10\n1 19 3\n1 1 0\n");
    EXPECT_EQ(a.valeur(1, 1), Extended(1));
    EXPECT_EQ(a.valeur(2, 1), Extended(1));
    EXPECT_NEAR(a.valeur(1, 2).arrondi(), 1.5, 1e-15); // x = 1, N = 20, n = 10
    const Analyse tous("1 1 20\n20\n1\n");
    EXPECT_EQ(tous.valeur(1, 1), Extended(2));

    // A fractional sample size is used as it stands.
    const Analyse f("1 1 2\n10.5\n3\n");
    EXPECT_NEAR(f.d.ProbCompte(1, 1), 1 - (7.5 * 6.5) / (10.5 * 9.5), 1e-15);
    // With n = 1 the zero test can still fire: 10.5 - 10 < 1.
    const Analyse un("1 1 1\n10.5\n10\n");
    EXPECT_NEAR(un.valeur(1, 1).arrondi(), 1 + (1 - 10 / 10.5), 1e-15); // 1.0476
    EXPECT_EQ(un.d.ProbCompte(1, 1), 1.0);
    // n = 1 with whole sample sizes: every locus 1 (up to the last bit), nothing polymorphic.
    const Analyse n1("3 1 1\n7\n0\n3\n7\n");
    EXPECT_NEAR(n1.d.PbPop[1], 1.0, 1e-15);
    EXPECT_EQ(n1.d.PLP5[1], 0.0);
}

TEST(Rarefaction, RienACalculer)
{
    for (const char* texte : {"0 2 5\n10 12\n", "3 0 2\n", "-1 -1 0\n"}) {
        const Analyse a(texte);
        for (double v : a.d.PbPop)
            EXPECT_EQ(v, 0.0);
    }
}

// C(a, n) / C(N, n) for whole N: the quotient of two exact integers (20^8 < 2^64), rounded once.
Extended ratioExact(int a, int N, int n)
{
    if (a < n)
        return 0;
    std::uint64_t haut = 1, bas = 1;
    for (int k = 0; k < n; ++k) {
        haut *= static_cast<unsigned>(a - k);
        bas *= static_cast<unsigned>(N - k);
    }
    return Extended(static_cast<std::int64_t>(haut)) / Extended(static_cast<std::int64_t>(bas));
}

TEST(Rarefaction, AccordAvecLesFractionsExactes)
{
    // Every count of sample sizes up to 20 and n up to 8: the running products stay within a few
    // ulps of the exact quotients of binomial coefficients.
    for (int N = 1; N <= 20; ++N)
        for (int n = 1; n <= std::min(N, 8); ++n) {
            std::string texte = std::to_string(N + 1) + " 1 " + std::to_string(n) + "\n" + std::to_string(N) + "\n";
            for (int x = 0; x <= N; ++x)
                texte += std::to_string(x) + "\n";
            const Analyse a(texte);
            for (int x = 0; x <= N; ++x) {
                EXPECT_NEAR(a.d.ProbCompte(x + 1, 1), (Extended(1) - ratioExact(N - x, N, n)).arrondi(), 4e-16)
                    << "N=" << N << " n=" << n << " x=" << x;
                EXPECT_NEAR(a.d.ProbAutre(x + 1, 1), (Extended(1) - ratioExact(x, N, n)).arrondi(), 4e-16)
                    << "N=" << N << " n=" << n << " x=" << x;
            }
        }
}

struct CasSeuil {
    int N, x, n;
    bool dans5, dans1;
};

TEST(Rarefaction, LociAuSeuilExact)
{
    // Loci whose exact value is 1.05 or 1.01: the rounding of the running products decides.
    const CasSeuil cas[] = {
        {40, 1, 2, true, true},    // 1.05, computed just above
        {80, 1, 4, false, true},   // 1.05, computed just below
        {200, 1, 2, false, true},  // 1.01, computed just above
        {300, 1, 3, false, false}, // 1.01, computed just below
        {40, 39, 2, true, true},
        {80, 79, 4, false, true},
        {200, 199, 2, false, true},
        {300, 299, 3, false, false},
    };
    for (const CasSeuil& c : cas) {
        const Analyse a("1 1 " + std::to_string(c.n) + "\n" + std::to_string(c.N) + "\n" + std::to_string(c.x) + "\n");
        EXPECT_EQ(a.d.PLP5[1], c.dans5 ? 1.0 : 0.0) << "N=" << c.N << " x=" << c.x << " n=" << c.n;
        EXPECT_EQ(a.d.PLP1[1], c.dans1 ? 1.0 : 0.0) << "N=" << c.N << " x=" << c.x << " n=" << c.n;
    }
}

TEST(Rarefaction, ProportionsParAdditionsRepetees)
{
    // A fraction of loci is 1/L added once per counted locus, each sum rounded: 4 of 5 loci give
    // 0.79999999999999993, not 4/5 = 0.80000000000000004; 5 of 5 give 0.99999999999999989.
    // (N = 40, x = 1, n = 2 counts at both thresholds; x = 0 at neither.)
    struct Cas {
        int L, comptes;
        double attendu;
    };
    for (const Cas& c : {Cas{5, 4, 0.79999999999999993339}, Cas{5, 5, 0.99999999999999988898},
                         Cas{9, 8, 0.88888888888888906159}, Cas{80, 3, 0.0375}}) {
        std::string texte = std::to_string(c.L) + " 1 2\n40\n";
        for (int i = 1; i <= c.L; ++i)
            texte += i <= c.comptes ? "1\n" : "0\n";
        const Analyse a(texte);
        EXPECT_EQ(bits(a.d.PLP5[1]), bits(c.attendu)) << c.comptes << " of " << c.L;
        EXPECT_EQ(bits(a.d.PLP1[1]), bits(c.attendu)) << c.comptes << " of " << c.L;
    }
}

TEST(Rarefaction, GrandsEchantillonsIdentiquesAuCalculDirect)
{
    // Large samples: most running products fall below 2^-65, where the computation stops, many
    // of them far into the subnormal range had it gone on; the results are those of the full products.
    std::mt19937_64 alea(42);
    for (const int N : {700, 5000}) {
        const int n = N / 2 + 7, L = 40, P = 3;
        std::string t = std::to_string(L) + " " + std::to_string(P) + " " + std::to_string(n) + "\n";
        for (int j = 0; j < P; ++j)
            t += std::to_string(N - j) + ".5 ";
        t += "\n";
        for (int i = 0; i < L; ++i) {
            for (int j = 0; j < P; ++j) {
                const int choix = static_cast<int>(alea() % 4);
                const int x = choix == 0 ? static_cast<int>(alea() % 40) : choix == 1 ? N - j - static_cast<int>(alea() % 40)
                                                                                      : static_cast<int>(alea() % static_cast<unsigned>(N - j));
                t += std::to_string(x) + " ";
            }
            t += "\n";
        }
        const Analyse a(t);
        const ResultatsDirects direct = CalculDirect(a.d);
        for (std::size_t j = 1; j <= static_cast<std::size_t>(P); ++j) {
            for (std::size_t i = 1; i <= static_cast<std::size_t>(L); ++i) {
                ASSERT_EQ(bits(a.d.ProbCompte(i, j)), bits(direct.ProbCompte(i, j))) << "N=" << N << " locus " << i;
                ASSERT_EQ(bits(a.d.ProbAutre(i, j)), bits(direct.ProbAutre(i, j))) << "N=" << N << " locus " << i;
            }
            EXPECT_EQ(bits(a.d.PbPop[j]), bits(direct.PbPop[j]));
        }
    }
}

// Random data sets: whole and fractional sample sizes, every count from 0 to N, and populations
// whose counts are too large for a direct count -> slot table.
std::string donneesAleatoires(std::mt19937_64& alea, bool grandsComptes)
{
    std::uniform_int_distribution<int> nbLoci(1, 60), nbPop(1, 7);
    const int L = nbLoci(alea), P = nbPop(alea);
    std::vector<double> N(static_cast<std::size_t>(P));
    for (double& v : N) {
        if (grandsComptes)
            v = std::uniform_int_distribution<int>(70000, 2000000)(alea);
        else
            v = std::uniform_int_distribution<int>(2, 60)(alea) + (alea() % 3 == 0 ? 0.5 : 0.0);
    }
    const double plusPetit = *std::min_element(N.begin(), N.end());
    const int n = std::uniform_int_distribution<int>(1, std::min(static_cast<int>(plusPetit), 30))(alea);
    std::string t = std::to_string(L) + " " + std::to_string(P) + " " + std::to_string(n) + "\n";
    for (double v : N)
        t += std::to_string(v) + " ";
    t += "\n";
    for (int i = 0; i < L; ++i) {
        for (double v : N) {
            // Mostly a few shared counts, so that slots are reused, plus the extremes.
            const int haut = static_cast<int>(v);
            const int choix = static_cast<int>(alea() % 6);
            const int x = choix == 0 ? 0 : choix == 1 ? haut : choix == 2 ? 1 : choix == 3 ? haut - 1
                                                                                     : static_cast<int>(alea() % static_cast<unsigned>(haut + 1));
            t += std::to_string(x) + " ";
        }
        t += "\n";
    }
    return t;
}

// A population with more distinct counts than a byte can number.
std::string plusDe256Comptes()
{
    std::string t = "600 2 3\n700 9.5\n";
    for (int i = 0; i < 600; ++i)
        t += std::to_string(i) + " " + std::to_string(i % 10) + "\n";
    return t;
}

TEST(Rarefaction, ParCompteIdentiqueAuCalculDirect)
{
    std::mt19937_64 alea(20261215);
    for (int essai = 0; essai < 301; ++essai) {
        const Analyse a(essai == 300 ? plusDe256Comptes() : donneesAleatoires(alea, essai % 10 == 9));
        const ResultatsDirects direct = CalculDirect(a.d);
        const int L = a.d.NbLoci, P = a.d.NbPop;
        for (int j = 1; j <= P; ++j) {
            const auto jj = static_cast<std::size_t>(j);
            for (int i = 1; i <= L; ++i) {
                const auto ii = static_cast<std::size_t>(i);
                ASSERT_EQ(bits(a.d.ProbCompte(i, j)), bits(direct.ProbCompte(ii, jj))) << "trial " << essai;
                ASSERT_EQ(bits(a.d.ProbAutre(i, j)), bits(direct.ProbAutre(ii, jj))) << "trial " << essai;
            }
            ASSERT_EQ(bits(a.d.PbPop[jj]), bits(direct.PbPop[jj])) << "trial " << essai;
            ASSERT_EQ(bits(a.d.PLP5[jj]), bits(direct.PLP5[jj])) << "trial " << essai;
            ASSERT_EQ(bits(a.d.PLP1[jj]), bits(direct.PLP1[jj])) << "trial " << essai;
        }
    }
}

} // namespace

namespace {

// A counts file of L loci and P populations of N individuals (N fractional when demi), n = N / 2,
// with counts drawn anywhere from 0 to N.
std::string comptesAleatoires(std::mt19937_64& alea, int L, int P, int N, bool demi)
{
    std::string t = std::to_string(L) + " " + std::to_string(P) + " " + std::to_string(std::max(N / 2, 1)) + "\n";
    for (int j = 0; j < P; ++j)
        t += std::to_string(N + j % 3) + (demi ? ".5 " : " ");
    t += "\n";
    for (int i = 0; i < L; ++i) {
        for (int j = 0; j < P; ++j)
            t += std::to_string(alea() % static_cast<unsigned>(N + j % 3 + 1)) + " ";
        t += "\n";
    }
    return t;
}

// Every figure of a run, as bits: per cell, then per population.
std::vector<std::uint64_t> figures(const CasParallele& c)
{
    DonneesAnalyse d;
    LectureEntreeTexte(d, c.texte, "data.csv", {c.n});
    d.creerResultats();
    CalculRarefaction(d);
    CalculPolymorphisme(d);
    const ResultatsDirects direct = CalculDirect(d);
    std::vector<std::uint64_t> f;
    for (std::size_t i = 1; i <= d.loci(); ++i)
        for (std::size_t j = 1; j <= d.populations(); ++j) {
            f.push_back(bits(d.ProbCompte(i, j)));
            f.push_back(bits(d.ProbAutre(i, j)));
            EXPECT_EQ(f.end()[-2], bits(direct.ProbCompte(i, j))) << "locus " << i << ", population " << j;
            EXPECT_EQ(f.end()[-1], bits(direct.ProbAutre(i, j))) << "locus " << i << ", population " << j;
        }
    for (const Rtens2* r : {&d.PbPop, &d.PLP5, &d.PLP1})
        for (double v : *r)
            f.push_back(bits(v));
    EXPECT_TRUE(d.PbPop == direct.PbPop && d.PLP5 == direct.PLP5 && d.PLP1 == direct.PLP1);
    return f;
}

TEST(ParalleleRarefaction, MemesBitsQuelQueSoitLeNombreDeFils)
{
    // Each run is also held to the literal loops, bit for bit.
    std::mt19937_64 alea(2026);
    memesBitsQuelQueSoitLeNombreDeFils(
        {
            {"one population", comptesAleatoires(alea, 300, 1, 40, false)},
            {"seven populations", comptesAleatoires(alea, 50, 7, 30, true)},
            {"many populations", comptesAleatoires(alea, 2, 3001, 12, false)},
            {"large samples", comptesAleatoires(alea, 30, 5, 6000, false)},
            {"more than 256 counts", plusDe256Comptes()},
            {"missing scores", matriceAvecManquants(alea, 40, 9), 2},
            // Beyond 2^52, N - k is no longer exact in double: those products take the plain path.
            {"sample sizes beyond 2^52", "3 2 3\n1e16 4503599627370497.5\n5 7\n2147483647 2\n0 2147483000\n"},
        },
        figures);
}

} // namespace
