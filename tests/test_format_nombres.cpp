// The report's number formats: fixed widths, two-stage rounding, whatever the locale.

#include "FormatNombres.h"
#include "LectureDonnees.h"
#include "aide.h"

#include <clocale>
#include <cmath>
#include <random>
#include <vector>

namespace {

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
        // A marker's value is the extended sum of two doubles, formatted as it stands: here
        // 1.0625 - 2^-56, which rounded to a double first would be 1.0625 and print 1.063.
        {Extended(1) + (Extended(0.0625) - Extended(0x1p-56)), 2, 3, "1.062"},
        // Ties in the first stage go to the even integer: 19 digits scaled by 10^-1 end in .5.
        {Extended(std::int64_t{1234567890123456785}), 2, 0, "1234567890123456780"},
        {Extended(std::int64_t{1234567890123456795}), 2, 0, "1234567890123456800"},
    };
    for (const CasReel& c : cas)
        EXPECT_EQ(FormatReel(Extended(c.valeur), c.largeur, c.decimales), c.attendu)
            << c.valeur.arrondi() << " width " << c.largeur << " decimals " << c.decimales;
}

TEST(Format, RaccourciEtDeuxEtapesDonnentLeMemeTexte)
{
    // Values of every magnitude the report shows, drawn at random, and values built at and next to
    // each rounding boundary: the shortcut taken for values far from a boundary must give the text
    // of the full two-stage rounding for all of them.
    struct Cas {
        Extended valeur;
        int decimales;
    };
    std::vector<Cas> cas;
    std::mt19937_64 alea(20);
    std::uniform_real_distribution<double> unite(0.0, 1.0);
    for (int k = 0; k < 20000; ++k) {
        const double u = unite(alea);
        cas.push_back({2 * u, 3});                                                     // Pb[n], fractions, markers
        cas.push_back({Extended(2 * u) + Extended(unite(alea)), 3});                   // extended sums of two doubles
        cas.push_back({std::floor(u * 1e6), 0});                                       // sample sizes
        cas.push_back({std::floor(u * 2e4) / 2, 0});                                   // half individuals
        cas.push_back({u * 1e6, static_cast<int>(alea() % 4)});                        // reals of a few digits
        cas.push_back({std::pow(10.0, 17 * u), static_cast<int>(alea() % 15)});        // up to 10^17
        cas.push_back({std::pow(10.0, -20 * u), static_cast<int>(alea() % 15)});       // down to 10^-20
        cas.push_back({-std::pow(10.0, 30 * u - 10), static_cast<int>(alea() % 18)});  // negative, 10^-10 .. 10^20
    }
    // The doubles nearest m.xx..x5 (the half of the last digit kept), their neighbours, and the
    // extended values one unit in the last place from them: 0.0625, 0.0375, 0.1235, 2.5 ...
    for (int d = 0; d <= 15; ++d)
        for (double m : {0.0, 1.0, 2.0, 3.0, 7.0, 12.0, 37.0, 62.0, 123.0, 999.0, 1234.0, 99999.0, 1e6 + 3, 1e9 + 7}) {
            const double moitie = (m + 0.5) / std::pow(10.0, d);
            for (double v : {moitie, std::nextafter(moitie, 0.0), std::nextafter(moitie, 10.0 * moitie)}) {
                cas.push_back({v, d});
                cas.push_back({Extended(v) + Extended(v) * Extended(0x1p-63), d});
                cas.push_back({Extended(v) - Extended(v) * Extended(0x1p-63), d});
            }
        }
    for (double v : {0.0625, 0.0375, 0.1235, 1.0005, 2.5, 15.5, 16.5, 0.0, -0.0, 1e15 + 0.5, 9.9995, 0.9995})
        for (int d = 0; d <= 4; ++d)
            cas.push_back({v, d});

    std::size_t differences = 0;
    for (const Cas& c : cas) {
        for (int largeur : {1, 8}) {
            std::string rapide, complet;
            AjouterReel(rapide, c.valeur, largeur, c.decimales);
            AjouterReelEnDeuxEtapes(complet, c.valeur, largeur, c.decimales);
            if (rapide != complet && ++differences <= 10)
                ADD_FAILURE() << rapide << " instead of " << complet << " for " << c.valeur.arrondi() << " with "
                              << c.decimales << " decimals";
        }
    }
    EXPECT_EQ(differences, 0u);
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

} // namespace
