#include "ExtendedLogiciel.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t Bit63 = std::uint64_t{1} << 63;

// Whether (haut, bas) rounds up to nearest, ties to even: `bas` holds the bits below haut's last
// one, the first of them the half.
std::uint64_t arrondirHaut(std::uint64_t haut, std::uint64_t bas)
{
    return (bas >> 63) & (((bas << 1) != 0 ? 1u : 0u) | (haut & 1u));
}

// ---- Exact decimal conversion -------------------------------------------------------------------
//
// A decimal text is the integer D of its significant digits times 10^k. For k >= 0 the value is the
// integer D x 10^k; for k < 0 it is D / 10^-k, of which long division gives 66 or 67 bits of
// quotient and whether a remainder is left: enough to round once, exactly, whatever the position of
// the last bit kept (64 bits, or fewer for a subnormal).

// A natural number in base 2^32, least significant word first, without leading zero words.
using Naturel = std::vector<std::uint32_t>;

void multiplierAjouter(Naturel& n, std::uint32_t facteur, std::uint32_t ajout)
{
    std::uint64_t retenue = ajout;
    for (std::uint32_t& mot : n) {
        const std::uint64_t p = static_cast<std::uint64_t>(mot) * facteur + retenue;
        mot = static_cast<std::uint32_t>(p);
        retenue = p >> 32;
    }
    if (retenue != 0)
        n.push_back(static_cast<std::uint32_t>(retenue));
}

void multiplierPuissanceDeDix(Naturel& n, std::int64_t k)
{
    static constexpr std::uint32_t Puissances[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    for (; k >= 9; k -= 9)
        multiplierAjouter(n, 1000000000u, 0);
    if (k > 0)
        multiplierAjouter(n, Puissances[k], 0);
}

std::int64_t longueurEnBits(const Naturel& n)
{
    return n.empty() ? 0 : 32 * static_cast<std::int64_t>(n.size()) - std::countl_zero(n.back());
}

bool bitA(const Naturel& n, std::int64_t i)
{
    if (i < 0 || i >= 32 * static_cast<std::int64_t>(n.size()))
        return false;
    return ((n[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1u) != 0;
}

// The 64 bits of n from bit `debut` up (bits below 0 read as zeros).
std::uint64_t lire64(const Naturel& n, std::int64_t debut)
{
    std::uint64_t r = 0;
    for (int k = 0; k < 64; ++k)
        if (bitA(n, debut + k))
            r |= std::uint64_t{1} << k;
    return r;
}

bool nonNulSous(const Naturel& n, std::int64_t fin)
{
    for (std::int64_t i = 0; i < fin; ++i) {
        if (i % 32 == 0 && i + 32 <= fin && static_cast<std::size_t>(i / 32) < n.size()) {
            if (n[static_cast<std::size_t>(i / 32)] != 0)
                return true;
            i += 31;
        } else if (bitA(n, i)) {
            return true;
        }
    }
    return false;
}

void decalerGauche(Naturel& n, std::int64_t k)
{
    if (n.empty() || k <= 0)
        return;
    const auto mots = static_cast<std::size_t>(k / 32);
    const auto bits = static_cast<int>(k % 32);
    if (bits != 0) {
        std::uint32_t sorti = 0;
        for (std::uint32_t& mot : n) {
            const std::uint32_t suivant = mot >> (32 - bits);
            mot = (mot << bits) | sorti;
            sorti = suivant;
        }
        if (sorti != 0)
            n.push_back(sorti);
    }
    n.insert(n.begin(), mots, 0u);
}

void decalerDroiteDUn(Naturel& n)
{
    for (std::size_t i = 0; i < n.size(); ++i)
        n[i] = (n[i] >> 1) | (i + 1 < n.size() ? n[i + 1] << 31 : 0u);
    if (!n.empty() && n.back() == 0)
        n.pop_back();
}

bool auMoins(const Naturel& a, const Naturel& b)
{
    if (a.size() != b.size())
        return a.size() > b.size();
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] > b[i];
    return true;
}

// a -= b, with a >= b.
void soustraire(Naturel& a, const Naturel& b)
{
    std::uint64_t emprunt = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::uint64_t retire = (i < b.size() ? b[i] : 0u) + emprunt;
        emprunt = a[i] < retire ? 1u : 0u;
        a[i] = static_cast<std::uint32_t>((std::uint64_t{1} << 32) + a[i] - retire);
    }
    while (!a.empty() && a.back() == 0)
        a.pop_back();
}

// A value (haut + bas / 2^64) x 2^(e - 16383 - 63) with haut >= 2^63, the bits of `bas` beyond
// the 128 kept folded into its last bit.
struct Exact {
    std::uint64_t haut, bas;
    std::int64_t e;
};

// D x 10^k, D given by its digits (no leading zero, at least one digit).
Exact valeurExacte(const std::string& chiffres, std::int64_t k)
{
    Naturel n;
    std::size_t i = 0;
    const std::size_t tete = chiffres.size() % 9 == 0 ? 9 : chiffres.size() % 9;
    for (std::size_t bloc = tete; i < chiffres.size(); i += bloc, bloc = 9) {
        std::uint32_t v = 0, facteur = 1;
        for (std::size_t j = i; j < i + bloc; ++j) {
            v = v * 10 + static_cast<std::uint32_t>(chiffres[j] - '0');
            facteur *= 10;
        }
        multiplierAjouter(n, facteur, v);
    }

    if (k >= 0) {
        multiplierPuissanceDeDix(n, k);
        const std::int64_t L = longueurEnBits(n);
        const std::uint64_t bas = lire64(n, L - 128) | (nonNulSous(n, L - 128) ? 1u : 0u);
        return {lire64(n, L - 64), bas, L - 1 + 16383};
    }

    // n / 10^-k: scale one side so that the quotient has 66 or 67 bits, then divide bit by bit.
    Naturel diviseur{1};
    multiplierPuissanceDeDix(diviseur, -k);
    const std::int64_t s = 66 - longueurEnBits(n) + longueurEnBits(diviseur);
    if (s >= 0)
        decalerGauche(n, s);
    else
        decalerGauche(diviseur, -s);
    decalerGauche(diviseur, 66);
    std::uint64_t qHaut = 0, qBas = 0; // the quotient, below 2^67
    for (int bit = 66; bit >= 0; --bit) {
        if (auMoins(n, diviseur)) {
            soustraire(n, diviseur);
            if (bit >= 64)
                qHaut |= std::uint64_t{1} << (bit - 64);
            else
                qBas |= std::uint64_t{1} << bit;
        }
        decalerDroiteDUn(diviseur);
    }
    const int Lq = 128 - std::countl_zero(qHaut); // 66 or 67
    const int decalage = 128 - Lq;                // 61 or 62
    const std::uint64_t haut = (qHaut << decalage) | (qBas >> (64 - decalage));
    const std::uint64_t bas = (qBas << decalage) | (n.empty() ? 0u : 1u);
    return {haut, bas, Lq - 1 - s + 16383};
}

} // namespace

// ---- Out-of-line cases of the arithmetic -----------------------------------------------------------

ExtendedLogiciel ExtendedLogiciel::arrondirPartout(std::uint32_t s, std::int64_t e, std::uint64_t haut, std::uint64_t bas)
{
    if (e >= 1) {
        haut += arrondirHaut(haut, bas);
        if (haut == 0) {
            haut = Bit63;
            ++e;
        }
        if (e > ExposantMax)
            return ExtendedLogiciel(Bit63, ExposantSpecial, s);
        return ExtendedLogiciel(haut, static_cast<std::int32_t>(e), s);
    }
    // Below the normal range the last bit kept is that of 2^-16445: shift the significand down
    // to it, folding what falls out into the last bit, then round.
    const std::int64_t decalage = 1 - e;
    std::uint64_t h = 0, b = 0;
    if (decalage < 64) {
        b = (haut << (64 - decalage)) | (bas >> decalage) | ((bas << (64 - decalage)) != 0 ? 1u : 0u);
        h = haut >> decalage;
    } else if (decalage == 64) {
        b = haut | (bas != 0 ? 1u : 0u);
    } else if (decalage < 128) {
        b = (haut >> (decalage - 64)) | ((haut << (128 - decalage)) != 0 || bas != 0 ? 1u : 0u);
    } else {
        b = 1; // nonzero, below the half
    }
    h += arrondirHaut(h, b);
    if (h == 0)
        return ExtendedLogiciel(0, ExposantZero, s);
    const int z = std::countl_zero(h);
    return ExtendedLogiciel(h << z, 1 - z, s);
}

namespace {
// The NaN an invalid operation gives (the x87 "indefinite"), and a NaN operand made quiet.
constexpr std::uint64_t Indefini = Bit63 | (Bit63 >> 1);
} // namespace

ExtendedLogiciel ExtendedLogiciel::somme(ExtendedLogiciel a, ExtendedLogiciel b)
{
    if (a.estNaN() || b.estNaN())
        return ExtendedLogiciel(a.estNaN() ? a.m_ | Indefini : b.m_ | Indefini, ExposantSpecial, a.estNaN() ? a.s_ : b.s_);
    if (!a.fini()) {
        if (!b.fini() && a.s_ != b.s_)
            return ExtendedLogiciel(Indefini, ExposantSpecial, 1);
        return a;
    }
    if (!b.fini())
        return b;
    if (b.m_ == 0) // x + 0, and -0 + -0 = -0 (+0 otherwise)
        return a.m_ == 0 ? ExtendedLogiciel(0, ExposantZero, a.s_ & b.s_) : a;
    if (a.m_ == 0)
        return b;

    if (plusGrandEnValeurAbsolue(b, a)) {
        const ExtendedLogiciel t = a;
        a = b;
        b = t;
    }
    // b's significand shifted under a's by the difference of exponents: (bh, bl) exactly, plus
    // whether nonzero bits fell beyond them.
    const std::int64_t d = static_cast<std::int64_t>(a.e_) - b.e_;
    std::uint64_t bh = 0, bl = 0;
    bool perdu = false;
    if (d == 0) {
        bh = b.m_;
    } else if (d < 64) {
        bh = b.m_ >> d;
        bl = b.m_ << (64 - d);
    } else if (d < 128) {
        bl = b.m_ >> (d - 64);
        perdu = d > 64 && (b.m_ << (128 - d)) != 0;
    } else {
        perdu = true;
    }

    std::int64_t e = a.e_;
    std::uint64_t h = 0, l = 0;
    if (a.s_ == b.s_) {
        h = a.m_ + bh;
        l = bl;
        if (h < a.m_) {
            perdu = perdu || (l & 1u) != 0;
            l = (l >> 1) | (h << 63);
            h = (h >> 1) | Bit63;
            ++e;
        }
    } else {
        // The floor of the exact difference: one less when bits fell beyond.
        l = 0 - bl;
        h = a.m_ - bh - (bl != 0 ? 1u : 0u);
        if (perdu) {
            h -= l == 0 ? 1u : 0u;
            l -= 1;
        }
        if (h == 0 && l == 0)
            return ExtendedLogiciel(); // x - x = +0
        const int z = h != 0 ? std::countl_zero(h) : 64 + std::countl_zero(l);
        if (z >= 64) {
            h = l << (z - 64);
            l = 0;
        } else if (z > 0) {
            h = (h << z) | (l >> (64 - z));
            l <<= z;
        }
        e -= z;
    }
    if (perdu)
        l |= 1u;
    return arrondirPartout(a.s_, e, h, l);
}

ExtendedLogiciel ExtendedLogiciel::produitParticulier(ExtendedLogiciel a, ExtendedLogiciel b)
{
    const std::uint32_t s = a.s_ ^ b.s_;
    if (a.estNaN() || b.estNaN())
        return ExtendedLogiciel(a.estNaN() ? a.m_ | Indefini : b.m_ | Indefini, ExposantSpecial, a.estNaN() ? a.s_ : b.s_);
    if (!a.fini() || !b.fini()) {
        if (a.m_ == 0 || b.m_ == 0) // infinity x 0
            return ExtendedLogiciel(Indefini, ExposantSpecial, 1);
        return ExtendedLogiciel(Bit63, ExposantSpecial, s);
    }
    return ExtendedLogiciel(0, ExposantZero, s); // a zero factor
}

ExtendedLogiciel ExtendedLogiciel::quotientParticulier(ExtendedLogiciel a, ExtendedLogiciel b)
{
    const std::uint32_t s = a.s_ ^ b.s_;
    if (a.estNaN() || b.estNaN())
        return ExtendedLogiciel(a.estNaN() ? a.m_ | Indefini : b.m_ | Indefini, ExposantSpecial, a.estNaN() ? a.s_ : b.s_);
    if (!a.fini())
        return !b.fini() ? ExtendedLogiciel(Indefini, ExposantSpecial, 1) : ExtendedLogiciel(Bit63, ExposantSpecial, s);
    if (!b.fini())
        return ExtendedLogiciel(0, ExposantZero, s);
    if (b.m_ == 0)
        return a.m_ == 0 ? ExtendedLogiciel(Indefini, ExposantSpecial, 1) : ExtendedLogiciel(Bit63, ExposantSpecial, s);
    return ExtendedLogiciel(0, ExposantZero, s); // 0 / x
}

double ExtendedLogiciel::arrondiHorsBornes() const
{
    const std::uint64_t signe = static_cast<std::uint64_t>(s_) << 63;
    if (e_ == ExposantSpecial)
        return std::bit_cast<double>(signe | (std::uint64_t{0x7FF} << 52) |
                                     (m_ == Bit63 ? 0u : (std::uint64_t{1} << 51) | ((m_ << 1) >> 12)));
    const std::int32_t E = e_ - Biais;
    if (m_ == 0 || E < -1022 - 53)
        return std::bit_cast<double>(signe); // a zero, or below half the smallest subnormal
    if (E > 1023)
        return std::bit_cast<double>(signe | (std::uint64_t{0x7FF} << 52));
    // A double subnormal: whole multiples of 2^-1074, from the 64-bit significand in one rounding.
    const int decalage = -E - 1011; // 12 to 64
    const std::uint64_t q = decalage == 64 ? 0 : m_ >> decalage;
    const std::uint64_t reste = decalage == 64 ? m_ : m_ << (64 - decalage);
    return std::bit_cast<double>(signe | (q + arrondirHaut(q, reste)));
}

ExtendedLogiciel ExtendedLogiciel::entierLePlusProche() const
{
    const std::int32_t E = e_ - Biais;
    if (!fini() || m_ == 0 || E >= 63)
        return *this; // already whole
    if (E < -1)
        return ExtendedLogiciel(0, ExposantZero, s_);
    // f bits after the point, 1 to 64.
    const int f = 63 - E;
    const std::uint64_t q = f == 64 ? 0 : m_ >> f;
    const std::uint64_t reste = f == 64 ? m_ : m_ << (64 - f);
    const std::uint64_t entier = q + arrondirHaut(q, reste);
    if (entier == 0)
        return ExtendedLogiciel(0, ExposantZero, s_);
    const int z = std::countl_zero(entier);
    return ExtendedLogiciel(entier << z, Biais + 63 - z, s_);
}

// ---- The x87 encoding ------------------------------------------------------------------------------

ExtendedLogiciel ExtendedLogiciel::depuisCodage(std::uint16_t signeExposant, std::uint64_t significande)
{
    const std::uint32_t s = signeExposant >> 15;
    const std::int32_t e = signeExposant & 0x7FFF;
    if (e == ExposantSpecial)
        return ExtendedLogiciel(significande, ExposantSpecial, s); // a significand other than 2^63 is a NaN
    if (e == 0) {
        if (significande == 0)
            return ExtendedLogiciel(0, ExposantZero, s);
        const int z = std::countl_zero(significande);
        return ExtendedLogiciel(significande << z, 1 - z, s);
    }
    if ((significande & Bit63) == 0) // an "unnormal": the x87 unit refuses it as an operand
        return ExtendedLogiciel(Indefini, ExposantSpecial, 1);
    return ExtendedLogiciel(significande, e, s);
}

std::uint16_t ExtendedLogiciel::signeExposant() const
{
    const std::int32_t e = e_ == ExposantSpecial || (m_ != 0 && e_ >= 1) ? e_ : 0;
    return static_cast<std::uint16_t>((s_ << 15) | static_cast<std::uint32_t>(e));
}

std::uint64_t ExtendedLogiciel::significande() const
{
    if (e_ == ExposantSpecial || m_ == 0 || e_ >= 1)
        return m_;
    return m_ >> (1 - e_);
}

// ---- Decimal texts ----------------------------------------------------------------------------------

ExtendedLogiciel ExtendedLogiciel::depuisDecimal(std::string_view texte)
{
    const auto chiffre = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t k = 0;
    std::uint32_t s = 0;
    if (k < texte.size() && (texte[k] == '+' || texte[k] == '-'))
        s = texte[k++] == '-' ? 1u : 0u;
    // The significant digits, and the power of ten of the last one.
    std::string chiffres;
    std::int64_t puissance = 0;
    const std::size_t debut = k;
    for (; k < texte.size() && chiffre(texte[k]); ++k)
        if (!chiffres.empty() || texte[k] != '0')
            chiffres += texte[k];
    bool valide = k > debut;
    if (valide && k < texte.size() && texte[k] == '.') {
        for (++k; k < texte.size() && chiffre(texte[k]); ++k) {
            if (!chiffres.empty() || texte[k] != '0')
                chiffres += texte[k];
            --puissance;
        }
    }
    if (valide && k < texte.size() && (texte[k] == 'e' || texte[k] == 'E')) {
        ++k;
        const bool negatif = k < texte.size() && texte[k] == '-';
        if (k < texte.size() && (texte[k] == '+' || texte[k] == '-'))
            ++k;
        const std::size_t debutExposant = k;
        std::int64_t exposant = 0;
        for (; k < texte.size() && chiffre(texte[k]); ++k)
            exposant = std::min<std::int64_t>(exposant * 10 + (texte[k] - '0'), 1000000000);
        valide = k > debutExposant;
        puissance += negatif ? -exposant : exposant;
    }
    if (!valide || k != texte.size())
        return ExtendedLogiciel(Indefini, ExposantSpecial, 1);

    while (!chiffres.empty() && chiffres.back() == '0') {
        chiffres.pop_back();
        ++puissance;
    }
    if (chiffres.empty())
        return ExtendedLogiciel(0, ExposantZero, s);
    // The value lies in [10^(p - 1), 10^p) with p = puissance + number of digits: at least 10^4933
    // is beyond the largest value (1.19e4932) by more than half a unit in the last place; below
    // 10^-4952 is below half the smallest subnormal (2^-16446, 1.8e-4951).
    const std::int64_t p = puissance + static_cast<std::int64_t>(chiffres.size());
    if (p > 4933)
        return ExtendedLogiciel(Bit63, ExposantSpecial, s);
    if (p < -4951)
        return ExtendedLogiciel(0, ExposantZero, s);
    const Exact v = valeurExacte(chiffres, puissance);
    return arrondirPartout(s, v.e, v.haut, v.bas);
}

ExtendedLogiciel ExtendedLogiciel::puissanceDeDix(int k) { return puissanceDeDixDepuisTexte<ExtendedLogiciel>(k); }
