#pragma once
// The one numeric type of the engine.
//
// Every expression of the statistics and of the report's number formatting is evaluated in the
// x87 80-bit extended format (64-bit mantissa, round to nearest) and rounded to a double only where
// a value is stored. Published figures depend on those exact roundings, so all of that arithmetic
// goes through this type: a software implementation of the same format can replace the body of
// this header on platforms whose long double is something else (AArch64, MSVC) and give the same bits.

#include <cfloat>
#include <cmath>
#include <cstdint>

static_assert(LDBL_MANT_DIG == 64,
              "Raremark's results are defined in the x87 80-bit extended format (64-bit mantissa); "
              "this compiler's long double differs, so every published digit could change. "
              "Build on x86/x86-64 with GCC or Clang, or give Extended a software implementation.");

class Extended {
public:
    constexpr Extended() = default;
    constexpr Extended(long double v) : v_(v) {}
    constexpr Extended(double v) : v_(static_cast<long double>(v)) {}
    constexpr Extended(int v) : v_(static_cast<long double>(v)) {}
    constexpr Extended(std::int64_t v) : v_(static_cast<long double>(v)) {}

    friend Extended operator+(Extended a, Extended b) { return Extended(a.v_ + b.v_); }
    friend Extended operator-(Extended a, Extended b) { return Extended(a.v_ - b.v_); }
    friend Extended operator*(Extended a, Extended b) { return Extended(a.v_ * b.v_); }
    friend Extended operator/(Extended a, Extended b) { return Extended(a.v_ / b.v_); }
    Extended& operator+=(Extended b) { v_ += b.v_; return *this; }

    friend bool operator<(Extended a, Extended b) { return a.v_ < b.v_; }
    friend bool operator>(Extended a, Extended b) { return a.v_ > b.v_; }
    friend bool operator<=(Extended a, Extended b) { return a.v_ <= b.v_; }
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

    // Exact for integral values below 2^64.
    std::uint64_t versEntierNonSigne() const { return static_cast<std::uint64_t>(v_); }

    long double brut() const { return v_; }

private:
    long double v_ = 0.0L;
};
