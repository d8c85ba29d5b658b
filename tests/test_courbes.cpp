// The rarefaction curves: against the report at every size, against an independent computation
// in 113-bit arithmetic, the CSV texts byte for byte, files written whole or not at all, and
// raremark-cli's options.

#include "Courbes.h"
#include "EcritureResultats.h"
#include "LectureDonnees.h"
#include "Rarefaction.h"
#include "Tableaux.h"
#include "aide.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <random>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <vector>

namespace {

// 113-bit binary floating point (GCC's quadruple precision): the reference arithmetic.
#if defined(__SIZEOF_FLOAT128__)
#define RAREMARK_QUADRUPLE 1
__extension__ typedef __float128 Quad;
#elif LDBL_MANT_DIG == 113
#define RAREMARK_QUADRUPLE 1
typedef long double Quad; // 64-bit ARM Linux: long double is that same format
#else
#define RAREMARK_QUADRUPLE 0
typedef long double Quad; // too narrow for a reference (Apple silicon): the tests using it are skipped
#endif

long double versLong(Quad q) { return static_cast<long double>(q); }

// ---- The independent computation ----------------------------------------------------------------
//
// From the definitions, in quadruple precision, with nothing of the engine's running products:
// C(a, g) / C(N, g) = prod over k < g of (a - k) / (N - k), its numerator and denominator
// multiplied apart (every factor is a whole or half number, exact; each product is within
// 2^-113 relative), 0 when a < g.

struct Donnees {
    std::vector<double> N;                     // [j]
    std::vector<std::vector<int>> x;           // [i][j]
    int n = 1;
};

std::string texte(const Donnees& e)
{
    const std::size_t L = e.x.size(), P = e.N.size();
    std::string t = std::to_string(L) + " " + std::to_string(P) + " " + std::to_string(e.n) + "\n";
    char nombre[32];
    for (double v : e.N) {
        const auto r = std::to_chars(nombre, nombre + sizeof nombre, v);
        t.append(nombre, r.ptr);
        t += ' ';
    }
    t += '\n';
    for (const auto& ligne : e.x) {
        for (int v : ligne)
            t += std::to_string(v) + ' ';
        t += '\n';
    }
    return t;
}

// ratios[g][c] = C(a_c, g) / C(N, g) for g = 0 .. G, the numerator and denominator carried along
// the sizes apart and divided once per size.
std::vector<std::vector<Quad>> rapportsBinomiaux(double N, int G, const std::vector<double>& a)
{
    std::vector<std::vector<Quad>> r(static_cast<std::size_t>(G) + 1, std::vector<Quad>(a.size(), 0));
    for (std::size_t c = 0; c < a.size(); ++c) {
        Quad haut = 1, bas = 1;
        for (int g = 1; g <= G && a[c] >= g; ++g) {
            haut *= static_cast<Quad>(a[c] - (g - 1));
            bas *= static_cast<Quad>(N - (g - 1));
            r[static_cast<std::size_t>(g)][c] = haut / bas;
        }
    }
    return r;
}

struct PointReference {
    Quad pb = 0, variance = 0, prive = 0;
};

// [j][g - 1], g = 1 .. floor(N_j); private for g up to the smallest floor(N).
std::vector<std::vector<PointReference>> reference(const Donnees& e)
{
    const std::size_t L = e.x.size(), P = e.N.size();
    std::vector<int> G(P);
    int Gmin = INT32_MAX;
    for (std::size_t j = 0; j < P; ++j) {
        G[j] = static_cast<int>(std::floor(e.N[j]));
        Gmin = std::min(Gmin, G[j]);
    }
    // absence[j][g][i] (the counted class missed) and autre[j][g][i] (the other class missed).
    std::vector<std::vector<std::vector<Quad>>> absence(P), autre(P);
    for (std::size_t j = 0; j < P; ++j) {
        std::vector<double> reste(L), compte(L);
        for (std::size_t i = 0; i < L; ++i) {
            reste[i] = e.N[j] - e.x[i][j];
            compte[i] = e.x[i][j];
        }
        absence[j] = rapportsBinomiaux(e.N[j], G[j], reste);
        autre[j] = rapportsBinomiaux(e.N[j], G[j], compte);
    }
    std::vector<std::vector<PointReference>> r(P);
    for (std::size_t j = 0; j < P; ++j) {
        r[j].resize(static_cast<std::size_t>(G[j]));
        for (int g = 1; g <= G[j]; ++g) {
            const auto gg = static_cast<std::size_t>(g);
            std::vector<Quad> v(L);
            Quad somme = 0;
            for (std::size_t i = 0; i < L; ++i) {
                v[i] = (1 - absence[j][gg][i]) + (1 - autre[j][gg][i]);
                somme += v[i];
            }
            PointReference& p = r[j][gg - 1];
            p.pb = somme / static_cast<Quad>(L);
            Quad carres = 0;
            for (std::size_t i = 0; i < L; ++i)
                carres += (v[i] - p.pb) * (v[i] - p.pb);
            p.variance = L > 1 ? carres / static_cast<Quad>(L - 1) : 0;
            if (g <= Gmin)
                for (std::size_t i = 0; i < L; ++i) {
                    Quad terme = 1 - absence[j][gg][i];
                    for (std::size_t k = 0; k < P; ++k)
                        if (k != j)
                            terme *= absence[k][gg][i];
                    p.prive += terme;
                }
        }
    }
    return r;
}

// |a - b| within rel x |b| (and within plancher of it, for values that are 0 up to rounding).
::testing::AssertionResult proche(long double a, long double b, long double rel, long double plancher = 0)
{
    if (std::fabs(a - b) <= rel * std::fabs(b) + plancher)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " against " << b << " (relative difference " << (a - b) / b << ")";
}

Courbes courbesDe(const Donnees& e, DonneesAnalyse& d)
{
    LectureDonneesTexte(d, texte(e), "test");
    return CalculCourbes(d);
}

// Every figure against the independent computation. The per-marker values are the report's, whose
// running products are rounded to double at every factor: they stand within a few units of the
// last place (g x 2^-53 relative for each probability) of the exact ones, so the spread is held to
// that absolutely; the means and the private bands to 1e-12 relatively.
void comparerALaReference(const Donnees& e, const std::string& nom)
{
    DonneesAnalyse d;
    const Courbes c = courbesDe(e, d);
    const auto ref = reference(e);
    const std::size_t L = e.x.size();
    int Gmin = INT32_MAX;
    for (double N : e.N)
        Gmin = std::min(Gmin, static_cast<int>(std::floor(N)));
    ASSERT_EQ(c.points.size(), e.N.size()) << nom;
    for (std::size_t j = 0; j < e.N.size(); ++j) {
        ASSERT_EQ(c.points[j].size(), ref[j].size()) << nom << " population " << j + 1;
        for (std::size_t k = 0; k < ref[j].size(); ++k) {
            const PointCourbe& p = c.points[j][k];
            const PointReference& r = ref[j][k];
            const int g = static_cast<int>(k) + 1;
            SCOPED_TRACE(nom + " population " + std::to_string(j + 1) + " g " + std::to_string(g));
            EXPECT_EQ(p.g, g);
            EXPECT_TRUE(proche(p.pb, versLong(r.pb), 1e-12L));
            EXPECT_EQ(p.ecartTypeDefini, L > 1);
            if (L > 1) {
                const long double sd = std::sqrt(versLong(r.variance));
                EXPECT_TRUE(proche(p.pbEcartType, sd, 1e-12L, 4e-16L * g));
                EXPECT_TRUE(proche(p.pbErreurType, sd / std::sqrt(static_cast<long double>(L)), 1e-12L, 4e-16L * g));
            }
            EXPECT_EQ(p.priveDefini, g <= Gmin);
            if (g <= Gmin) {
                EXPECT_TRUE(proche(p.prive, versLong(r.prive), 1e-12L, 1e-300L));
            }
        }
    }
}

// Random data sets: whole and fractional sample sizes, the extreme counts 0 and floor(N), more
// than one block of loci, populations beyond multiples of four.
Donnees donneesAleatoires(std::mt19937_64& alea, int plusGrandN)
{
    Donnees e;
    const int L = std::uniform_int_distribution<int>(1, 600)(alea);
    const int P = std::uniform_int_distribution<int>(1, 9)(alea);
    for (int j = 0; j < P; ++j)
        e.N.push_back(std::uniform_int_distribution<int>(1, plusGrandN)(alea) + (alea() % 3 == 0 ? 0.5 : 0.0));
    const double plusPetit = *std::min_element(e.N.begin(), e.N.end());
    e.n = std::uniform_int_distribution<int>(1, static_cast<int>(plusPetit))(alea);
    e.x.resize(static_cast<std::size_t>(L));
    const int genre = static_cast<int>(alea() % 4); // band mostly absent, rare, common, mostly present
    for (auto& ligne : e.x)
        for (double N : e.N) {
            const int haut = static_cast<int>(N);
            const int choix = static_cast<int>(alea() % 8);
            int x = static_cast<int>(alea() % static_cast<unsigned>(haut + 1));
            if (choix == 0 || (genre == 0 && choix < 5))
                x = 0;
            else if (choix == 1 || (genre == 3 && choix < 5))
                x = haut;
            else if (choix == 2)
                x = std::min(1, haut);
            else if (genre == 1)
                x = x / 4;
            ligne.push_back(x);
        }
    return e;
}

TEST(Courbes, AccordAvecLeCalculIndependant)
{
    if (!RAREMARK_QUADRUPLE)
        GTEST_SKIP() << "no 113-bit floating point type here for the reference computation";
    // Small hand-picked sets: one locus, one population, g = 1 and g = N, fractional N, counts 0
    // and N, a population that holds the band for sure at every size.
    const Donnees cas[] = {
        {{4}, {{1}, {4}}, 2},
        {{7.5}, {{3}}, 1},
        {{10, 10.5, 12}, {{0, 0, 0}, {10, 10, 12}, {1, 0, 0}, {0, 10, 0}, {5, 5, 6}, {10, 0, 1}, {9, 1, 11}}, 3},
        {{1, 3, 2.5}, {{1, 0, 2}, {0, 3, 1}, {1, 1, 1}}, 1},
        {{40, 40, 40, 40, 40}, {{1, 0, 0, 0, 0}, {40, 39, 38, 1, 0}, {20, 20, 20, 20, 20}}, 5},
    };
    int k = 0;
    for (const Donnees& e : cas)
        comparerALaReference(e, "case " + std::to_string(++k));

    std::mt19937_64 alea(20261215);
    for (int essai = 0; essai < 60; ++essai)
        comparerALaReference(donneesAleatoires(alea, 30), "trial " + std::to_string(essai));
}

TEST(Courbes, GrandsEffectifsParSeriesDeTailles)
{
    if (!RAREMARK_QUADRUPLE)
        GTEST_SKIP() << "no 113-bit floating point type here for the reference computation";
    // Three populations of 600 or so with every count: 1800 distinct counts, whose tables are
    // built a run of sizes at a time, and per-marker values down to the smallest doubles.
    Donnees e;
    e.N = {600, 600.5, 601};
    e.n = 300;
    for (int i = 0; i <= 600; ++i)
        e.x.push_back({i, 600 - i, (i * 7) % 602});
    comparerALaReference(e, "sizes up to 600");
}

// ---- Against the report ---------------------------------------------------------------------------

// The report's per-marker values for n = g, as the report computes them.
struct Rapport {
    std::vector<std::vector<long double>> valeur; // [i][j]
    std::vector<std::vector<double>> compte;      // [i][j]
    std::vector<double> pb;                       // [j]
};

Rapport rapportA(DonneesAnalyse& d, int g)
{
    const int n = d.Rarefaction;
    d.Rarefaction = g;
    d.creerResultats();
    CalculRarefaction(d);
    Rapport r;
    for (int i = 1; i <= d.NbLoci; ++i) {
        r.valeur.emplace_back();
        r.compte.emplace_back();
        for (int j = 1; j <= d.NbPop; ++j) {
            r.valeur.back().push_back(static_cast<long double>(d.ProbCompte(i, j)) + static_cast<long double>(d.ProbAutre(i, j)));
            r.compte.back().push_back(d.ProbCompte(i, j));
        }
    }
    r.pb.assign(d.PbPop.begin() + 1, d.PbPop.end());
    d.libererResultats();
    d.Rarefaction = n;
    return r;
}

// The fields of a CSV line as numbers; an empty field is NaN.
std::vector<double> lireNombres(std::string_view ligne)
{
    std::vector<double> v;
    for (;;) {
        const std::size_t virgule = std::min(ligne.find(','), ligne.size());
        double x = std::nan("");
        if (virgule > 0) {
            EXPECT_EQ(std::from_chars(ligne.data(), ligne.data() + virgule, x).ptr, ligne.data() + virgule) << ligne;
        }
        v.push_back(x);
        if (virgule == ligne.size())
            return v;
        ligne.remove_prefix(virgule + 1);
    }
}

TEST(Courbes, ChaqueTailleEstLeRapportDeCetteTaille)
{
    if (!RAREMARK_QUADRUPLE)
        GTEST_SKIP() << "no 113-bit floating point type here for the reference computation";
    // At every size the per-marker values are the report's for n = g, bit for bit (through the
    // per-locus file); the mean is theirs to two units of the last place, the spread and the
    // fractions of polymorphic loci are theirs exactly rounded, even at g = 1 where whole sample
    // sizes give values that differ only by the roundings of the running products.
    std::mt19937_64 alea(7);
    DossierTemporaire dossier;
    for (int essai = 0; essai < 40; ++essai) {
        const Donnees e = donneesAleatoires(alea, 40);
        DonneesAnalyse d;
        const Courbes c = courbesDe(e, d);
        const int L = d.NbLoci, P = d.NbPop;
        int Gmax = 0;
        for (double N : e.N)
            Gmax = std::max(Gmax, static_cast<int>(std::floor(N)));
        for (int g = 1; g <= Gmax; ++g) {
            SCOPED_TRACE("trial " + std::to_string(essai) + " g " + std::to_string(g));
            const Rapport r = rapportA(d, g);

            d.Rarefaction = g;
            const auto chemin = dossier / "loci.csv";
            EcrireCsvLoci(d, chemin.string());
            d.Rarefaction = e.n;
            std::istringstream loci(lireTout(chemin));
            std::string ligne;
            std::getline(loci, ligne);
            for (int i = 0; i < L; ++i) {
                ASSERT_TRUE(std::getline(loci, ligne));
                const std::vector<double> v = lireNombres(ligne);
                ASSERT_EQ(v.size(), static_cast<std::size_t>(P) + 2); // locus, locus_name, pop1 ..
                for (int j = 0; j < P; ++j)
                    ASSERT_EQ(bits(v[static_cast<std::size_t>(j) + 2]), bits(static_cast<double>(r.valeur[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)])));
            }

            for (int j = 0; j < P; ++j) {
                const auto jj = static_cast<std::size_t>(j);
                if (g > static_cast<int>(std::floor(e.N[jj])))
                    continue;
                const PointCourbe& p = c.points[jj][static_cast<std::size_t>(g) - 1];
                Quad somme = 0, carres = 0, bandes = 0;
                int au5 = 0, au1 = 0;
                for (int i = 0; i < L; ++i) {
                    const long double v = r.valeur[static_cast<std::size_t>(i)][jj];
                    somme += v;
                    au5 += v > 1.05L;
                    au1 += v > 1.01L;
                    bandes += r.compte[static_cast<std::size_t>(i)][jj];
                }
                const Quad moyenne = somme / L;
                for (int i = 0; i < L; ++i) {
                    const Quad ecart = static_cast<Quad>(r.valeur[static_cast<std::size_t>(i)][jj]) - moyenne;
                    carres += ecart * ecart;
                }
                EXPECT_TRUE(proche(p.pb, versLong(moyenne), 0x1p-52L));
                EXPECT_TRUE(proche(p.pb, r.pb[jj], 1e-12L)) << "the report's Pb";
                if (L > 1) {
                    const long double sd = std::sqrt(versLong(carres / (L - 1)));
                    EXPECT_TRUE(proche(p.pbEcartType, sd, 1e-12L));
                }
                EXPECT_EQ(p.plp5, static_cast<double>(static_cast<long double>(au5) / L));
                EXPECT_EQ(p.plp1, static_cast<double>(static_cast<long double>(au1) / L));
                if (P == 1) { // with one population, the expected number of bands
                    EXPECT_TRUE(proche(p.prive, versLong(bandes), 1e-12L));
                }
            }
        }
    }
}

TEST(Courbes, RienACalculer)
{
    for (const char* t : {"0 2 5\n10 12\n", "3 0 2\n", "-1 -1 0\n"}) {
        DonneesAnalyse d;
        LectureDonneesTexte(d, t, "test");
        const Courbes c = CalculCourbes(d);
        EXPECT_EQ(c.points.size(), static_cast<std::size_t>(std::max(d.NbPop, 0)));
        for (const auto& points : c.points)
            EXPECT_TRUE(points.empty());
    }
}

TEST(Courbes, ProgressionEtAnnulation)
{
    std::mt19937_64 alea(3);
    Donnees e = donneesAleatoires(alea, 30);
    e.x.resize(600, e.x.front());
    DonneesAnalyse d;
    LectureDonneesTexte(d, texte(e), "test");

    std::vector<double> etapes;
    const Courbes c = CalculCourbes(d, [&](double fait) {
        etapes.push_back(fait);
        return true;
    });
    ASSERT_GT(etapes.size(), 2u);
    EXPECT_TRUE(std::is_sorted(etapes.begin(), etapes.end()));
    EXPECT_GE(etapes.front(), 0.0);
    EXPECT_EQ(etapes.back(), 1.0);

    int appels = 0;
    attendreErreur<EAnnule>([&] { CalculCourbes(d, [&](double) { return ++appels < 3; }); });
    EXPECT_EQ(appels, 3) << "stops at the first refusal";

    const Courbes sans = CalculCourbes(d, {}, false);
    for (std::size_t j = 0; j < sans.points.size(); ++j)
        for (std::size_t k = 0; k < sans.points[j].size(); ++k) {
            EXPECT_FALSE(sans.points[j][k].priveDefini);
            EXPECT_EQ(bits(sans.points[j][k].pb), bits(c.points[j][k].pb));
        }
}

TEST(Courbes, TailleDEchantillonTropGrande)
{
    DonneesAnalyse d;
    LectureDonneesTexte(d, "1 2 1\n10 3e9\n1 1\n", "test");
    const auto e = attendreErreur<EIntervalle>([&] { CalculCourbes(d); });
    EXPECT_STREQ(e.what(), "The sample size 3e+09 of population 2 is too large for a rarefaction curve "
                           "(at most 2147483647 sizes)");
}

// ---- CSV texts ----------------------------------------------------------------------------------

TEST(Csv, ExempleTraite)
{
    // Two loci, one population of 4, n = 2, counts 1 and 4: worked by hand, g = 1 .. 4.
    DossierTemporaire dossier;
    DonneesAnalyse d;
    LectureDonneesTexte(d, ExempleTraite, "test");
    const Courbes c = CalculCourbes(d);
    EcrireCsvTable(c, (dossier / "t.csv").string());
    EcrireCsvCourbe(c, (dossier / "c.csv").string());
    EcrireCsvLoci(d, (dossier / "l.csv").string());
    EXPECT_EQ(lireTout(dossier / "t.csv"), "population,population_name,sample_size,n,pb,pb_sd,pb_se,pb_low,pb_high,plp5,plp1,private\n"
                                           "1,1,4,2,1.25,0.3535533905932738,0.25,-1.9265511840436762,4.426551184043676,0.5,0.5,1.5\n");
    // pb_low, pb_high: 1.25 -+ 12.706204736174705 x 0.25, t(0.975, 1) (R: qt(0.975, 1)), the curve without them.
    EXPECT_EQ(lireTout(dossier / "c.csv"), "population,population_name,g,pb,pb_sd,pb_se,plp5,plp1,private\n"
                                           "1,1,1,1,0,0,0,0,1.25\n"
                                           "1,1,2,1.25,0.3535533905932738,0.25,0.5,0.5,1.5\n"
                                           "1,1,3,1.375,0.5303300858899106,0.375,0.5,0.5,1.75\n"
                                           "1,1,4,1.5,0.7071067811865476,0.5,0.5,0.5,2\n");
    EXPECT_EQ(lireTout(dossier / "l.csv"), "locus,locus_name,pop1\n1,1,1.5\n2,2,1\n");
}

TEST(Csv, IntervalleDePbAuxValeursDeR)
{
    // pb_low and pb_high are the one-sample t interval of the per-marker values at n. The known
    // values are R's, on the values that --loci writes for each data set:
    //   l <- read.csv("loci.csv"); t.test(l$pop1)$conf.int   # 95 %, L - 1 degrees of freedom
    struct Cas {
        const char* donnees;
        std::size_t population;
        double bas, haut;
    };
    const char* const troisLoci = "3 2 3\n5 8\n1 7\n4 2\n0 5\n";
    const Cas cas[] = {
        {ExempleTraite.c_str(), 0, -1.9265511840436735, 4.4265511840436735}, // L = 2: t = 12.7
        {troisLoci, 0, 0.53946945405010771, 2.2605305459498921},
        {troisLoci, 1, 1.0693112659241746, 2.1449744483615394},
        {"8 1 6\n12\n1\n3\n5\n7\n9\n11\n2\n12\n", 0, 1.408455482609601, 1.9854839113297931},
    };
    const auto colonne = [](const Tableau& t, const std::string& nom) {
        const auto c = std::find_if(t.begin(), t.end(), [&](const Colonne& x) { return x.nom == nom; });
        return c == t.end() ? std::vector<double>{} : c->reels;
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(std::string(k.donnees) + " population " + std::to_string(k.population + 1));
        DonneesAnalyse d;
        LectureDonneesTexte(d, k.donnees, "test");
        const Tableau t = TableauTable(CalculTable(d));
        const std::vector<double> bas = colonne(t, "pb_low"), haut = colonne(t, "pb_high");
        ASSERT_GT(bas.size(), k.population);
        ASSERT_GT(haut.size(), k.population);
        EXPECT_NEAR(bas[k.population], k.bas, 1e-12 * std::fabs(k.bas));
        EXPECT_NEAR(haut[k.population], k.haut, 1e-12 * std::fabs(k.haut));
    }
    // A single locus has no interval, as it has no standard error.
    DonneesAnalyse d;
    LectureDonneesTexte(d, "1 1 2\n4\n1\n", "test");
    const Tableau t = TableauTable(CalculTable(d));
    ASSERT_EQ(colonne(t, "pb_low").size(), 1u);
    EXPECT_TRUE(std::isnan(colonne(t, "pb_low")[0]));
    EXPECT_TRUE(std::isnan(colonne(t, "pb_high")[0]));
}

TEST(Csv, ChampsVides)
{
    // One locus: no spread. Populations of 3 and 5.5: private bands up to g = 3 only. At g = 1 the
    // band's probability is the report's, 1 - (the double nearest 2/3).
    DossierTemporaire dossier;
    DonneesAnalyse d;
    LectureDonneesTexte(d, "1 2 2\n3 5.5\n1 0\n", "test");
    const Courbes c = CalculCourbes(d);
    EcrireCsvCourbe(c, (dossier / "c.csv").string());
    EcrireCsvTable(c, (dossier / "t.csv").string());
    EXPECT_EQ(lireTout(dossier / "c.csv"), "population,population_name,g,pb,pb_sd,pb_se,plp5,plp1,private\n"
                                           "1,1,1,1,,,0,0,0.33333333333333337\n"
                                           "1,1,2,1.6666666666666667,,,1,1,0.6666666666666667\n"
                                           "1,1,3,2,,,1,1,1\n"
                                           "2,2,1,1,,,0,0,0\n"
                                           "2,2,2,1,,,0,0,0\n"
                                           "2,2,3,1,,,0,0,0\n"
                                           "2,2,4,1,,,0,0,\n"
                                           "2,2,5,1,,,0,0,\n");
    EXPECT_EQ(lireTout(dossier / "t.csv"), "population,population_name,sample_size,n,pb,pb_sd,pb_se,pb_low,pb_high,plp5,plp1,private\n"
                                           "1,1,3,2,1.6666666666666667,,,,,1,1,0.6666666666666667\n"
                                           "2,2,5.5,2,1,,,,,0,0,0\n");
}

TEST(Csv, SansLociNiPopulations)
{
    DossierTemporaire dossier;
    struct Cas {
        const char* donnees;
        const char* loci;
    };
    for (const Cas& k : {Cas{"0 2 5\n10 12\n", "locus,locus_name,pop1,pop2\n"}, Cas{"3 0 2\n", "locus,locus_name\n"}}) {
        DonneesAnalyse d;
        LectureDonneesTexte(d, k.donnees, "test");
        const Courbes c = CalculCourbes(d);
        EcrireCsvTable(c, (dossier / "t.csv").string());
        EcrireCsvCourbe(c, (dossier / "c.csv").string());
        EcrireCsvLoci(d, (dossier / "l.csv").string());
        EXPECT_EQ(lireTout(dossier / "t.csv"), "population,population_name,sample_size,n,pb,pb_sd,pb_se,pb_low,pb_high,plp5,plp1,private\n");
        EXPECT_EQ(lireTout(dossier / "c.csv"), "population,population_name,g,pb,pb_sd,pb_se,plp5,plp1,private\n");
        EXPECT_EQ(lireTout(dossier / "l.csv"), k.loci);
    }
}

TEST(Csv, LaTableSeuleAuxBitsDesCourbes)
{
    // The table computed from the figures at n alone holds the very bytes of the one read from the
    // whole curves: sample sizes up to 300 (the private bands' tables then span several runs of
    // sizes), reals among them, n anywhere up to the smallest, one locus or many.
    std::mt19937_64 alea(29);
    DossierTemporaire dossier;
    for (int essai = 0; essai < 12; ++essai) {
        SCOPED_TRACE("trial " + std::to_string(essai));
        DonneesAnalyse d;
        LectureDonneesTexte(d, texte(donneesAleatoires(alea, essai % 2 == 0 ? 40 : 300)), "test");
        EcrireCsvTable(CalculCourbes(d), (dossier / "courbes.csv").string());
        EcrireCsvTable(CalculTable(d), (dossier / "table.csv").string());
        EXPECT_EQ(lireTout(dossier / "table.csv"), lireTout(dossier / "courbes.csv"));
    }
}

TEST(Csv, NombresRelusALIdentique)
{
    // Every number of the curve file reads back to the very double computed.
    std::mt19937_64 alea(11);
    DossierTemporaire dossier;
    DonneesAnalyse d;
    const Courbes c = courbesDe(donneesAleatoires(alea, 40), d);
    EcrireCsvCourbe(c, (dossier / "c.csv").string());
    std::istringstream f(lireTout(dossier / "c.csv"));
    std::string ligne;
    std::getline(f, ligne);
    for (std::size_t j = 0; j < c.points.size(); ++j)
        for (const PointCourbe& p : c.points[j]) {
            ASSERT_TRUE(std::getline(f, ligne));
            const std::vector<double> v = lireNombres(ligne);
            ASSERT_EQ(v.size(), 9u);
            EXPECT_EQ(v[0], static_cast<double>(j + 1));
            EXPECT_EQ(v[1], static_cast<double>(j + 1)) << "a counts file names its populations by number";
            EXPECT_EQ(v[2], p.g);
            EXPECT_EQ(bits(v[3]), bits(p.pb));
            EXPECT_EQ(bits(v[4]), bits(p.pbEcartType));
            EXPECT_EQ(bits(v[5]), bits(p.pbErreurType));
            EXPECT_EQ(bits(v[6]), bits(p.plp5));
            EXPECT_EQ(bits(v[7]), bits(p.plp1));
            if (p.priveDefini)
                EXPECT_EQ(bits(v[8]), bits(p.prive));
            else
                EXPECT_TRUE(std::isnan(v[8]));
        }
    EXPECT_FALSE(std::getline(f, ligne));
}

// ---- Whole or nothing ---------------------------------------------------------------------------

std::vector<std::string> contenu(const std::filesystem::path& dossier)
{
    std::vector<std::string> noms;
    for (const auto& entree : std::filesystem::directory_iterator(dossier))
        noms.push_back(entree.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
}

TEST(Csv, EchecsSansTrace)
{
    DossierTemporaire dossier;
    DonneesAnalyse d;
    LectureDonneesTexte(d, ExempleTraite, "test");
    const Courbes c = CalculCourbes(d);

    // A folder that does not exist.
    const std::string absent = (dossier / "absent" / "c.csv").string();
    auto e = attendreErreur<EEntreeSortie>([&] { EcrireCsvCourbe(c, absent); });
    EXPECT_EQ(e.code(), ENOENT);
    EXPECT_EQ(e.chemin(), absent);
    EXPECT_STREQ(e.what(), ("Cannot write the CSV file " + absent + ": No such file or directory").c_str());

    // A folder in the way of the file: nothing is left beside it.
    std::filesystem::create_directory(dossier / "t.csv");
    e = attendreErreur<EEntreeSortie>([&] { EcrireCsvTable(c, (dossier / "t.csv").string()); });
    EXPECT_EQ(e.code(), EISDIR);
    EXPECT_EQ(contenu(dossier.chemin()), std::vector<std::string>{"t.csv"});
    EXPECT_TRUE(std::filesystem::is_empty(dossier / "t.csv"));

    // A former file is replaced as a whole.
    ecrireTout(dossier / "l.csv", "former\n");
    EcrireCsvLoci(d, (dossier / "l.csv").string());
    EXPECT_EQ(lireTout(dossier / "l.csv"), "locus,locus_name,pop1\n1,1,1.5\n2,2,1\n");
    EXPECT_EQ(contenu(dossier.chemin()), (std::vector<std::string>{"l.csv", "t.csv"}));
}

TEST(Csv, EchecEnCoursDEcriture)
{
#ifdef _WIN32
    GTEST_SKIP() << "no file size limit (setrlimit) on Windows";
#else
    // A file size limit makes a write fail part way through a file of several megabytes: the
    // former file stays as it was and no piece of the new one is left.
    DossierTemporaire dossier;
    std::string t = "20000 10 5\n";
    for (int j = 0; j < 10; ++j)
        t += "40.5 ";
    t += "\n";
    for (int i = 0; i < 20000; ++i) {
        for (int j = 0; j < 10; ++j)
            t += std::to_string((i * 7 + j * 13) % 41) + " ";
        t += "\n";
    }
    DonneesAnalyse d;
    LectureDonneesTexte(d, t, "test");
    ecrireTout(dossier / "l.csv", "former\n");

    rlimit avant{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &avant), 0);
    const auto ancienSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = avant;
    limite.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    const auto e = attendreErreur<EEntreeSortie>([&] { EcrireCsvLoci(d, (dossier / "l.csv").string()); });
    setrlimit(RLIMIT_FSIZE, &avant);
    std::signal(SIGXFSZ, ancienSignal);

    EXPECT_EQ(e.code(), EFBIG);
    EXPECT_EQ(lireTout(dossier / "l.csv"), "former\n");
    EXPECT_EQ(contenu(dossier.chemin()), std::vector<std::string>{"l.csv"});
#endif
}

// ---- raremark-cli ---------------------------------------------------------------------------------

Execution executer(const DossierTemporaire& dossier, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environnement = {})
{
    return executerProgramme(RAREMARK_CLI, arguments, dossier, environnement);
}

// What the engine writes for a data set, through a file of the test's folder (removed after).
std::string csvDuMoteur(const DossierTemporaire& dossier, const std::string& donnees, const std::string& quoi)
{
    DonneesAnalyse d;
    LectureDonneesTexte(d, donnees, "test");
    const auto f = (dossier / "moteur.csv").string();
    struct Effacer {
        std::string f;
        ~Effacer() { std::filesystem::remove(f); }
    } effacer{f};
    if (quoi == "loci")
        EcrireCsvLoci(d, f);
    else if (quoi == "table")
        EcrireCsvTable(CalculCourbes(d), f);
    else
        EcrireCsvCourbe(CalculCourbes(d), f);
    return lireTout(f);
}

TEST(CliCourbes, OptionsSansRapport)
{
    DossierTemporaire dossier;
    ecrireTout(dossier / "data.txt", ExempleTraite);
    const std::string data = (dossier / "data.txt").string();
    const auto t = dossier / "t.csv", c = dossier / "c.csv", l = dossier / "l.csv";

    Execution r = executer(dossier, {data, "--table", t.string(), "--curve", c.string(), "--loci", l.string()});
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.sortie, "") << "no notice without a report";
    EXPECT_EQ(r.erreurs, "");
    EXPECT_EQ(lireTout(t), csvDuMoteur(dossier, ExempleTraite, "table"));
    EXPECT_EQ(lireTout(c), csvDuMoteur(dossier, ExempleTraite, "curve"));
    EXPECT_EQ(lireTout(l), csvDuMoteur(dossier, ExempleTraite, "loci"));
    EXPECT_EQ(contenu(dossier.chemin()),
              (std::vector<std::string>{"c.csv", "data.txt", "l.csv", "stderr.txt", "stdout.txt", "t.csv"}));

    // Standard output, with the report: the notice moves to the error stream.
    const auto out = dossier / "out.txt";
    r = executer(dossier, {data, out.string(), "--curve", "-"});
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.sortie, csvDuMoteur(dossier, ExempleTraite, "curve"));
    EXPECT_EQ(r.erreurs, "Analysis Complete\n");
    EXPECT_EQ(lireTout(out), RapportExempleTraite);

    // The report alone, as before.
    r = executer(dossier, {data, out.string()});
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.sortie, "Analysis Complete\n");
    EXPECT_EQ(lireTout(out), RapportExempleTraite + RapportExempleTraite);

#ifndef _WIN32
    // A comma-decimal locale changes nothing (POSIX systems: Windows has no such C locale name).
    r = executer(dossier, {data, "--table", "-"}, {"LC_ALL=de_DE.UTF-8"});
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.sortie, csvDuMoteur(dossier, ExempleTraite, "table"));
#endif
}

TEST(CliCourbes, ErreursEtUsage)
{
    DossierTemporaire dossier;
    ecrireTout(dossier / "data.txt", ExempleTraite);
    ecrireTout(dossier / "bad.txt", "2 1 2\n4\n1\n5\n");
    const std::string data = (dossier / "data.txt").string();
    const auto c = dossier / "c.csv";

    Execution r = executer(dossier, {data});
    EXPECT_EQ(r.statut, 2);
    EXPECT_NE(r.erreurs.find("OUTPUT is required unless --table, --curve, --loci, --counts, --kept, --summary, --pairs, "
                             "--group-test or --group-curve is given"),
              std::string::npos)
        << r.erreurs;

    r = executer(dossier, {(dossier / "bad.txt").string(), "--curve", c.string()});
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.erreurs, "The count 5 of population 1 at locus 2 is larger than the population's sample size 4 (line 4 of " +
                             (dossier / "bad.txt").string() + ")\n");
    EXPECT_FALSE(std::filesystem::exists(c));

    r = executer(dossier, {(dossier / "absent.txt").string(), "--curve", c.string()});
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.erreurs, "The input file \"" + (dossier / "absent.txt").string() + "\" does not exist.\n");
    EXPECT_FALSE(std::filesystem::exists(c));

    const std::string ailleurs = (dossier / "absent" / "c.csv").string();
    r = executer(dossier, {data, "--curve", ailleurs});
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.erreurs, "Cannot write the CSV file " + ailleurs + ": No such file or directory.\n");

    r = executer(dossier, {"--help"});
    EXPECT_EQ(r.statut, 0);
    EXPECT_NE(r.sortie.find("population,population_name,g,pb,pb_sd,pb_se,plp5,plp1,private"), std::string::npos);
    EXPECT_NE(r.sortie.find("population,population_name,sample_size,n,pb,pb_sd,pb_se,pb_low,pb_high,plp5,plp1,private"), std::string::npos);
    EXPECT_NE(r.sortie.find("locus,locus_name,pop1,pop2"), std::string::npos);
}

TEST(CliCourbes, ExemplesLivres)
{
    // The example's three CSV files are what the program writes for it. With RAREMARK_REGENERER=1
    // in the environment this test writes them instead.
    DossierTemporaire dossier;
    const std::string exemples = RAREMARK_EXAMPLES;
    const bool regenerer = std::getenv("RAREMARK_REGENERER") != nullptr;
    for (const char* quoi : {"table", "curve", "loci"}) {
        const std::string livre = exemples + "/aflp60-" + quoi + ".csv";
        const auto f = dossier / (std::string(quoi) + ".csv");
        ASSERT_EQ(executer(dossier, {exemples + "/aflp60.txt", std::string("--") + quoi, regenerer ? livre : f.string()}).statut, 0);
        if (!regenerer) {
            EXPECT_EQ(lireTout(f), lireTout(livre)) << quoi;
        }
    }
}

} // namespace
