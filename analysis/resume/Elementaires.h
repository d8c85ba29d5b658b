#pragma once
// The square root and the natural logarithm in the extended format, for either implementation E of
// it (Extended.h, ExtendedLogiciel.h).
//
// They are made of the type's own operations (+ - x /, each rounded once as the x87 unit rounds
// it) and of double operations that every platform gives exactly the same (the square root, which
// IEEE 754 rounds correctly; frexp and ldexp, which are exact): the hardware and the software types
// then give the same bits, which the C libraries' sqrtl and logl, whose last bits differ from one
// library to another, would not. Both are within a few units of the last place of the extended
// format (2^-64 relative), far inside the 1e-12 the descriptors need; tests/test_resume.cpp checks
// them against the exact values and the two implementations against each other.

#include <cmath>

// sqrt(v) for v >= 0 within the double range (0 for v <= 0): the double square root of v rounded
// to double, corrected by one Newton step in extended, y + (v - y^2) / 2y, which doubles its
// 53 correct bits.
template <typename E>
E Racine(E v)
{
    if (!(v > E(0)))
        return E(0);
    const E y(std::sqrt(v.arrondi()));
    return y + (v - y * y) / (y + y);
}

// ln(v) for v > 0 within the normal double range. v = 2^k m with sqrt(1/2) <= m < sqrt(2) (scaled
// exactly), then ln v = k ln 2 + 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.1716: m - 1 is exact
// (Sterbenz), so ln v keeps its relative accuracy next to 1. The series
// 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...) is cut after s^27, whose next term is below 2^-80 of the
// sum; ln 2 is carried as a double, whose products with k are exact, plus the rest.
template <typename E>
E Logarithme(E v)
{
    int k = 0;
    static_cast<void>(std::frexp(v.arrondi(), &k)); // v within a factor 2 of 2^(k - 1)
    E m = v * E(std::ldexp(1.0, -k));
    static const E RacineDeUnDemi = E::depuisDecimal("0.70710678118654752440084436210484903928");
    while (m < RacineDeUnDemi) {
        m = m * E(2);
        --k;
    }
    while (m >= RacineDeUnDemi * E(2)) {
        m = m * E(0.5);
        ++k;
    }
    constexpr int Termes = 13;
    static const auto inverses = [] {
        struct {
            E v[Termes + 1];
        } t{};
        for (int j = 1; j <= Termes; ++j)
            t.v[j] = E(1) / E(2 * j + 1);
        return t;
    }();
    const E s = (m - E(1)) / (m + E(1));
    const E s2 = s * s;
    E serie(0); // s^2/3 + s^4/5 + ... by Horner's rule
    for (int j = Termes; j >= 1; --j)
        serie = (serie + inverses.v[j]) * s2;
    const E lnM = (s + s * serie) * E(2);
    if (k == 0)
        return lnM;
    static const E Ln2Haut(0x1.62e42fefa39efp-1); // ln 2 rounded to double
    static const E Ln2Bas = E::depuisDecimal("2.3190468138462996154948554638754786504e-17"); // ln 2 less that
    return E(k) * Ln2Haut + (E(k) * Ln2Bas + lnM);
}
