#include "Extended.h"

#if !RAREMARK_EXTENDED_LOGICIEL

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__GLIBC__) || defined(__APPLE__)
#include <locale.h>
#if defined(__APPLE__)
#include <xlocale.h>
#endif
#define RAREMARK_STRTOLD_L 1
#else
#include <cstring>
#endif
#include "ExtendedLogiciel.h"

Extended Extended::depuisDecimal(std::string_view texte)
{
#if RAREMARK_STRTOLD_L
    // The C library's reader, in the C locale: correctly rounded to extended.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string copie(texte);
    return Extended(strtold_l(copie.c_str(), nullptr, c));
#else
    // Without a locale-aware reader, the exact software one, which gives the same bits.
    const ExtendedLogiciel v = ExtendedLogiciel::depuisDecimal(texte);
    const std::uint64_t significande = v.significande();
    const std::uint16_t signeExposant = v.signeExposant();
    long double r = 0.0L;
    std::memcpy(&r, &significande, sizeof significande);
    std::memcpy(reinterpret_cast<unsigned char*>(&r) + sizeof significande, &signeExposant, sizeof signeExposant);
    return Extended(r);
#endif
}

Extended Extended::puissanceDeDix(int k) { return puissanceDeDixDepuisTexte<Extended>(k); }

#endif
