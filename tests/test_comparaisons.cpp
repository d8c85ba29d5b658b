// The comparisons of populations: the statistics against R's (a fixture that
// donnees/comparaisons/references_r.R wrote), the pairs' table, the group tests against a direct
// enumeration, the groups' private bands against the curves' column, bit for bit.

#include "aide.h"
#include "lecture_texte.h"

#include "Alea.h"
#include "LectureMatrice.h"
#include "ComparaisonPaires.h"
#include "Holm.h"
#include "Intervalles.h"
#include "Lois.h"
#include "Wilcoxon.h"

#include <charconv>
#include <cmath>

namespace {

const std::string Donnees = RAREMARK_DONNEES;

struct CasR {
    std::string nom;
    std::vector<double> valeurs, p;
    std::string bas, haut, moyenne;
};

std::vector<double> nombres(const std::string& texte)
{
    std::vector<double> v;
    std::istringstream in(texte);
    std::string mot;
    while (in >> mot) {
        double x = 0;
        std::from_chars(mot.data(), mot.data() + mot.size(), x);
        v.push_back(x);
    }
    return v;
}

std::vector<CasR> casR()
{
    std::istringstream in(lireTout(Donnees + "/comparaisons/references_r.csv"));
    std::vector<CasR> cas;
    std::string ligne;
    std::getline(in, ligne);
    while (std::getline(in, ligne)) {
        std::vector<std::string> c;
        std::size_t debut = 0;
        for (std::size_t k = 0; k <= ligne.size(); ++k)
            if (k == ligne.size() || ligne[k] == ',') {
                c.push_back(ligne.substr(debut, k - debut));
                debut = k + 1;
            }
        cas.push_back({c[0], nombres(c[1]), nombres(c[2]), c[4], c[5], c[3]});
    }
    return cas;
}

double nombre(const std::string& t) { return nombres(t).at(0); }

// |a - b| within tolerance relative to the reference's scale.
void proche(double calcule, double r, double echelle, double tolerance, const std::string& quoi)
{
    EXPECT_LE(std::fabs(calcule - r), tolerance * echelle) << quoi << ": " << calcule << " against R's " << r;
}

} // namespace

TEST(Comparaisons, WilcoxonEtIntervallesCommeR)
{
    int vus = 0;
    for (const CasR& c : casR()) {
        if (c.nom.rfind("qt ", 0) == 0 || c.nom.rfind("pnorm ", 0) == 0 || c.nom == "holm")
            continue;
        ++vus;
        const ResultatWilcoxon w = TestWilcoxon(c.valeurs);
        proche(w.p, c.p.at(0), c.p.at(0), 1e-12, c.nom + " p");
        const auto L = static_cast<std::int64_t>(c.valeurs.size());
        const Moyenne m = MoyenneEtIntervalle(c.valeurs, L >= 2 ? QuantileIntervalle(L) : Extended(0));
        proche(m.moyenne, nombre(c.moyenne), std::fabs(nombre(c.moyenne)) + 1e-300, 1e-14, c.nom + " mean");
        EXPECT_EQ(m.intervalle.defini, L >= 2) << c.nom;
        if (!c.bas.empty()) {
            const double largeur = nombre(c.haut) - nombre(c.bas);
            proche(m.intervalle.bas, nombre(c.bas), largeur, 1e-12, c.nom + " low");
            proche(m.intervalle.haut, nombre(c.haut), largeur, 1e-12, c.nom + " high");
        }
    }
    EXPECT_GE(vus, 20);
}

TEST(Comparaisons, QuantilesEtQueuesCommeR)
{
    for (const CasR& c : casR()) {
        if (c.nom.rfind("qt ", 0) == 0) {
            const auto nu = static_cast<std::int64_t>(nombre(c.nom.substr(3)));
            proche(QuantileStudent(Extended::depuisDecimal("0.975"), nu).arrondi(), c.p.at(0), c.p.at(0), 1e-14, c.nom);
        } else if (c.nom.rfind("pnorm ", 0) == 0) {
            proche(QueueNormale(Extended(nombre(c.nom.substr(6)))).arrondi(), c.p.at(0), c.p.at(0), 1e-13, c.nom);
        } else if (c.nom == "holm") {
            const std::vector<double> a = AjustementHolm(c.valeurs);
            ASSERT_EQ(a.size(), c.p.size());
            for (std::size_t k = 0; k < a.size(); ++k)
                proche(a[k], c.p[k], c.p[k], 1e-15, "holm " + std::to_string(k));
        }
    }
}

// The normal tail to the last bits of a double, on both sides of the switch from the series to the
// continued fraction at 2: values of erfc(z / sqrt 2) / 2 from mpmath at 200 bits.
TEST(Comparaisons, QueueNormaleExacte)
{
    const struct {
        double z;
        const char* queue;
    } cas[] = {
        {0.5, "0.3085375387259868963622954"},
        {1.5, "0.06680720126885806600449404"},
        {1.9990234375, "0.02280290901635841699639734"},
        {2, "0.02275013194817920720028264"},
        {2.0009765625, "0.02269745785960434463952548"},
        {2.9990234375, "0.001354232353911216082339887"},
        {3, "0.001349898031630094526651815"},
        {3.0009765625, "0.001345576388975033098441456"},
        {4.5, "0.000003397673124730060401687449"},
        {6, "9.865876450376981407008641e-10"},
        {20, "2.753624118606233695075623e-89"},
        {37, "5.725571222524576822683193e-300"},
    };
    for (const auto& c : cas) {
        const Extended exacte = Extended::depuisDecimal(c.queue);
        const Extended ecart = (QueueNormale(Extended(c.z)) - exacte) / exacte;
        EXPECT_LT(ecart.absolu().arrondi(), 1e-17) << c.z;
    }
}

// Student's 97.5 % quantile on both sides of the switch from the finite sums to the expansion at
// 10^4 degrees of freedom, and the normal one: values from mpmath's incomplete beta at 120 bits.
TEST(Comparaisons, QuantileStudentExact)
{
    const struct {
        std::int64_t nu;
        const char* t;
    } cas[] = {
        {1, "12.70620473617470464602"},    {2, "4.302652729749463852321"},    {5, "2.570581835636315514696"},
        {30, "2.042272456301238309958"},   {1000, "1.962339080826408484999"}, {9999, "1.960201263621357680371"},
        {10000, "1.960201239890626257838"}, {99999, "1.959987707771844779075"}, {999999, "1.959966356816479314507"},
        {10000000, "1.95996422176720549037"},
    };
    const Extended p = Extended::depuisDecimal("0.975");
    for (const auto& c : cas) {
        const Extended exact = Extended::depuisDecimal(c.t);
        // The sums drift by nu / 2 roundings of the same factor (1.5e-16 at 9999); the expansion
        // stays within a few units of the extended format's last place.
        const double tolerance = c.nu < 10000 ? 2e-16 : 1e-18;
        EXPECT_LT(((QuantileStudent(p, c.nu) - exact) / exact).absolu().arrondi(), tolerance) << c.nu;
    }
    const Extended z = Extended::depuisDecimal("1.959963984540054235524594");
    EXPECT_LT(((QuantileNormal(p) - z) / z).absolu().arrondi(), 1e-18);
}

// Differences of -1, 0 and 1 counted without a sort give the test of the values themselves.
TEST(Comparaisons, SignesCommeValeurs)
{
    GenerateurAlea alea(7);
    for (int k = 0; k < 200; ++k) {
        const auto L = static_cast<std::size_t>(1 + alea.entierBorne(k < 100 ? 8 : 120));
        std::vector<double> d(L);
        std::int64_t plus = 0, moins = 0;
        for (double& x : d) {
            x = static_cast<double>(alea.entierBorne(3)) - 1;
            plus += x > 0;
            moins += x < 0;
        }
        const ResultatWilcoxon a = TestWilcoxon(d);
        const ResultatWilcoxon b = TestWilcoxonSignes(plus, moins, static_cast<std::int64_t>(L) - plus - moins);
        EXPECT_EQ(bits(a.p), bits(b.p)) << k;
        EXPECT_EQ(a.methode, b.methode) << k;
        EXPECT_EQ(a.nonNuls, b.nonNuls) << k;
    }
}

// ---- Groups ---------------------------------------------------------------------------------

#include "BandesPriveesGroupes.h"
#include "Groupes.h"
#include "TableGroupes.h"
#include "TestGroupes.h"

namespace {

// A counts file of L loci x P populations drawn from the generator: sizes Nmin .. Nmax, counts
// 0 .. N (half of them 0, 1 or 2 when rares) with some loci at 0 everywhere and some at N (absence
// 0 from the first size on); n the smallest size unless given.
std::string comptesAleatoires(std::uint64_t graine, int L, int P, int Nmin = 4, int Nmax = 11, int rang = 0, bool rares = false)
{
    GenerateurAlea alea(graine);
    std::vector<int> N(static_cast<std::size_t>(P));
    int n = Nmax;
    for (int& x : N) {
        x = Nmin + static_cast<int>(alea.entierBorne(static_cast<std::uint64_t>(Nmax - Nmin + 1)));
        n = std::min(n, x);
    }
    if (rang > 0)
        n = rang;
    std::string t = std::to_string(L) + " " + std::to_string(P) + " " + std::to_string(n) + "\n";
    for (int j = 0; j < P; ++j) {
        if (j)
            t += ' ';
        t += std::to_string(N[static_cast<std::size_t>(j)]);
    }
    t += "\n";
    for (int i = 0; i < L; ++i) {
        const std::uint64_t genre = alea.entierBorne(10);
        for (int j = 0; j < P; ++j) {
            const int Nj = N[static_cast<std::size_t>(j)];
            int x = static_cast<int>(alea.entierBorne(static_cast<std::uint64_t>(Nj) + 1));
            if (rares && alea.entierBorne(2) == 0)
                x = static_cast<int>(alea.entierBorne(3));
            if (genre == 0)
                x = 0;
            else if (genre == 1 && alea.entierBorne(3) == 0)
                x = Nj;
            if (j)
                t += ' ';
            t += std::to_string(x);
        }
        t += "\n";
    }
    return t;
}

std::vector<std::string> unParGroupe(int P)
{
    std::vector<std::string> g;
    for (int j = 1; j <= P; ++j)
        g.push_back(std::to_string(j));
    return g;
}

} // namespace

// A group of one population is that population: its private bands are the curves' column, bit for
// bit, at every size, over several blocks of loci and with loci where some population holds the
// band for sure.
TEST(Comparaisons, GroupesDUnePopulationCommeLaColonnePrivee)
{
    // Random counts, and a 0/1 matrix with missing scores (N_ij below N_j).
    for (const auto& [graine, L, P] : {std::tuple{1, 600, 7}, std::tuple{2, 40, 2}, std::tuple{3, 300, 5}, std::tuple{0, 0, 0}}) {
        DonneesAnalyse d;
        if (graine == 0)
            LectureEntree(d, std::string(RAREMARK_EXAMPLES) + "/alpes-matrice.csv", OptionsLecture(8));
        else
            LectureDonneesTexte(d, comptesAleatoires(static_cast<std::uint64_t>(graine), L, P), "counts.txt");
        ASSERT_TRUE(graine != 0 || d.NbManquants > 0);
        const Courbes courbes = CalculCourbes(d);
        const CourbesPriveesGroupes g = CalculPriveesGroupes(d, GroupesDepuisNoms(unParGroupe(d.NbPop)));
        ASSERT_GT(g.tailleMax, 0);
        for (std::size_t j = 0; j < d.populations(); ++j)
            for (int t = 1; t <= g.tailleMax; ++t) {
                const PointCourbe& p = courbes.points[j][static_cast<std::size_t>(t - 1)];
                ASSERT_TRUE(p.priveDefini);
                EXPECT_EQ(bits(g.prive[j][static_cast<std::size_t>(t - 1)]), bits(p.prive))
                    << "seed " << graine << ", population " << j + 1 << ", g " << t;
            }
    }
}

// Groups of several populations against the formula summed directly over loci, in long double.
TEST(Comparaisons, GroupesCommeLaFormule)
{
    DonneesAnalyse d;
    LectureDonneesTexte(d, comptesAleatoires(5, 300, 6), "counts.txt");
    const std::vector<std::string> noms = {"a", "b", "a", "c", "b", "b"};
    const Groupes groupes = GroupesDepuisNoms(noms);
    const CourbesPriveesGroupes c = CalculPriveesGroupes(d, groupes);
    for (int g = 1; g <= c.tailleMax; ++g) {
        std::vector<long double> somme(groupes.noms.size(), 0);
        for (std::size_t i = 1; i <= d.loci(); ++i) {
            std::vector<long double> absence(d.populations());
            for (std::size_t j = 1; j <= d.populations(); ++j) {
                const long double N = d.EffPop[j], x = d.Effectifs(i, j);
                long double a = 1;
                for (int k = 0; k < g; ++k)
                    a *= (N - x - k) / (N - k);
                absence[j - 1] = N - x < g ? 0 : a;
            }
            for (std::size_t s = 0; s < groupes.noms.size(); ++s) {
                long double dedans = 1, dehors = 1;
                for (std::size_t j = 0; j < absence.size(); ++j)
                    (groupes.groupeDe[j] == s ? dedans : dehors) *= absence[j];
                somme[s] += (1 - dedans) * dehors;
            }
        }
        for (std::size_t s = 0; s < groupes.noms.size(); ++s)
            EXPECT_NEAR(c.prive[s][static_cast<std::size_t>(g - 1)], static_cast<double>(somme[s]), 1e-12 * (1 + static_cast<double>(somme[s])))
                << groupes.noms[s] << " at g " << g;
    }
}

namespace {

// The permutation p by brute force: every labelling of the P populations by k groups, those with
// the observed sizes kept, the statistic computed from its definition.
double pParForceBrute(const std::vector<double>& v, const std::vector<std::size_t>& observe, std::size_t k, std::int64_t& nombre)
{
    const auto stat = [&](const std::vector<std::size_t>& e) {
        std::vector<long double> s(k, 0), m(k, 0);
        long double tout = 0;
        for (std::size_t j = 0; j < v.size(); ++j) {
            s[e[j]] += v[j];
            m[e[j]] += 1;
            tout += v[j];
        }
        if (k == 2)
            return std::fabs(s[0] / m[0] - s[1] / m[1]);
        long double t = 0;
        for (std::size_t g = 0; g < k; ++g)
            t += m[g] * (s[g] / m[g] - tout / v.size()) * (s[g] / m[g] - tout / v.size());
        return t;
    };
    std::vector<std::size_t> tailles(k, 0);
    for (const std::size_t g : observe)
        ++tailles[g];
    const long double T = stat(observe);
    std::int64_t auDela = 0;
    nombre = 0;
    std::vector<std::size_t> e(v.size(), 0);
    for (;;) {
        std::vector<std::size_t> t(k, 0);
        for (const std::size_t g : e)
            ++t[g];
        if (t == tailles) {
            ++nombre;
            if (stat(e) >= T * (1 - 1e-12L))
                ++auDela;
        }
        std::size_t j = 0;
        while (j < e.size() && ++e[j] == k)
            e[j++] = 0;
        if (j == e.size())
            break;
    }
    return static_cast<double>(auDela) / static_cast<double>(nombre);
}

} // namespace

TEST(Comparaisons, TestDeGroupesExactCommeLEnumerationDirecte)
{
    GenerateurAlea alea(11);
    const std::vector<std::vector<std::string>> plans = {
        {"A", "A", "B", "B", "B"},
        {"A", "B", "A", "B", "A", "B"},
        {"x", "y", "z", "x", "y", "z", "z"},
        {"A", "A", "A", "A", "B", "C", "C"},
        {"p", "q", "p", "q", "r", "s", "r", "s"},
    };
    for (const auto& plan : plans) {
        const Groupes groupes = GroupesDepuisNoms(plan);
        std::vector<std::vector<double>> valeurs(2, std::vector<double>(plan.size()));
        for (double& x : valeurs[0])
            x = 1 + static_cast<double>(alea.entierBorne(1000)) / 1000;
        for (double& x : valeurs[1]) // ties: two values only
            x = static_cast<double>(alea.entierBorne(2)) / 4;
        const std::vector<LigneTestGroupes> lignes = TestPermutation(valeurs, groupes);
        for (std::size_t f = 0; f < 2; ++f) {
            std::int64_t nombre = 0;
            const double p = pParForceBrute(valeurs[f], groupes.groupeDe, groupes.noms.size(), nombre);
            EXPECT_TRUE(lignes[f].exacte);
            EXPECT_EQ(lignes[f].permutations, nombre);
            EXPECT_NEAR(lignes[f].p, p, 1e-15) << plan.size() << " populations, figure " << f;
        }
    }
}

// The generator's first draws for the default seed, as written once from its definition: a
// platform whose integer arithmetic differed would give other sampled p-values.
TEST(Comparaisons, GenerateurFige)
{
    GenerateurAlea alea(1);
    const std::uint64_t attendu[] = {0xb3f2af6d0fc710c5ULL, 0x853b559647364ceaULL, 0x92f89756082a4514ULL,
                                     0x642e1c7bc266a3a7ULL, 0xb27a48e29a233673ULL};
    for (const std::uint64_t a : attendu)
        EXPECT_EQ(alea.suivant(), a);
    GenerateurAlea b(1);
    for (std::uint64_t n : {1ULL, 2ULL, 3ULL, 7ULL, 1ULL << 32, (1ULL << 32) + 1, (1ULL << 63) + 1})
        for (int k = 0; k < 100; ++k)
            EXPECT_LT(b.entierBorne(n), n);
    // Bounded draws: the high half of the top 32 bits times n, and beyond 2^32 the draw modulo n.
    GenerateurAlea c(1);
    EXPECT_EQ(c.entierBorne(1000), (0xb3f2af6dULL * 1000) >> 32);
    EXPECT_EQ(c.entierBorne((1ULL << 32) + 1), 0x853b559647364ceaULL % ((1ULL << 32) + 1));
}

// Sampled when the enumeration is refused: near the exact p (126 assignments), the same for the
// same seed on every platform, and its seed in the row.
TEST(Comparaisons, TestDeGroupesEchantillonne)
{
    const std::vector<std::string> plan = {"A", "A", "A", "B", "B", "B", "B", "A", "B", "A"};
    std::vector<std::vector<double>> valeurs = {{1.1, 1.3, 1.2, 1.5, 1.4, 1.6, 1.45, 1.25, 1.35, 1.15}};
    const Groupes groupes = GroupesDepuisNoms(plan);
    const LigneTestGroupes exacte = TestPermutation(valeurs, groupes).at(0);
    OptionsTestGroupes o;
    o.enumerationJusqua = 100;
    o.graine = 42;
    const LigneTestGroupes a = TestPermutation(valeurs, groupes, o).at(0);
    const LigneTestGroupes b = TestPermutation(valeurs, groupes, o).at(0);
    EXPECT_TRUE(exacte.exacte);
    EXPECT_FALSE(a.exacte);
    EXPECT_EQ(bits(a.p), bits(b.p));
    EXPECT_EQ(a.graine, 42u);
    EXPECT_EQ(a.permutations, 99999);
    EXPECT_NEAR(a.p, exacte.p, 0.001);
    // The draws of seed 42 on every platform: 797 of the 99,999 assignments reach T.
    EXPECT_EQ(a.p, 798.0 / 100000);
    EXPECT_EQ(a.pMin, 1.0 / 100000);
    // Other seeds, other draws (two counts may still meet by chance).
    bool autre = false;
    for (o.graine = 43; o.graine < 46; ++o.graine)
        autre = autre || TestPermutation(valeurs, groupes, o).at(0).p != a.p;
    EXPECT_TRUE(autre);
}

// Three populations against three: |T| cannot tell the groups apart, so the smallest p is 2/20.
TEST(Comparaisons, TroisContreTrois)
{
    DonneesAnalyse d;
    LectureDonneesTexte(d, comptesAleatoires(9, 50, 6), "counts.txt");
    const ResultatTestGroupes r = TesterGroupes(CalculTable(d), GroupesDepuisNoms({"A", "B", "A", "B", "A", "B"}));
    ASSERT_EQ(r.lignes.size(), 4u);
    EXPECT_EQ(r.lignes[0].permutations, 20);
    EXPECT_EQ(r.lignes[0].pMin, 0.1);
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0], "With groups of 3 and 3 populations, the smallest p the group test can give is 0.1: no "
                            "difference can reach the 0.05 level");
    const std::string csv = TexteCsvTestGroupes(r);
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1),
              "figure,group_a,group_b,groups,populations,mean_a,se_a,mean_b,se_b,statistic,p,min_p,permutations,method,seed\n");
    EXPECT_NE(csv.find("\nprivate,A,B,2,6,"), std::string::npos);
    EXPECT_NE(csv.find(",0.1,20,exact,\n"), std::string::npos);
}

namespace {

struct CasTable {
    const char* nom;
    const char* texte;
    bool parIndividu;
    std::int64_t ligne, colonne;
    const char* message;
};

} // namespace

// A bad group table is refused where the fault is: file, line, column and what is wrong.
TEST(Comparaisons, TablesDeGroupesRefusees)
{
    DonneesAnalyse d;
    LectureDonneesTexte(d, "2 3 2\n4 4 4\n1 2 3\n0 4 1\n", "data.txt"); // populations "1", "2", "3"
    const CasTable cas[] = {
        {"no group column", "population,site\n1,a\n", false, 1, 0,
         "Line 1 of groups.csv (group table): no column is headed group (the header names the columns: the population, its group)"},
        {"no population column", "name,group\n1,a\n", false, 1, 0,
         "Line 1 of groups.csv (group table): no column is headed pop or population (the header names the columns: the "
         "population, its group)"},
        {"empty group", "population,group\n1,A\n2,\n3,B\n", false, 3, 2,
         "Line 3, column 2 of groups.csv (group table): the group of \"2\" is empty"},
        {"empty population", "group\tpop\nA\t1\nB\t\n", false, 3, 2,
         "Line 3, column 2 of groups.csv (group table): the population is empty"},
        {"twice", "pop,group\n1,A\n2,B\n1,A\n", false, 4, 1,
         "Line 4, column 1 of groups.csv (group table): the population \"1\" is listed twice (first on line 2)"},
        {"two groups", "id,pop,group\nx,1,A\ny,2,B\nz,1,B\n", true, 4, 3,
         "Line 4, column 3 of groups.csv (population table): the population \"1\" is given two groups, \"A\" (line 2) and "
         "\"B\""},
        {"unknown population", "population,group\n1,A\n2,B\n7,B\n3,A\n", false, 4, 1,
         "Line 4, column 1 of groups.csv (group table): the population \"7\" is not in data.txt"},
        {"missing population", "population,group\n1,A\n3,B\n", false, 0, 0,
         "The population \"2\" of data.txt is not in the group table groups.csv: every population needs a group"},
        {"one group", "population,group\n1,A\n2,A\n3,A\n", false, 0, 0,
         "The group table groups.csv puts every population in one group, \"A\": the groups are compared, so two are needed "
         "at least"},
    };
    d.FichierEntree = "data.txt";
    for (const CasTable& c : cas) {
        const ETableGroupes e = attendreErreur<ETableGroupes>([&] {
            SourceOctets source(std::string_view(c.texte), "groups.csv");
            GroupesDesPopulations(LectureTableGroupes(source, c.parIndividu), d);
        });
        EXPECT_EQ(e.chemin(), "groups.csv") << c.nom;
        EXPECT_EQ(e.ligne(), c.ligne) << c.nom;
        EXPECT_EQ(e.colonne(), c.colonne) << c.nom;
        EXPECT_EQ(std::string(e.what()), c.message) << c.nom;
    }
    // A name in Windows-1252 meets the same name in UTF-8.
    DonneesAnalyse e;
    LectureEntreeTexte(e, "id,pop,L1,L2\na,\xc3\x89" "crins,1,0\nb,\xc3\x89" "crins,0,1\nc,Vanoise,1,1\nd,Vanoise,0,0\n", "m.csv");
    SourceOctets ecrins(std::string_view("population,group\n\xc9" "crins,Nord\nVanoise,Sud\n"), "groups.csv");
    EXPECT_EQ(GroupesDesPopulations(LectureTableGroupes(ecrins), e).noms, (std::vector<std::string>{"Nord", "Sud"}));

    // Accepted: a population table repeating its populations, a group of one noted.
    SourceOctets source(std::string_view("id,pop,group\nx,1,A\ny,2,A\nz,1,A\nw,3,B\n"), "groups.csv");
    const Groupes g = GroupesDesPopulations(LectureTableGroupes(source, true), d);
    EXPECT_EQ(g.groupeDe, (std::vector<std::size_t>{0, 0, 1}));
    ASSERT_EQ(g.notices.size(), 1u);
    EXPECT_EQ(g.notices[0], "The group \"B\" has a single population, \"3\": its standard error is undefined, and it "
                            "weighs on the group tests as one population");
}

// ---- Pairs and the populations' intervals ----------------------------------------------------

// Each row of the pairs against the statistics of its differences taken from the loci table's
// values (ValeursDesSlots) and the report's thresholds, Holm over the pairs of each figure.
TEST(Comparaisons, PairesCommeLeursDifferences)
{
    DonneesAnalyse d;
    // n = 3 of 60 to 100: one carrier gives a value of 1 + 3/N, between the two thresholds.
    LectureDonneesTexte(d, comptesAleatoires(21, 80, 5, 60, 100, 3, true), "counts.txt");
    const std::vector<LignePaire> lignes = ComparerPaires(d);
    ASSERT_EQ(lignes.size(), 30u);
    const std::vector<std::vector<double>> v = ValeursDesSlots(d);
    const Extended t = QuantileIntervalle(80);
    std::vector<double> p[3];
    for (const LignePaire& l : lignes) {
        std::vector<double> e;
        for (std::size_t i = 1; i <= d.loci(); ++i) {
            const double a = v[l.a][d.Effectifs.slot(i, l.a)], b = v[l.b][d.Effectifs.slot(i, l.b)];
            const double seuil = l.figure == Figure::plp5 ? 1.05 : 1.01;
            e.push_back(l.figure == Figure::pb ? a - b : static_cast<double>(a > seuil) - static_cast<double>(b > seuil));
        }
        const ResultatWilcoxon w = TestWilcoxon(e);
        const Moyenne m = MoyenneEtIntervalle(e, t);
        EXPECT_EQ(bits(l.test.p), bits(w.p));
        EXPECT_EQ(l.test.nonNuls, w.nonNuls);
        EXPECT_EQ(l.difference.moyenne, m.moyenne);
        EXPECT_NEAR(l.difference.erreurType, m.erreurType, 1e-15);
        EXPECT_NEAR(l.difference.intervalle.bas, m.intervalle.bas, 1e-15);
        p[static_cast<int>(l.figure)].push_back(l.test.p);
    }
    for (int f = 0; f < 3; ++f) {
        const std::vector<double> holm = AjustementHolm(p[f]);
        for (std::size_t q = 0; q < 10; ++q)
            EXPECT_EQ(lignes[static_cast<std::size_t>(f) * 10 + q].pHolm, holm[q]);
    }
}

// The table's rows, byte for byte, on a data set small enough to check by hand: 2 loci, n = 2,
// per-marker values 1.5 and 1 (counts 1 and 4 of 4), 1.666... and 1 (2 and 0 of 4), 1 and 1.5
// (0 and 3 of 4). Pair 1-2: one difference and a zero (normal, p = 1); 1-3: two tied (normal);
// 2-3: two distinct, V = 2 of a total 3 (exact, p = 2 x 2/4); plp5 and plp1: the indicators
// (1, 0), (1, 0), (0, 1), an all-zero pair giving p = 1 by itself.
TEST(Comparaisons, TexteDesPaires)
{
    DonneesAnalyse d;
    LectureDonneesTexte(d, "2 3 2\n4 4 4\n1 2 0\n4 0 3\n", "counts.txt");
    const std::string t = TexteCsvPaires(ComparerPaires(d));
    // R's t.test gives the same intervals within 1e-15 (its quantile is of the double nearest 0.975).
    EXPECT_EQ(t, "figure,population_a,name_a,population_b,name_b,loci,loci_nonzero,difference,se,low,high,p,p_holm,method\n"
                 "pb,1,1,2,2,2,1,-0.08333333333333337,0.08333333333333337,-1.1421837280145593,0.9755170613478925,1,1,normal\n"
                 "pb,1,1,3,3,2,2,0,0.5,-6.353102368087352,6.353102368087352,1,1,normal\n"
                 "pb,2,2,3,3,2,2,0.08333333333333337,0.5833333333333334,-7.3286194294352445,7.495286096101911,1,1,exact\n"
                 "plp5,1,1,2,2,2,0,0,0,0,0,1,1,none\n"
                 "plp5,1,1,3,3,2,2,0,1,-12.706204736174705,12.706204736174705,1,1,normal\n"
                 "plp5,2,2,3,3,2,2,0,1,-12.706204736174705,12.706204736174705,1,1,normal\n"
                 "plp1,1,1,2,2,2,0,0,0,0,0,1,1,none\n"
                 "plp1,1,1,3,3,2,2,0,1,-12.706204736174705,12.706204736174705,1,1,normal\n"
                 "plp1,2,2,3,3,2,2,0,1,-12.706204736174705,12.706204736174705,1,1,normal\n");
}

// pb_low and pb_high around the table's pb and pb_se; PLP5 and PLP1 as the mean of their 0/1
// indicators over the loci.
TEST(Comparaisons, IntervallesDesPopulations)
{
    DonneesAnalyse d;
    LectureDonneesTexte(d, comptesAleatoires(4, 120, 4), "counts.txt");
    const Courbes table = CalculTable(d);
    const std::vector<IntervallesPopulation> r = IntervallesDesPopulations(table, 120);
    const std::vector<std::vector<double>> v = ValeursDesSlots(d);
    const Extended t = QuantileIntervalle(120);
    for (std::size_t j = 1; j <= 4; ++j) {
        std::vector<double> pb, au5, au1;
        for (std::size_t i = 1; i <= 120; ++i) {
            const double x = v[j][d.Effectifs.slot(i, j)];
            pb.push_back(x);
            au5.push_back(x > 1.05 ? 1 : 0);
            au1.push_back(x > 1.01 ? 1 : 0);
        }
        const IntervallesPopulation& i = r[j - 1];
        const PointCourbe* p = PointAuRang(table, j - 1);
        EXPECT_EQ(i.pb.bas, IntervalleAutour(p->pb, p->pbErreurType, t).bas);
        EXPECT_NEAR(i.pb.haut, MoyenneEtIntervalle(pb, t).intervalle.haut, 1e-14);
        EXPECT_NEAR(i.plp5.bas, MoyenneEtIntervalle(au5, t).intervalle.bas, 1e-15);
        EXPECT_NEAR(i.plp1.haut, MoyenneEtIntervalle(au1, t).intervalle.haut, 1e-15);
        EXPECT_TRUE(i.plp1.defini);
    }
    EXPECT_FALSE(IntervallesDesPopulations(table, 1)[0].pb.defini);
}

// The three files are the texts, written whole; a file that cannot be written leaves nothing and
// says which.
TEST(Comparaisons, FichiersCsv)
{
    DossierTemporaire dossier;
    DonneesAnalyse d;
    LectureDonneesTexte(d, comptesAleatoires(6, 30, 4), "counts.txt");
    ecrireTout(dossier.chemin() / "groups.tsv", "population\tgroup\n1\tA\n2\tB\n3\tA\n4\tB\n");
    const Groupes g = LectureGroupes(utf8(dossier.chemin() / "groups.tsv"), d);
    const std::vector<LignePaire> paires = ComparerPaires(d);
    const ResultatTestGroupes test = TesterGroupes(CalculTable(d), g);
    const CourbesPriveesGroupes courbe = CalculPriveesGroupes(d, g);
    EcrireCsvPaires(paires, utf8(dossier.chemin() / "pairs.csv"));
    EcrireCsvTestGroupes(test, utf8(dossier.chemin() / "test.csv"));
    EcrireCsvCourbeGroupes(courbe, utf8(dossier.chemin() / "curve.csv"));
    EXPECT_EQ(lireTout(dossier.chemin() / "pairs.csv"), TexteCsvPaires(paires));
    EXPECT_EQ(lireTout(dossier.chemin() / "test.csv"), TexteCsvTestGroupes(test));
    EXPECT_EQ(lireTout(dossier.chemin() / "curve.csv"), TexteCsvCourbeGroupes(courbe));
    const std::string absent = utf8(dossier.chemin() / "none" / "pairs.csv");
    const EEntreeSortie e = attendreErreur<EEntreeSortie>([&] { EcrireCsvPaires(paires, absent); });
    EXPECT_EQ(e.chemin(), absent);
    EXPECT_FALSE(std::filesystem::exists(absent));
}
