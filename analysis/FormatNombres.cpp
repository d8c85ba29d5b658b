#include "FormatNombres.h"

#include <array>
#include <charconv>

namespace {

constexpr int PlusGrandePuissance = 4932; // 10^4932 is near the top of the extended range
// 10^k rounded to the nearest extended value (exact up to 10^27).
Extended puissanceDix(int k) { return Extended::puissanceDeDix(k); }

void completer(std::string& sortie, std::size_t longueur, int largeur)
{
    if (largeur > 0 && longueur < static_cast<std::size_t>(largeur))
        sortie.append(static_cast<std::size_t>(largeur) - longueur, ' ');
}

// Adds one to a string of decimal digits, carrying as far as needed.
void incrementer(std::string& chiffres)
{
    for (std::size_t k = chiffres.size(); k-- > 0;) {
        if (chiffres[k] != '9') {
            ++chiffres[k];
            return;
        }
        chiffres[k] = '0';
    }
    chiffres.insert(chiffres.begin(), '1');
}

// 10^0 .. 10^27, each exact in extended (5^27 < 2^64), built by exact products.
constexpr int PuissancesExactes = 28;
const std::array<Extended, PuissancesExactes>& puissancesExactes()
{
    static const std::array<Extended, PuissancesExactes> p = [] {
        std::array<Extended, PuissancesExactes> t{};
        t[0] = Extended(1);
        for (int k = 1; k < PuissancesExactes; ++k)
            t[static_cast<std::size_t>(k)] = t[static_cast<std::size_t>(k - 1)] * Extended(10);
        return t;
    }();
    return p;
}

// The shortcut of the two-stage rounding. With e the exponent of stage 1 (a scaled by 10^e) and
// d = decimales, the digits kept are t = M / 10^(e-d), M the integer of stage 1, then rounded half
// up. t differs from a x 10^d by at most 2^-64 a 10^d + 0.5 x 10^(d-e) < 0.6 x 10^(d-e), and
// y = a x 10^d computed in extended by at most 0.1 x 10^(d-e) more. When y lies farther than
// 10^(d-e+1) from every half, t lies on the same side of each half as y, and the text is y rounded
// to the nearest integer R. Only stage 2 cutting at least 3 digits is taken (then R < 2 x 10^15).
// Returns false, for the full path, when the value is not that far from a half.
bool arrondiRapide(Extended a, int decimales, std::uint64_t& R)
{
    constexpr int PlusDeDecimales = 14;
    if (decimales < 0 || decimales > PlusDeDecimales)
        return false;
    const auto& p = puissancesExactes();
    int e = 17;
    if (a >= Extended(16)) {
        int D = 2; // digits before the point, as in stage 1
        while (D < 16 && a >= p[static_cast<std::size_t>(D)])
            ++D;
        e = 18 - D;
    }
    const int coupes = e - decimales; // digits stage 2 drops from the integer of stage 1
    if (coupes < 3)
        return false;
    // 0.5 less the margin 10^(1 - coupes), by coupes = 3 .. 17.
    static const std::array<Extended, 18> limites = [&p] {
        std::array<Extended, 18> l{};
        for (std::size_t k = 3; k < l.size(); ++k)
            l[k] = Extended(0.5) - Extended(1) / p[k - 1];
        return l;
    }();
    const Extended y = a * p[static_cast<std::size_t>(decimales)];
    // y < 2 x 10^15: adding 2^63 leaves it an integer, rounded to nearest, ties to even, as the C
    // library's nearbyint would, which saves and restores the floating-point environment and cost
    // half the shortcut's time. Both differences are exact (y and its nearest integer share their
    // exponent, or that integer is 0 or 1).
    const Extended deuxPuissance63(0x1p63);
    const Extended entier = (y + deuxPuissance63) - deuxPuissance63;
    const Extended ecart = (y - entier).absolu();
    if (!(ecart < limites[static_cast<std::size_t>(coupes)]))
        return false;
    // Below 2^53, so exact as a double: converted from there, the integer costs no change of the
    // x87 rounding mode (the direct conversion was 40 % of the shortcut).
    R = static_cast<std::uint64_t>(entier.arrondi());
    return true;
}

} // namespace

void AjouterEntier(std::string& sortie, std::int64_t v, int largeur)
{
    char tampon[24];
    const char* fin = std::to_chars(tampon, tampon + sizeof tampon, v).ptr;
    const auto longueur = static_cast<std::size_t>(fin - tampon);
    completer(sortie, longueur, largeur);
    sortie.append(tampon, longueur);
}

void AjouterReel(std::string& sortie, Extended v, int largeur, int decimales)
{
    // The shortcut takes 0.14x the time of the full path per value (bench/RESULTS.md).
    std::uint64_t R = 0;
    if (!v.fini() || !arrondiRapide(v.absolu(), decimales, R)) {
        AjouterReelEnDeuxEtapes(sortie, v, largeur, decimales);
        return;
    }
    // R's digits, at least decimales + 1 of them, the point before the last decimales.
    char tampon[40];
    char* const fin = tampon + sizeof tampon;
    char* debut = fin;
    const auto d = static_cast<std::size_t>(decimales);
    for (std::size_t k = 0; R != 0 || k <= d; ++k) {
        if (k == d && d > 0)
            *--debut = '.';
        *--debut = static_cast<char>('0' + R % 10);
        R /= 10;
    }
    if (v.negatif())
        *--debut = '-';
    const auto longueur = static_cast<std::size_t>(fin - debut);
    completer(sortie, longueur, largeur);
    sortie.append(debut, longueur);
}

void AjouterReelEnDeuxEtapes(std::string& sortie, Extended v, int largeur, int decimales)
{
    const bool negatif = v.negatif();
    const Extended a = v.absolu();
    if (!a.fini()) {
        const std::string texte = !(a == a) ? "NaN" : negatif ? "-Inf" : "Inf";
        completer(sortie, texte.size(), largeur);
        sortie += texte;
        return;
    }

    // Stage 1: a = M x 10^-e, M an integer of at most 19 digits.
    int e = 17;
    if (a >= Extended(16)) {
        int D = 2; // digits before the point
        while (D <= PlusGrandePuissance && a >= puissanceDix(D))
            ++D;
        e = 18 - D;
    }
    const Extended echelle = e >= 0 ? a * puissanceDix(e) : a / puissanceDix(-e);
    const std::uint64_t M = echelle.entierLePlusProche().versEntierNonSigne();

    char tampon[24];
    std::string chiffres(tampon, std::to_chars(tampon, tampon + sizeof tampon, M).ptr);
    if (e > 0 && chiffres.size() < static_cast<std::size_t>(e) + 1)
        chiffres.insert(0, static_cast<std::size_t>(e) + 1 - chiffres.size(), '0');
    if (e < 0)
        chiffres.append(static_cast<std::size_t>(-e), '0');
    const std::size_t entiers = chiffres.size() - static_cast<std::size_t>(e > 0 ? e : 0);

    // Stage 2: keep `decimales` digits after the point; a first dropped digit of 5 or more rounds up.
    const std::size_t gardes = entiers + static_cast<std::size_t>(decimales);
    if (chiffres.size() < gardes + 1)
        chiffres.append(gardes + 1 - chiffres.size(), '0');
    const bool arrondirHaut = chiffres[gardes] >= '5';
    chiffres.resize(gardes);
    std::size_t partieEntiere = entiers;
    if (arrondirHaut) {
        const std::size_t avant = chiffres.size();
        incrementer(chiffres);
        partieEntiere += chiffres.size() - avant;
    }
    // No leading zeros before the point but one.
    std::size_t premier = 0;
    while (premier + 1 < partieEntiere && chiffres[premier] == '0')
        ++premier;

    const std::size_t longueur = (negatif ? 1 : 0) + (partieEntiere - premier) +
                                 (decimales > 0 ? 1 + static_cast<std::size_t>(decimales) : 0);
    completer(sortie, longueur, largeur);
    if (negatif)
        sortie += '-';
    sortie.append(chiffres, premier, partieEntiere - premier);
    if (decimales > 0) {
        sortie += '.';
        sortie.append(chiffres, partieEntiere, static_cast<std::size_t>(decimales));
    }
}

std::string FormatEntier(std::int64_t v, int largeur)
{
    std::string s;
    AjouterEntier(s, v, largeur);
    return s;
}

std::string FormatReel(Extended v, int largeur, int decimales)
{
    std::string s;
    AjouterReel(s, v, largeur, decimales);
    return s;
}
