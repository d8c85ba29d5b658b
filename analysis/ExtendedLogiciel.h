#pragma once
// The x87 80-bit extended format in software, for platforms whose long double is something else.
//
// A value is a sign, a 64-bit significand with its integer bit and a binary exponent with the x87
// bias (16383) and range: the largest finite value is (2^64 - 1) x 2^16320, the smallest subnormal
// 2^-16445. Every operation rounds its exact result once, to nearest with ties to even, at 64 bits
// (or at the subnormal position below 2^-16382), exactly as the x87 unit does with its precision
// control at 64 bits; rounding to double rounds that 64-bit value once more, as a store does.
// Built side by side with long double on x86-64, the two give the same bits for every operand
// (tests/test_extended.cpp).
//
// Inside, a finite nonzero value is always normalised (significand >= 2^63), subnormals included:
// their exponent then lies below 1. Zero has significand 0 and an exponent far below every other,
// so that adding it needs no test on the fast path; infinities and NaNs have exponent 0x7FFF.
// The common cases are inline; zeros, infinities, NaNs and results out of the normal range go to
// out-of-line functions that handle every case from the operands.

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

// 64 x 64 -> 128-bit products and 128 / 64-bit quotients: with the compiler's 128-bit integer
// where it has one (GCC and Clang on 64-bit targets), in portable 64-bit arithmetic elsewhere (MSVC).
// Defining RAREMARK_SANS_INT128 forces the portable forms, so that they can be tested here.
#if defined(__SIZEOF_INT128__) && !defined(RAREMARK_SANS_INT128)
#define RAREMARK_INT128 1
#else
#define RAREMARK_INT128 0
#endif
// A 32-bit target with a 128-bit type (WebAssembly's wasm32) multiplies it by a library call
// that returns the product through memory; its four 32 x 32 -> 64-bit products written out stay
// in registers (the web page's run: bench/RESULTS.md, "The web page").
#if RAREMARK_INT128 && defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ >= 8
#define RAREMARK_PRODUIT_INT128 1
#else
#define RAREMARK_PRODUIT_INT128 0
#endif

// On the hot paths (the rarefaction's running products and sums, the private bands' products),
// a product or a sum left out of line costs a call and its operands through memory: clang for
// WebAssembly stopped inlining the product once its 128-bit multiplication was written out
// (bench/RESULTS.md, "The web page"). GCC inlines them by itself, and forced, warned falsely
// (-Wrestrict) on string code of callers.
#if defined(__clang__)
#define RAREMARK_EN_LIGNE [[gnu::always_inline]]
#else
#define RAREMARK_EN_LIGNE
#endif

namespace etendu {

struct Mot128 {
    std::uint64_t haut, bas;
};

RAREMARK_EN_LIGNE inline Mot128 multiplier64(std::uint64_t a, std::uint64_t b)
{
#if RAREMARK_PRODUIT_INT128
    __extension__ using U128 = unsigned __int128;
    const U128 p = static_cast<U128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    const std::uint64_t aB = a & 0xFFFFFFFFu, aH = a >> 32, bB = b & 0xFFFFFFFFu, bH = b >> 32;
    const std::uint64_t p0 = aB * bB, p1 = aB * bH, p2 = aH * bB, p3 = aH * bH;
    const std::uint64_t milieu = (p0 >> 32) + (p1 & 0xFFFFFFFFu) + (p2 & 0xFFFFFFFFu);
    return {p3 + (p1 >> 32) + (p2 >> 32) + (milieu >> 32), (milieu << 32) | (p0 & 0xFFFFFFFFu)};
#endif
}

// (haut x 2^64 + bas) / d, the quotient and the remainder; needs haut < d, so that the quotient
// fits in 64 bits.
inline std::uint64_t diviser128(std::uint64_t haut, std::uint64_t bas, std::uint64_t d, std::uint64_t& reste)
{
#if RAREMARK_INT128
    __extension__ using U128 = unsigned __int128;
    const U128 n = (static_cast<U128>(haut) << 64) | bas;
    reste = static_cast<std::uint64_t>(n % d);
    return static_cast<std::uint64_t>(n / d);
#else
    // One quotient bit per step: slow, but division is rare in the engine.
    std::uint64_t q = 0, r = haut;
    for (int i = 63; i >= 0; --i) {
        const std::uint64_t sorti = r >> 63;
        r = (r << 1) | ((bas >> i) & 1u);
        q <<= 1;
        if (sorti != 0 || r >= d) {
            r -= d;
            q |= 1u;
        }
    }
    reste = r;
    return q;
#endif
}

} // namespace etendu

class ExtendedLogiciel {
public:
    constexpr ExtendedLogiciel() = default;
    ExtendedLogiciel(double v)
    {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        const auto champ = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
        s_ = static_cast<std::uint32_t>(bits >> 63);
        if (static_cast<std::uint32_t>(champ - 1) < 0x7FE) [[likely]] {
            m_ = (bits << 11) | Bit63;
            e_ = champ + (Biais - 1023);
        } else {
            // Zeros, subnormals, infinities and NaNs, inline all the same: a call here would make
            // the callers' loops keep their values in memory.
            const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
            if (champ != 0) {
                m_ = fraction == 0 ? Bit63 : Bit63 | (Bit63 >> 1) | (fraction << 11);
                e_ = ExposantSpecial;
            } else if (fraction != 0) {
                const int z = std::countl_zero(fraction);
                m_ = fraction << z;
                e_ = Biais - 1011 - z;
            }
        }
    }
    ExtendedLogiciel(int v) : ExtendedLogiciel(static_cast<std::int64_t>(v)) {}
    ExtendedLogiciel(std::int64_t v)
    {
        if (v == 0)
            return;
        s_ = v < 0 ? 1u : 0u;
        const std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        const int z = std::countl_zero(u);
        m_ = u << z;
        e_ = Biais + 63 - z;
    }

    // The value nearest a decimal text: optional sign, digits, optional point and digits,
    // optional exponent (e or E, optional sign, digits). Exact for any number of digits; beyond
    // the range, an infinity or a zero. A text outside that grammar gives a NaN.
    static ExtendedLogiciel depuisDecimal(std::string_view texte);
    // 10^k, the nearest value.
    static ExtendedLogiciel puissanceDeDix(int k);

    RAREMARK_EN_LIGNE friend ExtendedLogiciel operator+(ExtendedLogiciel a, ExtendedLogiciel b)
    {
        if (a.s_ == b.s_) {
            // Same signs, both finite and less than 64 binary orders apart: the magnitudes add,
            // in 64-bit words. The two orders are written out rather than swapped: which operand
            // is larger is then a predicted branch instead of data movement.
            const auto d = static_cast<std::uint32_t>(a.e_ - b.e_);
            if (d < 64)
                return sommeRapide(a, b, d);
            const auto r = static_cast<std::uint32_t>(b.e_ - a.e_);
            if (r < 64)
                return sommeRapide(b, a, r);
        }
        // A zero added to a finite nonzero value leaves it as it is: the first term of every sum
        // and the private bands' zero terms (bench/RESULTS.md, "The web page").
        if (b.m_ == 0 && ordinaire(a))
            return a;
        if (a.m_ == 0 && ordinaire(b))
            return b;
        return somme(a, b);
    }
    RAREMARK_EN_LIGNE friend ExtendedLogiciel operator-(ExtendedLogiciel a, ExtendedLogiciel b)
    {
        b.s_ ^= 1u;
        return a + b;
    }
    RAREMARK_EN_LIGNE friend ExtendedLogiciel operator*(ExtendedLogiciel a, ExtendedLogiciel b)
    {
        if (!ordinaire(a) || !ordinaire(b)) {
            // Zero times a finite value: a zero, signed as the product (the private bands' terms of
            // populations that cannot hold the band).
            if ((a.m_ == 0 && b.fini()) || (b.m_ == 0 && a.fini()))
                return ExtendedLogiciel(0, ExposantZero, a.s_ ^ b.s_);
            return produitParticulier(a, b);
        }
        etendu::Mot128 p = etendu::multiplier64(a.m_, b.m_);
        std::int32_t e = a.e_ + b.e_ - Biais + 1;
        if ((p.haut & Bit63) == 0) {
            p.haut = (p.haut << 1) | (p.bas >> 63);
            p.bas <<= 1;
            --e;
        }
        return arrondir(a.s_ ^ b.s_, e, p.haut, p.bas);
    }
    friend ExtendedLogiciel operator/(ExtendedLogiciel a, ExtendedLogiciel b)
    {
        if (!ordinaire(a) || !ordinaire(b))
            return quotientParticulier(a, b);
        // The quotient of the significands, in [2^63, 2^64), then where the remainder lies
        // against half the divisor.
        std::int32_t e = a.e_ - b.e_ + Biais;
        std::uint64_t haut = a.m_ >> 1, bas = a.m_ << 63;
        if (a.m_ < b.m_) {
            haut = a.m_;
            bas = 0;
            --e;
        }
        std::uint64_t r = 0;
        const std::uint64_t q = etendu::diviser128(haut, bas, b.m_, r);
        const std::uint64_t suite = r == 0 ? 0 : r > b.m_ - r ? Bit63 | 1u : r == b.m_ - r ? Bit63 : 1u;
        return arrondir(a.s_ ^ b.s_, e, q, suite);
    }

    friend bool operator<(ExtendedLogiciel a, ExtendedLogiciel b)
    {
        if (a.estNaN() || b.estNaN() || (a.m_ == 0 && b.m_ == 0))
            return false;
        if (a.s_ != b.s_)
            return a.s_ != 0;
        return a.s_ != 0 ? plusGrandEnValeurAbsolue(a, b) : plusGrandEnValeurAbsolue(b, a);
    }
    friend bool operator>(ExtendedLogiciel a, ExtendedLogiciel b) { return b < a; }
    friend bool operator>=(ExtendedLogiciel a, ExtendedLogiciel b) { return b < a || a == b; }
    friend bool operator==(ExtendedLogiciel a, ExtendedLogiciel b)
    {
        if (a.estNaN() || b.estNaN())
            return false;
        return (a.m_ == 0 && b.m_ == 0) || (a.s_ == b.s_ && a.e_ == b.e_ && a.m_ == b.m_);
    }

    // The rounding store: nearest double, ties to even, from the 64-bit significand in one step,
    // double subnormals included. A finite value beyond the double range becomes an infinity.
    double arrondi() const
    {
        if (static_cast<std::uint32_t>(e_ - (Biais - 1022)) < 2046u) {
            std::uint64_t mantisse = m_ >> 11;
            // The 11 bits dropped, at the top of a word: half the last place, less one unless
            // the mantissa is odd, carries out exactly when it must go up.
            const std::uint64_t sortis = m_ << 53;
            mantisse += sortis + (Bit63 - 1) + (mantisse & 1u) < sortis ? 1u : 0u;
            // The integer bit adds one to the exponent field; a carry out of the mantissa adds
            // one more (up to the infinity's encoding).
            const std::uint64_t bits = (static_cast<std::uint64_t>(s_) << 63) +
                                       (static_cast<std::uint64_t>(e_ - (Biais - 1022)) << 52) + mantisse;
            return std::bit_cast<double>(bits);
        }
        return arrondiHorsBornes();
    }

    // Round to the nearest integer, ties to even.
    ExtendedLogiciel entierLePlusProche() const;

    bool negatif() const { return s_ != 0; }
    ExtendedLogiciel absolu() const
    {
        ExtendedLogiciel r = *this;
        r.s_ = 0;
        return r;
    }
    bool fini() const { return e_ != ExposantSpecial; }

    // Exact for integral values from 0 to 2^64 - 1.
    std::uint64_t versEntierNonSigne() const
    {
        const std::int32_t E = e_ - Biais;
        return m_ == 0 || E < 0 || E > 63 ? 0 : m_ >> (63 - E);
    }

    // The x87 memory encoding: sign and biased exponent in 16 bits (exponent 0 for zeros and
    // subnormals, 0x7FFF for infinities and NaNs) and the 64-bit significand with its integer bit.
    static ExtendedLogiciel depuisCodage(std::uint16_t signeExposant, std::uint64_t significande);
    std::uint16_t signeExposant() const;
    std::uint64_t significande() const;

private:
    static constexpr std::int32_t Biais = 16383;
    static constexpr std::int32_t ExposantMax = 0x7FFE;
    static constexpr std::int32_t ExposantSpecial = 0x7FFF;
    static constexpr std::int32_t ExposantZero = -0x10000; // more than 128 below the smallest subnormal's
    static constexpr std::int32_t ExposantMinimal = 1 - 63; // the smallest subnormal, normalised
    static constexpr std::uint64_t Bit63 = std::uint64_t{1} << 63;

    ExtendedLogiciel(std::uint64_t m, std::int32_t e, std::uint32_t s) : m_(m), e_(e), s_(s) {}

    bool estNaN() const { return e_ == ExposantSpecial && m_ != Bit63; }
    // Finite and nonzero.
    static bool ordinaire(ExtendedLogiciel x)
    {
        return static_cast<std::uint32_t>(x.e_ - ExposantMinimal) <= static_cast<std::uint32_t>(ExposantMax - ExposantMinimal);
    }
    static bool plusGrandEnValeurAbsolue(ExtendedLogiciel a, ExtendedLogiciel b)
    {
        return a.e_ > b.e_ || (a.e_ == b.e_ && a.m_ > b.m_);
    }

    // Rounds (haut + bas / 2^64) x 2^(e - 16383 - 63), haut >= 2^63, the bits of `bas` below its
    // first one or two possibly folded into its last bit.
    RAREMARK_EN_LIGNE static ExtendedLogiciel arrondir(std::uint32_t s, std::int32_t e, std::uint64_t haut, std::uint64_t bas)
    {
        if (static_cast<std::uint32_t>(e - 1) < static_cast<std::uint32_t>(ExposantMax)) {
            haut += (bas >> 63) & (((bas << 1) != 0 ? 1u : 0u) | (haut & 1u));
            if (haut == 0) { // rounded up to the next power of two
                haut = Bit63;
                if (++e > ExposantMax)
                    return ExtendedLogiciel(Bit63, ExposantSpecial, s);
            }
            return ExtendedLogiciel(haut, e, s);
        }
        return arrondirPartout(s, e, haut, bas);
    }

    // a + b for a and b of the same sign, b's exponent d (< 64) below a's. Shifts b's significand
    // under a's, keeping the bits shifted out for the rounding. A larger operand that is not a
    // normal number (zero, subnormal, infinity, NaN) goes to somme(); once that is checked the
    // operands are no longer needed, which keeps few values alive in the callers' loops.
    RAREMARK_EN_LIGNE static ExtendedLogiciel sommeRapide(ExtendedLogiciel a, ExtendedLogiciel b, std::uint32_t d)
    {
        if (static_cast<std::uint32_t>(a.e_ - 1) >= static_cast<std::uint32_t>(ExposantMax)) [[unlikely]]
            return somme(a, b);
        std::uint64_t m = a.m_ + (b.m_ >> d);
        std::uint64_t sortis = b.m_ << ((64 - d) & 63); // the bits below m's last one (d > 0)
        std::int32_t e = a.e_;
        if (m < a.m_) [[unlikely]] { // carried into the next power of two (always when d = 0)
            sortis = (m << 63) | (d != 0 && sortis != 0 ? 1u : 0u);
            m = (m >> 1) | Bit63;
            ++e;
        }
        // To nearest, ties to even: half the last place, less one unless m is odd, carries out
        // of the bits shifted out exactly when m must go up.
        const std::uint64_t somme = sortis + (Bit63 - 1) + (m & 1u);
        m += somme < sortis ? 1u : 0u;
        if (m == 0) [[unlikely]] {
            m = Bit63;
            ++e;
        }
        if (e > ExposantMax) [[unlikely]]
            return ExtendedLogiciel(Bit63, ExposantSpecial, a.s_);
        return ExtendedLogiciel(m, e, a.s_);
    }

    static ExtendedLogiciel arrondirPartout(std::uint32_t s, std::int64_t e, std::uint64_t haut, std::uint64_t bas);
    static ExtendedLogiciel somme(ExtendedLogiciel a, ExtendedLogiciel b);
    static ExtendedLogiciel produitParticulier(ExtendedLogiciel a, ExtendedLogiciel b);
    static ExtendedLogiciel quotientParticulier(ExtendedLogiciel a, ExtendedLogiciel b);
    double arrondiHorsBornes() const;

    std::uint64_t m_ = 0;
    std::int32_t e_ = ExposantZero;
    std::uint32_t s_ = 0;
};

// 10^k nearest in the extended format, for either implementation E of it: read from its decimal
// text, the powers up to every double's range kept in a table.
template <typename E>
E puissanceDeDixDepuisTexte(int k)
{
    constexpr int EnTable = 330;
    static const auto table = [] {
        std::array<E, EnTable + 1> t{};
        for (int i = 0; i <= EnTable; ++i)
            t[static_cast<std::size_t>(i)] = E::depuisDecimal("1e" + std::to_string(i));
        return t;
    }();
    if (k >= 0 && k <= EnTable)
        return table[static_cast<std::size_t>(k)];
    return E::depuisDecimal("1e" + std::to_string(k));
}
