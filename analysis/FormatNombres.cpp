#include "FormatNombres.h"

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
