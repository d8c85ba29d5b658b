#pragma once
// Included before every source of the WebAssembly build (web/CMakeLists.txt): Debian's emscripten
// ships a C++ library older than its compiler, which lacks three functions the engine uses.
// Each is defined here only when the library does not have it, as the newer libraries define it.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {
#if !defined(__cpp_lib_bit_cast)
template <class Vers, class De>
constexpr Vers bit_cast(const De& valeur) noexcept
{
    return __builtin_bit_cast(Vers, valeur);
}
#endif
#if !defined(__cpp_lib_smart_ptr_for_overwrite)
template <class T>
    requires is_unbounded_array_v<T>
unique_ptr<T> make_unique_for_overwrite(size_t n)
{
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}
#endif
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
// The shortest text that reads back as v, in the form std::to_chars gives it: the fewest digits
// that round-trip (the closest of that many, which C's correctly rounded %e gives), written fixed
// or scientific, whichever is shorter, fixed when both are as long ("1e-05", "0.0001", "1e+20").
// web/tests/nombres.cpp compares it with the native library on a quarter of a million doubles.
// e, a text "[-]d.ddde[+-]x", made the next decimal of as many digits away from zero
// ("9.99e-08" gives "1.00e-07").
inline bool prochainDecimal(char* e)
{
    char* q = e + (*e == '-' ? 1 : 0);
    char* marque = strchr(q, 'e');
    if (marque == nullptr)
        return false;
    char* c = marque - 1;
    for (;; --c) {
        if (*c == '.')
            continue;
        if (*c != '9') {
            ++*c;
            return true;
        }
        *c = '0';
        if (c == q)
            break;
    }
    // Every digit was 9: 1 followed by p - 1 zeros, one decade up.
    *q = '1';
    const int exposant = atoi(marque + 1) + 1;
    snprintf(marque, 8, "e%c%02d", exposant < 0 ? '-' : '+', exposant < 0 ? -exposant : exposant);
    return true;
}

inline to_chars_result to_chars(char* debut, char* fin, double v)
{
    string t;
    if (isnan(v))
        t = signbit(v) ? "-nan" : "nan";
    else if (isinf(v))
        t = signbit(v) ? "-inf" : "inf";
    else if (v == 0)
        t = signbit(v) ? "-0" : "0";
    else {
        char e[40];
        const auto relit = [&](int p) {
            snprintf(e, sizeof e, "%.*e", p - 1, v);
            return strtod(e, nullptr) == v;
        };
        // Where the doubles around v are equally spaced, a decimal nearer v than one that reads
        // back as v reads back as v too: the digits that suffice are then found by halving 1 .. 17
        // (five conversions in place of up to seventeen: the CSV files of the web page's
        // benchmark, bench/RESULTS.md). Below a power of two the doubles are spaced half as far
        // apart as above it: the p digits nearest v may fall short below it where the next p
        // digits up read back (2^-24: 5.960464477539063e-08, not ...062): counted up, both tried.
        if ((bit_cast<unsigned long long>(v) & ((1ull << 52) - 1)) == 0) {
            for (int p = 1; p <= 17; ++p) {
                if (relit(p))
                    break;
                if (fabs(strtod(e, nullptr)) < fabs(v) && prochainDecimal(e) && strtod(e, nullptr) == v)
                    break;
            }
        } else {
            int bas = 1, haut = 17; // haut digits read back as v
            while (bas < haut) {
                const int milieu = (bas + haut) / 2;
                if (relit(milieu))
                    haut = milieu;
                else
                    bas = milieu + 1;
            }
            relit(haut);
        }
        const char* q = e;
        const string signe = *q == '-' ? "-" : "";
        if (*q == '-')
            ++q;
        string chiffres;
        for (; *q != 'e'; ++q)
            if (*q != '.')
                chiffres += *q;
        const int exposant = atoi(q + 1);
        const int n = static_cast<int>(chiffres.size());
        string scientifique = signe + chiffres.substr(0, 1);
        if (n > 1)
            scientifique += "." + chiffres.substr(1);
        const int absolu = exposant < 0 ? -exposant : exposant;
        scientifique += string(exposant < 0 ? "e-" : "e+") + (absolu < 10 ? "0" : "") + to_string(absolu);
        string fixe = signe;
        if (exposant >= n - 1) {
            // A whole number written fixed shows its exact digits, as the standard libraries do
            // (283703962826864736, not 283703962826864740): as many characters either way.
            char entier[400];
            snprintf(entier, sizeof entier, "%.0f", v < 0 ? -v : v);
            fixe += entier;
        }
        else if (exposant >= 0)
            fixe += chiffres.substr(0, static_cast<size_t>(exposant + 1)) + "." + chiffres.substr(static_cast<size_t>(exposant + 1));
        else
            fixe += "0." + string(static_cast<size_t>(-exposant - 1), '0') + chiffres;
        t = fixe.size() <= scientifique.size() ? fixe : scientifique;
    }
    if (t.size() > static_cast<size_t>(fin - debut))
        return {fin, errc::value_too_large};
    memcpy(debut, t.data(), t.size());
    return {debut + t.size(), errc()};
}
#endif
} // namespace std
