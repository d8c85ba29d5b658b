// The report: number formats, exact bytes of whole reports, and appending to the output file.

#include "EcritureResultats.h"
#include "LectureDonnees.h"
#include "Rarefaction.h"
#include "aide.h"

#include <clocale>
#include <csignal>
#include <sys/resource.h>

namespace {

// ---- Number formats ---------------------------------------------------------------------------

double additionsRepetees(int fois, int L)
{
    double v = 0;
    for (int k = 0; k < fois; ++k)
        v = (Extended(v) + Extended(1) / Extended(L)).arrondi();
    return v;
}

struct CasReel {
    Extended valeur;
    int largeur, decimales;
    const char* attendu;
};

TEST(Format, Reels)
{
    const CasReel cas[] = {
        {0.0625, 1, 3, "0.063"},
        {0.0375, 1, 3, "0.038"}, // the double nearest 0.0375 lies just below it
        {0.1235, 1, 3, "0.124"}, // just below too: rounded at the 17th decimal first, then cut
        {1.0005, 1, 3, "1.000"}, // further below: stays below the half
        {2.5, 2, 0, " 3"},
        {0.5, 1, 0, "1"},
        {additionsRepetees(3, 80), 1, 3, "0.038"},
        {additionsRepetees(3, 400), 1, 3, "0.008"},
        {additionsRepetees(9, 400), 1, 3, "0.023"},
        {additionsRepetees(11, 400), 1, 3, "0.028"},
        {9, 2, 0, " 9"},
        {100, 2, 0, "100"},
        {1.25, 2, 3, "1.250"},
        {0, 2, 3, "0.000"},
        {-0.0, 2, 3, "-0.000"},
        {-0.4, 2, 0, "-0"},
        {-1.5, 8, 1, "    -1.5"},
        {9.9996, 1, 3, "10.000"},
        {15.5, 2, 0, "16"},
        {16, 2, 0, "16"},
        {12345.6789, 2, 2, "12345.68"},
        {1e20, 2, 0, "100000000000000000000"},
        {123456789012345678901234.0, 2, 0, "123456789012345686000000"}, // the double ...685803008, at 18 digits
        {Extended(1) + Extended(0x1p-63), 2, 3, "1.000"}, // extended sums are formatted as they stand
        {Extended(2) - Extended(0x1p-63), 2, 3, "2.000"},
    };
    for (const CasReel& c : cas)
        EXPECT_EQ(FormatReel(Extended(c.valeur), c.largeur, c.decimales), c.attendu)
            << c.valeur.arrondi() << " width " << c.largeur << " decimals " << c.decimales;
}

TEST(Format, Entiers)
{
    EXPECT_EQ(FormatEntier(9, 2), " 9");
    EXPECT_EQ(FormatEntier(100, 2), "100");
    EXPECT_EQ(FormatEntier(0, 3), "  0");
    EXPECT_EQ(FormatEntier(-5, 3), " -5");
    EXPECT_EQ(FormatEntier(-2147483648LL, 1), "-2147483648");
}

TEST(Format, IndependantDeLaLocale)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    EXPECT_EQ(FormatReel(Extended(1.25), 2, 3), "1.250");
    DonneesAnalyse d;
    LectureDonneesTexte(d, "0 1 1\n12.5\n", "test");
    EXPECT_EQ(d.EffPop[1], 12.5);
    std::setlocale(LC_ALL, "C");
}

// ---- Whole reports ----------------------------------------------------------------------------

std::string rapport(const std::string& donnees)
{
    DonneesAnalyse d;
    LectureDonneesTexte(d, donnees, "test");
    d.creerResultats();
    CalculRarefaction(d);
    CalculPolymorphisme(d);
    return TexteRapport(d);
}

const std::string EnTete = "\t    RESULTS OF THE ANALYSIS OF DIVERSITY\r\r\n\r\n";

TEST(Rapport, ExempleTraite)
{
    EXPECT_EQ(rapport(ExempleTraite), RapportExempleTraite);
}

TEST(Rapport, SansLociOuSansPopulation)
{
    // Without loci, the column heads and population lines run together on one line.
    EXPECT_EQ(rapport("0 2 5\n10 12.5\n"),
              EnTete +
                  "  Nb loci=  0  Nb Pop=   2\r\n"
                  "Results per population\r\n"
                  "Rarefaction to:  5\r\n"
                  "\r\n"
                  " Pop   Eff_Pop  Pb[  5]    PLP5%    PLP1%   "
                  "  1     10      0.000     0.000    0.000   "
                  "  2     13      0.000     0.000    0.000   \r\n");
    EXPECT_EQ(rapport("3 0 2\n"),
              EnTete +
                  "  Nb loci=  3  Nb Pop=   0\r\n"
                  "Results per population\r\n"
                  "Rarefaction to:  2\r\n"
                  "\r\n"
                  " Pop   Eff_Pop  Pb[  2]    PLP5%    PLP1%     Mrk 1  Mrk 2  Mrk 3\r\n"
                  "\r\n");
    EXPECT_EQ(rapport("-1 -1 0\n"),
              EnTete +
                  "  Nb loci= -1  Nb Pop=  -1\r\n"
                  "Results per population\r\n"
                  "Rarefaction to:  0\r\n"
                  "\r\n"
                  " Pop   Eff_Pop  Pb[  0]    PLP5%    PLP1%   \r\n");
}

TEST(Rapport, CentiemeLocusEtCentiemePopulation)
{
    std::string donnees = "100 100 1\n";
    for (int j = 1; j <= 100; ++j)
        donnees += "5 ";
    donnees += "\n";
    for (int i = 1; i <= 100; ++i) {
        for (int j = 1; j <= 100; ++j)
            donnees += "2 ";
        donnees += "\n";
    }
    const std::string r = rapport(donnees);
    EXPECT_NE(r.find("  Mrk99  Mrk100\r\n"), std::string::npos);
    EXPECT_NE(r.find("\r\n 99      5      1.000     0.000    0.000     1.000"), std::string::npos);
    EXPECT_NE(r.find("\r\n 100      5      1.000     0.000    0.000     1.000"), std::string::npos);
    EXPECT_EQ(r.substr(r.size() - 11), "  1.000\r\n\r\n");
}

// ---- Appending to the output file -------------------------------------------------------------

class Ecriture : public ::testing::Test {
protected:
    void SetUp() override
    {
        LectureDonneesTexte(d, ExempleTraite, "test");
        d.creerResultats();
        CalculRarefaction(d);
        CalculPolymorphisme(d);
    }
    DossierTemporaire dossier;
    DonneesAnalyse d;
};

TEST_F(Ecriture, AjouteApresLeDernierOctet)
{
    const auto chemin = dossier / "out.txt";
    EcritureResultats(d, chemin.string()); // created
    EcritureResultats(d, chemin.string()); // appended
    EXPECT_EQ(lireTout(chemin), TexteRapport(d) + TexteRapport(d));

    const auto sansFin = dossier / "notes.txt";
    ecrireTout(sansFin, "my notes, no line end");
    EcritureResultats(d, sansFin.string());
    EXPECT_EQ(lireTout(sansFin), "my notes, no line end" + TexteRapport(d));
}

TEST_F(Ecriture, CheminInutilisable)
{
    const auto dansUnDossierManquant = dossier / "missing" / "out.txt";
    const auto e = attendreErreur<EEntreeSortie>([&] { EcritureResultats(d, dansUnDossierManquant.string()); });
    EXPECT_EQ(e.code(), ENOENT);
    EXPECT_EQ(e.chemin(), dansUnDossierManquant.string());
    EXPECT_FALSE(std::filesystem::exists(dansUnDossierManquant));

    const auto unDossier = attendreErreur<EEntreeSortie>([&] { EcritureResultats(d, dossier.chemin().string()); });
    EXPECT_EQ(unDossier.code(), EISDIR);
    EXPECT_EQ(std::string(unDossier.what()), "Cannot open the output file " + dossier.chemin().string() + ": Is a directory");
}

TEST_F(Ecriture, PeripheriquePlein)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    const auto e = attendreErreur<EEntreeSortie>([&] { EcritureResultats(d, "/dev/full"); });
    EXPECT_EQ(e.code(), ENOSPC);
    EXPECT_EQ(std::string(e.what()), "Cannot write the report to /dev/full: No space left on device");
}

TEST_F(Ecriture, UnEchecEnCoursDEcritureLaisseLeFichierIntact)
{
    // A report of a few megabytes, and a file size limit that stops it part-way through.
    DonneesAnalyse grand;
    std::string donnees = "20000 20 2\n";
    for (int j = 0; j < 20; ++j)
        donnees += "10 ";
    donnees += "\n";
    for (int i = 0; i < 20000; ++i) {
        for (int j = 0; j < 20; ++j)
            donnees += std::to_string((i + j) % 11) + " ";
        donnees += "\n";
    }
    LectureDonneesTexte(grand, donnees, "test");
    grand.creerResultats();
    CalculRarefaction(grand);
    CalculPolymorphisme(grand);

    const auto chemin = dossier / "results.txt";
    const std::string avant = "earlier report\r\n";
    ecrireTout(chemin, avant);

    rlimit ancienne{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &ancienne), 0);
    rlimit limite = ancienne;
    limite.rlim_cur = 1500000; // the report is about 2.8 MB
    const auto signalAvant = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    std::string message;
    int code = 0;
    try {
        EcritureResultats(grand, chemin.string());
    } catch (const EEntreeSortie& e) {
        message = e.what();
        code = e.code();
    }
    setrlimit(RLIMIT_FSIZE, &ancienne);
    std::signal(SIGXFSZ, signalAvant);

    EXPECT_EQ(code, EFBIG);
    EXPECT_EQ(message, "Cannot write the report to " + chemin.string() +
                           ": File too large; the file was left as it was before the run");
    EXPECT_EQ(lireTout(chemin), avant);
}

} // namespace
