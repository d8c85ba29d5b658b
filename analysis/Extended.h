#pragma once
// The one numeric type of the engine.
//
// Every expression of the statistics and of the report's number formatting is evaluated in the
// x87 80-bit extended format (64-bit significand, round to nearest, ties to even) and rounded to a
// double only where a value is stored. Published figures depend on those exact roundings, so all
// of that arithmetic goes through this type. It has two implementations with the same results,
// bit for bit, chosen when the build is configured (RAREMARK_EXTENDED):
// - hardware: the compiler's long double, where it is the x87 format (x86 and x86-64 with GCC or
//   Clang): every operation is one instruction;
// - software: ExtendedLogiciel (ExtendedLogiciel.h), everywhere else (AArch64, MSVC).

#include <cmath>
#include <cstdint>
#include <string_view>

#if RAREMARK_EXTENDED_LOGICIEL

#include "ExtendedLogiciel.h"
using Extended = ExtendedLogiciel;

#else

#include <cfloat>

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "Raremark's results are defined in the x87 80-bit extended format (64-bit significand); "
              "this compiler's long double differs, so every published digit could change. "
              "Configure with -DRAREMARK_EXTENDED=software.");

class Extended {
public:
    constexpr Extended() = default;
    constexpr Extended(double v) : v_(static_cast<long double>(v)) {}
    constexpr Extended(int v) : v_(static_cast<long double>(v)) {}
    constexpr Extended(std::int64_t v) : v_(static_cast<long double>(v)) {}

    // The value nearest a decimal text: optional sign, digits, optional point and digits,
    // optional exponent (e or E, optional sign, digits), whatever the locale.
    static Extended depuisDecimal(std::string_view texte);
    // 10^k, the nearest value.
    static Extended puissanceDeDix(int k);

    friend Extended operator+(Extended a, Extended b) { return Extended(a.v_ + b.v_); }
    friend Extended operator-(Extended a, Extended b) { return Extended(a.v_ - b.v_); }
    friend Extended operator*(Extended a, Extended b) { return Extended(a.v_ * b.v_); }
    friend Extended operator/(Extended a, Extended b) { return Extended(a.v_ / b.v_); }

    friend bool operator<(Extended a, Extended b) { return a.v_ < b.v_; }
    friend bool operator>(Extended a, Extended b) { return a.v_ > b.v_; }
    friend bool operator>=(Extended a, Extended b) { return a.v_ >= b.v_; }
    friend bool operator==(Extended a, Extended b) { return a.v_ == b.v_; }

    // The rounding store: nearest double, ties to even. A finite value beyond the double range
    // becomes an infinity here; callers that must refuse it test isinf() on the result.
    double arrondi() const { return static_cast<double>(v_); }

    // Round to the nearest integer, ties to even (the default rounding mode is never changed).
    Extended entierLePlusProche() const { return Extended(std::nearbyintl(v_)); }

    bool negatif() const { return std::signbit(v_); }
    Extended absolu() const { return Extended(std::fabs(v_)); }
    bool fini() const { return std::isfinite(v_); }

    // Exact for integral values from 0 to 2^64 - 1.
    std::uint64_t versEntierNonSigne() const { return static_cast<std::uint64_t>(v_); }

private:
    constexpr explicit Extended(long double v) : v_(v) {}

    long double v_ = 0.0L;
};

#endif
