// The descriptors of a Table 1: every figure against exact rational arithmetic (oracle_resume.py,
// Python's fractions and decimal) on random matrices with missing scores and edge loci, the figures
// at n against the rarefaction table's bits, the three texts byte for byte on a fixture with awkward
// names, the Markdown table read back, and the square root and logarithm of the extended format.

#include "Descripteurs.h"
#include "Elementaires.h"
#include "ExtendedLogiciel.h"
#include "FormatNombres.h"
#include "LectureMatrice.h"
#include "SortiesDuRun.h"
#include "TexteResume.h"
#include "aide.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <locale>
#include <random>

namespace {

const std::string Donnees = std::string(RAREMARK_DONNEES) + "/resume/";

// ---- Square root and logarithm ---------------------------------------------------------------------

struct CasElementaire {
    const char* argument;
    const char* racine;    // sqrt, 40 digits
    const char* logarithme; // ln, 40 digits
};

// Arguments exact in the extended format (0.70710678... and 1.41421356... are the extended values
// on either side of the logarithm's switch at sqrt(1/2) and sqrt(2)); sqrt and ln from Python's
// decimal module at 80 digits.
const CasElementaire CasElementaires[] = {
    {"2", "1.4142135623730950488016887242096980785697E+0", "6.9314718055994530941723212145817656807550E-1"},
    {"0.5", "7.0710678118654752440084436210484903928484E-1", "-6.9314718055994530941723212145817656807550E-1"},
    {"1", "1", "0"},
    {"1.000000000000000000108420217248550443400745280086994171142578125", "1.0000000000000000000542101086242752216989E+0",
     "1.0842021724855044339486780833288273360316E-19"},
    {"0.999999999068677425384521484375", "9.9999999953433871258384052488846245863572E-1",
     "-9.3132257504915938488846629610649891286688E-10"},
    {"0.375", "6.1237243569579452454932101867647284799149E-1", "-9.8082925301172623685645112745200399957901E-1"},
    {"10", "3.1622776601683793319988935444327185337196E+0", "2.3025850929940456840179914546843642076011E+0"},
    {"1024.5", "3.2007811546558443207407531847383684111110E+1", "6.9319599676789544453608582642744110906053E+0"},
    {"1.1830521861667747109727515975180265316521821839047721774031627016442078286329192E-271",
     "3.4395525670743494409169743815425162903401E-136", "-6.2383246250395077847550890931235891126795E+2"},
    {"1.5780407704645120521722969648640385996651019408469521578494842709206196462891242E+211",
     "3.9724561299837057510466080522947689395966E+105", "4.8630163868062982628345773025764612335750E+2"},
    {"7.0710678118654752438189403651591646848828531801700592041015625E-1", "8.4089641525371454301985754522222652326659E-1",
     "-3.4657359027997265473541586818834263541253E-1"},
    {"1.414213562373095048872208290280383380377315916121006011962890625", "1.1892071150027210667471497957175192884744E+0",
     "3.4657359027997265475848092410400263673403E-1"},
};

double relatif(Extended a, Extended exact)
{
    if (exact == Extended(0))
        return a.absolu().arrondi();
    return ((a - exact) / exact).absolu().arrondi();
}

TEST(Elementaires, ValeursConnues)
{
    for (const CasElementaire& c : CasElementaires) {
        SCOPED_TRACE(c.argument);
        const Extended v = Extended::depuisDecimal(c.argument);
        // Within a few units of 2^-64 (5.4e-20).
        EXPECT_LE(relatif(Racine(v), Extended::depuisDecimal(c.racine)), 2e-19);
        EXPECT_LE(relatif(Logarithme(v), Extended::depuisDecimal(c.logarithme)), 2e-19);
    }
}

// A value of either implementation as two doubles: its rounding and the exact rest.
template <typename E>
std::pair<double, double> enDoubles(E v)
{
    const double haut = v.arrondi();
    return {haut, (v - E(haut)).arrondi()};
}

TEST(Elementaires, MemesBitsDansLesDeuxImplementations)
{
    std::mt19937_64 alea(20261216);
    for (int k = 0; k < 200000; ++k) {
        const double d = std::ldexp(static_cast<double>(alea() >> 11) * 0x1p-53 + 0.5, static_cast<int>(alea() % 400) - 200);
        const double r = static_cast<double>(alea() >> 40) * 0x1p-50; // bits beyond the double's
        const Extended e = Extended(d) * (Extended(1) + Extended(r));
        const ExtendedLogiciel l = ExtendedLogiciel(d) * (ExtendedLogiciel(1) + ExtendedLogiciel(r));
        ASSERT_EQ(enDoubles(e), enDoubles(l)) << "operand " << d;
        ASSERT_EQ(enDoubles(Racine(e)), enDoubles(Racine(l))) << "sqrt of " << d;
        ASSERT_EQ(enDoubles(Logarithme(e)), enDoubles(Logarithme(l))) << "ln of " << d;
#if !RAREMARK_EXTENDED_LOGICIEL
        // Against the C library's long double functions (accurate on x86 glibc, not the same bits
        // everywhere): within a few units of 2^-64.
        const long double x = static_cast<long double>(enDoubles(e).first) + enDoubles(e).second;
        ASSERT_LE(std::fabs(static_cast<long double>(enDoubles(Racine(e)).first) + enDoubles(Racine(e)).second - sqrtl(x)) /
                      sqrtl(x),
                  3e-19L);
        const long double ln = logl(x);
        ASSERT_LE(std::fabs(static_cast<long double>(enDoubles(Logarithme(e)).first) + enDoubles(Logarithme(e)).second - ln),
                  3e-19L * std::max(std::fabs(ln), 1e-300L))
            << "ln of " << d;
#endif
    }
}

// ---- Against exact arithmetic ----------------------------------------------------------------------

std::string nombreCourt(double v)
{
    char t[32];
    const auto r = std::to_chars(t, t + sizeof t, v);
    return std::string(t, r.ptr);
}

// The oracle's input: "P L n", the sizes, then per locus the (x, m) of every population.
std::string comptesOracle(const DecompteMatrice& m, std::int32_t n)
{
    std::string t = std::to_string(m.populations()) + " " + std::to_string(m.loci()) + " " + std::to_string(n) + "\n";
    for (const std::int32_t N : m.individus)
        t += std::to_string(N) + " ";
    t += "\n";
    for (std::size_t i = 0; i < m.loci(); ++i) {
        for (std::size_t j = 0; j < m.populations(); ++j)
            t += std::to_string(m.presents[j][i]) + " " + std::to_string(m.manquants[j].empty() ? 0 : m.manquants[j][i]) + " ";
        t += "\n";
    }
    return t;
}

std::string comptesOracle(const DonneesAnalyse& d)
{
    std::string t = std::to_string(d.NbPop) + " " + std::to_string(d.NbLoci) + " " + std::to_string(d.Rarefaction) + "\n";
    for (std::size_t j = 1; j <= d.populations(); ++j)
        t += nombreCourt(d.EffPop[j]) + " ";
    t += "\n";
    for (std::size_t i = 1; i <= d.loci(); ++i) {
        for (std::size_t j = 1; j <= d.populations(); ++j)
            t += std::to_string(d.Effectifs(i, j)) + " " + std::to_string(d.Effectifs.manquants(i, j)) + " ";
        t += "\n";
    }
    return t;
}

// Runs the oracle on the counts and the CSV text; its report when it finds a difference.
void verifierParLOracle(const std::string& comptes, const std::string& csv, const std::string& cas)
{
    if (std::string(RAREMARK_LANCEUR) != "" || !std::filesystem::exists("/usr/bin/python3"))
        GTEST_SKIP() << "no /usr/bin/python3 to run the oracle";
    DossierTemporaire dossier;
    ecrireTout(dossier / "comptes.txt", comptes);
    ecrireTout(dossier / "resume.csv", csv);
    const Execution e = executerProgramme("/usr/bin/python3", {std::string(RAREMARK_DONNEES) + "/../oracle_resume.py",
                                                               utf8(dossier / "comptes.txt"), utf8(dossier / "resume.csv")},
                                          dossier);
    EXPECT_EQ(e.statut, 0) << cas << "\n" << e.sortie << e.erreurs << "\ncounts:\n" << comptes << "\nCSV:\n" << csv;
    if (std::getenv("RAREMARK_RESUME_PRECISION"))
        std::printf("%s\n%s", cas.c_str(), e.sortie.c_str());
}

// A random matrix: P populations of 1 .. plusGrandN individuals (some of 1 and 2), counts drawn
// so that the edges come often (x = 0, x = N, n0 = 1 .. 4), missing scores in some populations.
DecompteMatrice matriceAleatoire(std::mt19937_64& alea, int plusGrandN)
{
    const auto tirer = [&alea](int a, int b) { return a + static_cast<int>(alea() % static_cast<std::uint64_t>(b - a + 1)); };
    DecompteMatrice m;
    m.fichier = "random.csv";
    const int P = tirer(2, 4), L = tirer(1, 40);
    for (int i = 0; i < L; ++i)
        m.nomsLoci.push_back("L" + std::to_string(i + 1));
    for (int j = 0; j < P; ++j) {
        m.nomsPop.push_back("p" + std::to_string(j + 1));
        const int N = tirer(0, 5) == 0 ? tirer(1, 2) : tirer(1, plusGrandN);
        m.individus.push_back(N);
        m.presents.emplace_back(static_cast<std::size_t>(L), 0);
        const bool manque = tirer(0, 1) == 1;
        m.manquants.emplace_back(manque ? static_cast<std::size_t>(L) : 0, 0);
        for (int i = 0; i < L; ++i) {
            // The first locus is scored everywhere, so that some locus is kept at every n.
            const int mi = manque && i > 0 ? (tirer(0, 3) == 0 ? tirer(0, N) : 0) : 0;
            const int Ni = N - mi;
            int x = 0;
            switch (tirer(0, 5)) {
            case 0: x = 0; break;
            case 1: x = Ni; break;
            case 2: x = std::max(0, Ni - tirer(1, 4)); break;
            default: x = tirer(0, Ni);
            }
            m.presents[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = x;
            if (manque)
                m.manquants[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = mi;
            m.nbManquants += mi;
        }
    }
    return m;
}

struct CasAleatoire {
    const char* nom;
    int essais;
    int plusGrandN;
};

TEST(Descripteurs, ExactsSurDesMatricesAleatoires)
{
    const CasAleatoire cas[] = {{"small samples", 12, 6}, {"larger samples", 8, 40}};
    std::mt19937_64 alea(20261216);
    for (const CasAleatoire& c : cas)
        for (int essai = 0; essai < c.essais; ++essai) {
            const DecompteMatrice m = matriceAleatoire(alea, c.plusGrandN);
            const std::int32_t n = 1 + static_cast<std::int32_t>(alea() % static_cast<std::uint64_t>(m.plusPetitePopulation()));
            DonneesAnalyse aN;
            DonneesDeMatrice(m, n, aN);
            const Courbes table = CalculTable(aN);
            const Descripteurs r = ResumeDescripteurs(m, aN, table);
            const std::string nom = std::string(c.nom) + ", trial " + std::to_string(essai);
            verifierParLOracle(comptesOracle(m, n), TexteResume(r, FormatResume::Csv), nom);

            // The figures at n are the table's, bit for bit, population by population.
            for (std::size_t j = 0; j < m.populations(); ++j) {
                const PointCourbe* p = PointAuRang(table, j);
                ASSERT_TRUE(p);
                const LigneDescripteurs& l = r.lignes[j];
                EXPECT_EQ(bits(*l.pb), bits(p->pb)) << nom;
                EXPECT_EQ(l.pbErreur.has_value(), p->ecartTypeDefini) << nom;
                if (l.pbErreur) {
                    EXPECT_EQ(bits(*l.pbErreur), bits(p->pbErreurType)) << nom;
                }
                EXPECT_EQ(bits(*l.plp5), bits(p->plp5)) << nom;
                EXPECT_EQ(bits(*l.plp1), bits(p->plp1)) << nom;
                EXPECT_EQ(bits(*l.priveAuN), bits(p->prive)) << nom;
            }
        }
}

TEST(Descripteurs, ExactsSurUnFichierDeComptes)
{
    // Large samples: Zhivotovsky's products of up to 300 factors, Lynch & Milligan's on most loci.
    std::mt19937_64 alea(7);
    std::string t = "60 3 37\n200 300 251\n";
    for (int i = 0; i < 60; ++i)
        for (const int N : {200, 300, 251})
            t += std::to_string(i == 0 ? 0 : i == 1 ? N : static_cast<int>(alea() % static_cast<std::uint64_t>(N + 1))) +
                 (N == 251 ? "\n" : " ");
    DonneesAnalyse d;
    LectureDonneesTexte(d, t, "counts.txt");
    const Descripteurs r = ResumeDescripteurs(d);
    verifierParLOracle(comptesOracle(d), TexteResume(r, FormatResume::Csv), "counts file");
}

// Values worked by hand, one population of one or two loci (Zhivotovsky's q and E(q^2) from the
// beta functions: B(a, 2) = 1 / (a (a + 1))).
struct CasCalcule {
    const char* comptes;
    std::optional<double> LigneDescripteurs::*figure;
    double attendu;
};

const CasCalcule CasCalcules[] = {
    // N = 2, x = 1: I = ln 2; q = 5/8, E(q^2) = 3/7, h = 15/32 + 2 (3/7 - 25/64) = 61/112.
    {"1 1 1\n2\n1\n", &LigneDescripteurs::shannon, 0.6931471805599453},
    {"1 1 1\n2\n1\n", &LigneDescripteurs::hjBayes, 0.5446428571428571},
    // N = 2.5 (a counts file may give fractional sizes), x = 1: p = 0.4; q = B(2.5, 2) / B(2, 2) =
    // 24/35, E(q^2) = B(3, 2) / B(2, 2) = 1/2, h = 601/1225.
    {"1 1 1\n2.5\n1\n", &LigneDescripteurs::shannon, 0.6730116670092564},
    {"1 1 1\n2.5\n1\n", &LigneDescripteurs::hjBayes, 0.4906122448979592},
    // N = 2.5, x = 1, n = 2: as in the report, no subsample of 2 is without the band once N - x < 2.
    {"1 1 2\n2.5\n1\n", &LigneDescripteurs::bandesAuN, 1.0},
    // N = 5, x = 1, n0 = 4: Lynch & Milligan's q = sqrt(0.8) / (1 - 1/160), Var(q) = 1/100.
    {"1 1 1\n5\n1\n", &LigneDescripteurs::hjLM, 0.19991596369114037},
    // x and N - x give the same index, to the last bit: no spread.
    {"2 1 1\n7\n2\n5\n", &LigneDescripteurs::shannonErreur, 0.0},
};

TEST(Descripteurs, ValeursCalculeesALaMain)
{
    for (const CasCalcule& c : CasCalcules) {
        SCOPED_TRACE(c.comptes);
        DonneesAnalyse d;
        LectureDonneesTexte(d, c.comptes, "counts.txt");
        const std::optional<double> v = ResumeDescripteurs(d).lignes[0].*c.figure;
        ASSERT_TRUE(v);
        if (c.attendu == 0.0)
            EXPECT_EQ(*v, 0.0);
        else
            EXPECT_LE(std::fabs(*v - c.attendu) / c.attendu, 1e-15) << *v;
    }
}

// The pooled row's figures at n are those of the rarefaction table of a counts file holding the
// pooled counts (computed apart, along the counts of each N rather than n factors per count: within
// a few units of the last place).
TEST(Descripteurs, LaLigneRegroupeeEstCelleDesComptesRegroupes)
{
    const std::string comptes = "4 3 2\n3 4 5\n0 1 2\n3 4 5\n1 0 0\n2 2 3\n";
    DonneesAnalyse d;
    LectureDonneesTexte(d, comptes, "counts.txt");
    const Descripteurs r = ResumeDescripteurs(d);
    DonneesAnalyse tous;
    LectureDonneesTexte(tous, "4 1 2\n12\n3\n12\n1\n7\n", "pooled.txt");
    const Courbes table = CalculTable(tous);
    const PointCourbe& p = table.points[0][0];
    const LigneDescripteurs& l = r.lignes.back();
    EXPECT_EQ(l.nom, "All");
    EXPECT_EQ(l.individus, 12.0);
    EXPECT_NEAR(*l.pb, p.pb, 4e-16 * p.pb);
    EXPECT_NEAR(*l.pbErreur, p.pbErreurType, 4e-16 * p.pbErreurType);
    EXPECT_NEAR(*l.bandesAuN, p.prive, 4e-16 * p.prive); // one population: its bands are its own
    EXPECT_EQ(*l.plp5, p.plp5);
    EXPECT_EQ(*l.plp1, p.plp1);
    EXPECT_FALSE(l.bandesPrivees);
    EXPECT_FALSE(l.priveAuN);
}

TEST(Descripteurs, UnDonneesAnalyseSansSesLociLaissesEstRefuse)
{
    const std::optional<DecompteMatrice> m = LectureDecompte(Donnees + "matrice.csv");
    ASSERT_TRUE(m);
    DonneesAnalyse aN;
    DonneesDeMatrice(*m, 0, aN);
    const EDonneesRefusees e = attendreErreur<EDonneesRefusees>([&] { ResumeDescripteurs(aN); });
    EXPECT_NE(std::string(e.what()).find("but 1 locus was left out"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("left out at n = 2"), std::string::npos) << e.what();
}

// ---- The texts -------------------------------------------------------------------------------------

Descripteurs resumeDuFixture() { return ResumeDescripteursDuFichier(Donnees + "matrice.csv"); }

TEST(Descripteurs, DuFichierQuelQueSoitSonFormat)
{
    // A matrix: through its tallies, as the text of the fixture's golden CSV says.
    const std::optional<DecompteMatrice> m = LectureDecompte(Donnees + "matrice.csv");
    DonneesAnalyse aN;
    DonneesDeMatrice(*m, 0, aN);
    EXPECT_EQ(TexteResume(ResumeDescripteurs(*m, aN), FormatResume::Csv), TexteResume(resumeDuFixture(), FormatResume::Csv));
    // A counts file, as read.
    DonneesAnalyse d;
    LectureDonnees(d, std::string(RAREMARK_DONNEES) + "/comptes.txt");
    EXPECT_EQ(TexteResume(ResumeDescripteurs(d), FormatResume::Csv),
              TexteResume(ResumeDescripteursDuFichier(std::string(RAREMARK_DONNEES) + "/comptes.txt"), FormatResume::Csv));
}

struct CasTexte {
    FormatResume format;
    const char* attendu;
};

TEST(TexteResume, OctetPourOctet)
{
    const Descripteurs r = resumeDuFixture();
    for (const CasTexte& c : {CasTexte{FormatResume::Csv, "attendu.csv"}, CasTexte{FormatResume::Markdown, "attendu.md"},
                              CasTexte{FormatResume::Latex, "attendu.tex"}}) {
        const std::string texte = TexteResume(r, c.format);
        if (std::getenv("RAREMARK_REECRIRE_ATTENDUS"))
            ecrireTout(Donnees + c.attendu, texte);
        EXPECT_EQ(texte, lireTout(Donnees + c.attendu)) << c.attendu;

        // The file holds the same bytes, written alone or as one output of a run.
        DossierTemporaire dossier;
        EcrireResume(r, c.format, utf8(dossier / "t"));
        EXPECT_EQ(lireTout(dossier / "t"), texte);
        EcrireSortiesDuRun({}, {{"--summary", utf8(dossier / "u"), [&](FichierRemplacant& f) { EcrireResume(r, c.format, f); }}}, {});
        EXPECT_EQ(lireTout(dossier / "u"), texte);
    }
    EXPECT_EQ(attendreErreur<EIntervalle>([&] { TexteResume(r, FormatResume::Latex, 16); }).what(),
              std::string("The number of decimals 16 must be from 0 to 15"));
}

TEST(TexteResume, LaLocaleNyChangeRien)
{
    const Descripteurs r = resumeDuFixture();
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    std::locale::global(std::locale("de_DE.UTF-8"));
    const std::string csv = TexteResume(r, FormatResume::Csv), latex = TexteResume(r, FormatResume::Latex);
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(csv, lireTout(Donnees + "attendu.csv"));
    EXPECT_EQ(latex, lireTout(Donnees + "attendu.tex"));
}

// The cells of a Markdown table: split at the pipes that no backslash escapes, each trimmed and
// its backslash escapes undone.
std::vector<std::string> cellulesMarkdown(const std::string& ligne)
{
    std::vector<std::string> cellules;
    std::string c;
    for (std::size_t k = 1; k < ligne.size(); ++k) {
        if (ligne[k] == '\\' && k + 1 < ligne.size()) {
            c += ligne[++k];
        } else if (ligne[k] == '|') {
            cellules.push_back(c.substr(1, c.size() - 2)); // the blank on each side
            c.clear();
        } else {
            c += ligne[k];
        }
    }
    return cellules;
}

TEST(TexteResume, LeTableauMarkdownSeRelit)
{
    const Descripteurs r = resumeDuFixture();
    std::istringstream texte(TexteResume(r, FormatResume::Markdown, 4));
    std::vector<std::vector<std::string>> lignes;
    for (std::string ligne; std::getline(texte, ligne);)
        if (!ligne.empty() && ligne[0] == '|')
            lignes.push_back(cellulesMarkdown(ligne));
    ASSERT_EQ(lignes.size(), r.lignes.size() + 2); // the titles and the alignment row
    for (std::size_t k = 0; k < r.lignes.size(); ++k) {
        const std::vector<std::string>& cellules = lignes[k + 2];
        const LigneDescripteurs& l = r.lignes[k];
        ASSERT_EQ(cellules.size(), 11u);
        EXPECT_EQ(cellules[0], l.nom);
        EXPECT_EQ(cellules[1], nombreCourt(l.individus));
        EXPECT_EQ(cellules[2], std::to_string(l.bandes));
        EXPECT_EQ(cellules[3], l.bandesPrivees ? std::to_string(*l.bandesPrivees) : "—");
        EXPECT_EQ(cellules[9], l.hjLM ? FormatReel(Extended(*l.hjLM), 0, 4) : "—");
        EXPECT_EQ(cellules[10], FormatReel(Extended(*l.shannon), 0, 4) + " ± " + FormatReel(Extended(*l.shannonErreur), 0, 4));
    }
}

} // namespace
