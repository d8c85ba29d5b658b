// The software extended type against the x87 unit, bit for bit: millions of random operands
// through every operation the engine uses, drawn where roundings are hardest (ties, carries into
// the exponent, the ends of the double range, subnormals, overflowing and underflowing products
// and quotients), the decimal reader on random texts and on texts at and around exact halfway
// points, and every power of ten the report can ask for. Where long double is not the x87 format
// only the table of known results runs.

#include "ExtendedLogiciel.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using X = ExtendedLogiciel;

// The x87 memory encoding of a value.
struct Code {
    std::uint16_t se;
    std::uint64_t m;
};

Code code(X x) { return {x.signeExposant(), x.significande()}; }

bool estNaN(Code c) { return (c.se & 0x7FFF) == 0x7FFF && c.m != (std::uint64_t{1} << 63); }

// Same bits; any two NaNs match (their payloads are not part of any result).
[[maybe_unused]] bool memes(Code a, Code b) { return (estNaN(a) && estNaN(b)) || (a.se == b.se && a.m == b.m); }

std::string texte(Code c)
{
    char t[64];
    std::snprintf(t, sizeof t, "%04X:%016llX", c.se, static_cast<unsigned long long>(c.m));
    return t;
}

std::uint64_t bitsDe(double d)
{
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

[[maybe_unused]] bool memesDoubles(double a, double b) { return (std::isnan(a) && std::isnan(b)) || bitsDe(a) == bitsDe(b); }

// ---- Known results (from the x87 unit), on every platform ------------------------------------------

struct CasConnu {
    const char* a;
    char operation;
    const char* b;
    std::uint16_t se;
    std::uint64_t m;
};

TEST(ExtendedLogiciel, ResultatsConnus)
{
    const CasConnu cas[] = {
        {"1", '/', "3", 0x3FFD, 0xAAAAAAAAAAAAAAABu},
        {"2", '/', "3", 0x3FFE, 0xAAAAAAAAAAAAAAABu},
        {"1.05", '+', "0", 0x3FFF, 0x8666666666666666u},     // 1.05 just below
        {"1.01", '+', "0", 0x3FFF, 0x8147AE147AE147AEu},     // 1.01 just below
        {"1", '+', "5.42101086242752217003726400434970855712890625E-20", 0x3FFF, 0x8000000000000000u}, // 1 + 2^-64: a tie, to even
        {"1", '+', "5.42101086242752218E-20", 0x3FFF, 0x8000000000000001u}, // just above the tie
        {"18446744073709551615", '+', "1", 0x403F, 0x8000000000000000u},    // carry into the exponent
        {"1", '-', "5.42101086242752217003726400434970855712890625E-20", 0x3FFE, 0xFFFFFFFFFFFFFFFFu}, // 1 - 2^-64, exact
        {"1", '-', "1", 0x0000, 0},                                         // x - x = +0
        {"-0", '+', "-0", 0x8000, 0},
        {"1e4932", '*', "10", 0x7FFF, 0x8000000000000000u},                 // overflow
        {"1e-4940", '/', "1e10", 0x0000, 0x0000000000000003u},              // a subnormal
        {"1e-4950", '*', "1e-5", 0x0000, 0},                                // underflow to zero
        {"3.64519953188247460253e-4951", '+', "0", 0x0000, 1},              // the smallest subnormal
        {"1.18973149535723176502e4932", '+', "0", 0x7FFE, 0xFFFFFFFFFFFFFFFFu}, // the largest value
        {"1.2e4932", '+', "0", 0x7FFF, 0x8000000000000000u},
        {"7", '*', "0.1", 0x3FFE, 0xB333333333333333u},
        {"100", '/', "7", 0x4002, 0xE492492492492492u},
    };
    for (const CasConnu& c : cas) {
        const X a = X::depuisDecimal(c.a), b = X::depuisDecimal(c.b);
        const X r = c.operation == '+' ? a + b : c.operation == '-' ? a - b : c.operation == '*' ? a * b : a / b;
        EXPECT_EQ(texte(code(r)), texte({c.se, c.m})) << c.a << ' ' << c.operation << ' ' << c.b;
    }
}

TEST(ExtendedLogiciel, ArrondisEtConversionsConnus)
{
    // To double: ties to even from the 64-bit significand, into subnormals and to infinity.
    EXPECT_EQ(X::depuisCodage(0x3FFF, 0x8000000000000400u).arrondi(), 1.0);                // tie, even below
    EXPECT_EQ(X::depuisCodage(0x3FFF, 0x8000000000000C00u).arrondi(), 1.0 + 0x1p-51);      // tie, even above
    EXPECT_EQ(X::depuisCodage(0x3FFF, 0x8000000000000401u).arrondi(), 1.0 + 0x1p-52);
    EXPECT_EQ(X::depuisCodage(0x3FFF, 0xFFFFFFFFFFFFFC00u).arrondi(), 2.0);                // carry
    EXPECT_TRUE(std::isinf(X::depuisCodage(0x43FE, 0xFFFFFFFFFFFFFC00u).arrondi()));       // to infinity
    EXPECT_EQ(X::depuisCodage(0x43FE, 0xFFFFFFFFFFFFFBFFu).arrondi(), DBL_MAX);
    EXPECT_EQ(X::depuisCodage(0x3BCC, 0x8000000000000000u).arrondi(), 0.0);                // 2^-1075: tie to 0
    EXPECT_EQ(X::depuisCodage(0x3BCC, 0x8000000000000001u).arrondi(), 0x1p-1074);
    EXPECT_EQ(X::depuisCodage(0x3BCD, 0xC000000000000000u).arrondi(), 0x1p-1073);          // 1.5 x 2^-1074: tie up
    EXPECT_EQ(X::depuisCodage(0x3C00, 0xFFFFFFFFFFFFF800u).arrondi(), 0x1p-1022);          // subnormal to normal
    // Nearest integer, ties to even, sign kept.
    EXPECT_EQ(X(2.5).entierLePlusProche().arrondi(), 2.0);
    EXPECT_EQ(X(3.5).entierLePlusProche().arrondi(), 4.0);
    EXPECT_EQ(X(0.5).entierLePlusProche().arrondi(), 0.0);
    EXPECT_TRUE(X(-0.4).entierLePlusProche().negatif());
    EXPECT_EQ(X::depuisDecimal("18446744073709551615").versEntierNonSigne(), 18446744073709551615u);
    EXPECT_EQ(X(INT64_MIN).absolu().versEntierNonSigne(), std::uint64_t{1} << 63);
    // Comparisons: zeros are equal, NaNs unordered.
    const X nan = X(0) / X(0);
    EXPECT_TRUE(X(0.0) == X(-0.0));
    EXPECT_FALSE(X(-0.0) < X(0.0));
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(nan < X(1) || nan > X(1) || nan >= X(1));
    EXPECT_FALSE(nan.fini());
    EXPECT_TRUE(X(-1) < X(-0.5) && X(-0.5) < X(0) && X(0) < X(0x1p-1074));
}

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384

// ---- The x87 unit as the reference -------------------------------------------------------------------

Code code(long double v)
{
    Code c;
    std::memcpy(&c.m, &v, 8);
    std::memcpy(&c.se, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
    return c;
}

long double materiel(Code c)
{
    long double v = 0.0L;
    std::memcpy(&v, &c.m, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &c.se, 2);
    return v;
}

constexpr std::uint64_t Bit63 = std::uint64_t{1} << 63;

// Operands drawn where roundings are hard.
class Tirage {
public:
    explicit Tirage(std::uint64_t graine) : alea_(graine) {}

    std::uint64_t bits() { return alea_(); }
    int entre(int a, int b) { return a + static_cast<int>(alea_() % static_cast<std::uint64_t>(b - a + 1)); }

    // A significand with its integer bit, often with a run of zeros or ones at its end, a tie
    // at some position, or all ones (the next rounding carries).
    std::uint64_t significande()
    {
        const std::uint64_t r = alea_() | Bit63;
        const int k = entre(0, 3) == 0 ? entre(1, 3) : entre(1, 63);
        const std::uint64_t bas = (std::uint64_t{1} << k) - 1;
        switch (entre(0, 9)) {
        case 0: return (r & ~bas);
        case 1: return r | bas;
        case 2: return (r & ~bas) | (std::uint64_t{1} << (k - 1));
        case 3: return ~std::uint64_t{0} << k;
        case 4: return Bit63 | (std::uint64_t{1} << (k - 1));
        case 5: return (~std::uint64_t{0} << k) | (std::uint64_t{1} << (k - 1));
        case 6: return entre(0, 1) ? Bit63 : ~std::uint64_t{0};
        case 7: return (r & ~(bas << 11)) | (std::uint64_t{1} << 10) | Bit63; // a tie for the double rounding
        default: return r;
        }
    }

    // A value of biased exponent e (clamped to the range; 0 gives a subnormal).
    Code valeur(int e)
    {
        const std::uint16_t signe = entre(0, 1) ? 0x8000 : 0;
        if (e <= 0) {
            const std::uint64_t m = significande() >> entre(1, 63);
            return {signe, m != 0 ? m : 1};
        }
        return {static_cast<std::uint16_t>(signe | std::min(e, 0x7FFE)), significande()};
    }

    Code particulier()
    {
        const std::uint16_t signe = entre(0, 1) ? 0x8000 : 0;
        switch (entre(0, 5)) {
        case 0: return {signe, 0};
        case 1: return {static_cast<std::uint16_t>(signe | 0x7FFF), Bit63};
        case 2: return {static_cast<std::uint16_t>(signe | 0x7FFF), Bit63 | (Bit63 >> 1) | bits() >> 3};
        case 3: return {static_cast<std::uint16_t>(signe | 0x7FFE), ~std::uint64_t{0}};
        case 4: return {signe, 1};
        default: return {static_cast<std::uint16_t>(signe | 1), Bit63};
        }
    }

    // A value that came from a double (as every stored value of the engine does).
    Code depuisDouble(double d) { return code(static_cast<long double>(d)); }

    // A pair of operands, one of several kinds.
    std::pair<Code, Code> paire()
    {
        constexpr int Biais = 16383;
        switch (entre(0, 10)) {
        case 10: { // a power of two less a little: the difference falls to the binade below
            const int e = entre(1, 0x7FFE);
            Code a = valeur(e), b = valeur(e - entre(60, 130));
            a.m = Bit63 | (entre(0, 1) ? 0 : std::uint64_t{1} << entre(0, 3));
            b.se = static_cast<std::uint16_t>((b.se & 0x7FFF) | (~a.se & 0x8000));
            return entre(0, 1) ? std::pair{a, b} : std::pair{b, a};
        }
        case 0: { // anywhere, the second close in exponent (sums, differences, cancellations)
            const int e = entre(1, 0x7FFE);
            return {valeur(e), valeur(e + entre(-70, 70))};
        }
        case 1: { // the same exponent or one apart, opposite signs: cancellation
            const int e = entre(1, 0x7FFE);
            Code a = valeur(e), b = valeur(e + entre(-1, 1));
            b.se = static_cast<std::uint16_t>((b.se & 0x7FFF) | (~a.se & 0x8000));
            if (entre(0, 1)) { // close significands too
                b.m = a.m ^ (bits() >> entre(1, 63));
                b.m = (b.se & 0x7FFF) != 0 ? b.m | Bit63 : (b.m & ~Bit63) | 1u;
            }
            return {a, b};
        }
        case 2: { // around the ends of the double range, for the rounding to double
            const int E = entre(0, 1) ? entre(-1090, -1015) : entre(1015, 1026);
            return {valeur(Biais + E), valeur(Biais + E + entre(-70, 70))};
        }
        case 3: { // at the bottom of the extended range: subnormal results
            return {valeur(entre(-1, 80)), valeur(entre(-1, 80))};
        }
        case 4: { // products near underflow or overflow
            const int cible = entre(0, 1) ? entre(-70, 5) : entre(0x7FF0, 0x8005);
            const int ea = entre(1, 0x7FFE);
            return {valeur(ea), valeur(cible - ea + Biais)};
        }
        case 5: { // quotients near underflow or overflow: huge and tiny
            const int cible = entre(0, 1) ? entre(-70, 5) : entre(0x7FF0, 0x8005);
            const int ea = entre(1, 0x7FFE);
            return {valeur(ea), valeur(ea - cible + Biais)};
        }
        case 6: // zeros, infinities, NaNs, the extremes, against anything
            return entre(0, 1) ? std::pair{particulier(), valeur(entre(0, 0x7FFE))} : std::pair{valeur(entre(0, 0x7FFE)), particulier()};
        case 7: { // the engine's values: doubles between 1e-9 and 1e9, and whole numbers
            auto d = [&] {
                switch (entre(0, 2)) {
                case 0: return std::ldexp(static_cast<double>(bits() >> 11) * 0x1p-53, entre(-30, 30));
                case 1: return static_cast<double>(entre(0, 100000));
                default: return static_cast<double>(entre(0, 4000)) / 8.0;
                }
            };
            return {depuisDouble(d()), depuisDouble(d())};
        }
        default: { // anywhere at all
            return {valeur(entre(0, 0x7FFE)), valeur(entre(0, 0x7FFE))};
        }
        }
    }

private:
    std::mt19937_64 alea_;
};

class Comparaison {
public:
    // Runs every operation on (a, b) both ways; returns false after too many differences.
    bool verifier(Code ca, Code cb)
    {
        const long double a = materiel(ca), b = materiel(cb);
        const X x = X::depuisCodage(ca.se, ca.m), y = X::depuisCodage(cb.se, cb.m);
        comparer("+", ca, cb, code(a + b), code(x + y));
        comparer("-", ca, cb, code(a - b), code(x - y));
        comparer("*", ca, cb, code(a * b), code(x * y));
        comparer("/", ca, cb, code(a / b), code(x / y));
        verite("<", ca, cb, a < b, x < y);
        verite(">", ca, cb, a > b, x > y);
        verite(">=", ca, cb, a >= b, x >= y);
        verite("==", ca, cb, a == b, x == y);
        const double da = static_cast<double>(a), dx = x.arrondi();
        if (!memesDoubles(da, dx))
            signaler("to double", ca, cb, std::to_string(bitsDe(da)), std::to_string(bitsDe(dx)));
        const long double entier = std::nearbyintl(a);
        comparer("nearest integer", ca, cb, code(entier), code(x.entierLePlusProche()));
        if (entier >= 0 && entier < 0x1p64L && x.entierLePlusProche().versEntierNonSigne() != static_cast<std::uint64_t>(entier))
            signaler("to unsigned", ca, cb, std::to_string(static_cast<std::uint64_t>(entier)),
                     std::to_string(x.entierLePlusProche().versEntierNonSigne()));
        comparer("abs", ca, cb, code(std::fabs(a)), code(x.absolu()));
        verite("sign", ca, cb, std::signbit(a), x.negatif());
        verite("finite", ca, cb, std::isfinite(a) != 0, x.fini());
        return differences_ < 20;
    }

private:
    void comparer(const char* quoi, Code a, Code b, Code attendu, Code obtenu)
    {
        if (!memes(attendu, obtenu))
            signaler(quoi, a, b, texte(attendu), texte(obtenu));
    }
    void verite(const char* quoi, Code a, Code b, bool attendu, bool obtenu)
    {
        if (attendu != obtenu)
            signaler(quoi, a, b, attendu ? "true" : "false", obtenu ? "true" : "false");
    }
    void signaler(const char* quoi, Code a, Code b, const std::string& attendu, const std::string& obtenu)
    {
        ++differences_;
        ADD_FAILURE() << quoi << " of " << texte(a) << " and " << texte(b) << ": x87 " << attendu << ", software " << obtenu;
    }
    int differences_ = 0;
};

TEST(ExtendedLogiciel, MemesBitsQueLeX87)
{
    Tirage tirage(20261215);
    Comparaison c;
    for (int i = 0; i < 2'000'000; ++i) {
        const auto [a, b] = tirage.paire();
        if (!c.verifier(a, b))
            return;
    }
}

TEST(ExtendedLogiciel, ConversionsDepuisDoubleEtEntiers)
{
    Tirage tirage(7);
    int differences = 0;
    auto verifier = [&](Code attendu, Code obtenu, const std::string& quoi) {
        if (!memes(attendu, obtenu) && ++differences < 20)
            ADD_FAILURE() << quoi << ": x87 " << texte(attendu) << ", software " << texte(obtenu);
    };
    for (int i = 0; i < 500'000; ++i) {
        // Every class of double: random bits, and small exponent fields (subnormals, zeros).
        std::uint64_t b = tirage.bits();
        if (i % 4 == 1)
            b &= 0x800FFFFFFFFFFFFFu >> tirage.entre(0, 52);
        if (i % 4 == 2)
            b |= 0x7FF0000000000000u;
        double d;
        std::memcpy(&d, &b, sizeof d);
        verifier(code(static_cast<long double>(d)), code(X(d)), "double " + std::to_string(b));
        if (!std::isnan(d) && bitsDe(X(d).arrondi()) != b && ++differences < 20)
            ADD_FAILURE() << "double " << b << " does not come back";

        const auto n64 = static_cast<std::int64_t>(tirage.bits() >> tirage.entre(0, 63)) * (i % 2 ? -1 : 1);
        verifier(code(static_cast<long double>(n64)), code(X(n64)), "int64 " + std::to_string(n64));
        const auto n32 = static_cast<int>(static_cast<std::int32_t>(tirage.bits() >> tirage.entre(32, 63)));
        verifier(code(static_cast<long double>(n32)), code(X(n32)), "int " + std::to_string(n32));
    }
    for (std::int64_t n : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, INT64_MAX, INT64_MIN, INT64_MIN + 1})
        verifier(code(static_cast<long double>(n)), code(X(n)), "int64 " + std::to_string(n));
    for (int n : {INT_MAX, INT_MIN, 0, -1})
        verifier(code(static_cast<long double>(n)), code(X(n)), "int " + std::to_string(n));
}

// ---- Decimal texts -----------------------------------------------------------------------------------

Code lu(const std::string& t) { return code(std::strtold(t.c_str(), nullptr)); }

void verifierTexte(const std::string& t, int& differences)
{
    const Code attendu = lu(t), obtenu = code(X::depuisDecimal(t));
    if (!memes(attendu, obtenu) && ++differences < 20)
        ADD_FAILURE() << "\"" << (t.size() > 200 ? t.substr(0, 100) + "..." + t.substr(t.size() - 100) : t)
                      << "\": strtold " << texte(attendu) << ", software " << texte(obtenu);
}

TEST(ExtendedLogiciel, TextesDecimaux)
{
    int differences = 0;
    for (const char* t : {"0", "-0", "+0.000", "1.05", "1.01", "12", "12.5", "1.25e1", "1.", "007.50", "1E+2",
                          "0.1", "1e4932", "1.18973149535723176502e4932", "1.18973149535723176503e4932",
                          "1.2e4932", "1e4933", "9e99999", "1e-4951", "3.6e-4951", "1.8e-4951", "1.9e-4951",
                          "1e-4952", "1e-99999", "3.3621031431120935063e-4932", "123456789012345678901234567890",
                          "0.50000000000000005551115123125782702118158340454101562500001"})
        verifierTexte(t, differences);

    // Random texts of the reader's grammar, of every length and scale.
    Tirage tirage(11);
    for (int i = 0; i < 100'000; ++i) {
        std::string t = tirage.entre(0, 3) == 0 ? "-" : tirage.entre(0, 3) == 0 ? "+" : "";
        const int avant = tirage.entre(1, 25), apres = tirage.entre(0, 3) == 0 ? -1 : tirage.entre(0, 25);
        const bool zeros = tirage.entre(0, 4) == 0;
        for (int k = 0; k < avant; ++k)
            t += static_cast<char>('0' + (zeros && k < avant / 2 ? 0 : tirage.entre(0, 9)));
        if (apres >= 0) {
            t += '.';
            for (int k = 0; k < apres; ++k)
                t += static_cast<char>('0' + tirage.entre(0, 9));
        }
        if (tirage.entre(0, 1)) {
            int e = 0;
            switch (tirage.entre(0, 3)) {
            case 0: e = tirage.entre(-30, 30); break;
            case 1: e = tirage.entre(-350, 330); break;
            case 2: e = tirage.entre(4900, 4960); break;
            default: e = tirage.entre(-4990, -4900); break;
            }
            t += tirage.entre(0, 1) ? 'e' : 'E';
            t += std::to_string(e);
        }
        verifierTexte(t, differences);
    }
}

// The exact decimal digits of n x 2^q (n below 2^128): n x 2^q for q >= 0, n x 5^-q for q < 0,
// to be read x 10^min(q, 0).
std::string chiffresExacts(std::uint64_t haut, std::uint64_t bas, int q)
{
    std::vector<std::uint32_t> n; // base 10^9, least significant first
    auto multiplier = [&](std::uint64_t facteur, std::uint64_t ajout) {
        std::uint64_t retenue = ajout;
        for (std::uint32_t& c : n) {
            const std::uint64_t p = c * facteur + retenue;
            c = static_cast<std::uint32_t>(p % 1000000000u);
            retenue = p / 1000000000u;
        }
        for (; retenue != 0; retenue /= 1000000000u)
            n.push_back(static_cast<std::uint32_t>(retenue % 1000000000u));
    };
    for (std::uint64_t mot : {haut >> 32, haut & 0xFFFFFFFFu, bas >> 32, bas & 0xFFFFFFFFu})
        multiplier(std::uint64_t{1} << 32, mot);
    for (int k = q; k > 0; k -= 30)
        multiplier(std::uint64_t{1} << std::min(k, 30), 0);
    for (int k = -q; k > 0; k -= 13) {
        std::uint64_t facteur = 1;
        for (int j = 0; j < std::min(k, 13); ++j)
            facteur *= 5;
        multiplier(facteur, 0);
    }
    std::string t = std::to_string(n.back());
    for (std::size_t i = n.size() - 1; i-- > 0;) {
        const std::string c = std::to_string(n[i]);
        t += std::string(9 - c.size(), '0') + c;
    }
    return t;
}

TEST(ExtendedLogiciel, TextesAuxPointsMilieux)
{
#ifdef __MINGW32__
    // MinGW's strtold misreads long texts (exponents off by dozens of binades), so it is no
    // reference; glibc's, used by the Linux builds, is correctly rounded.
    GTEST_SKIP() << "MinGW's strtold is not correctly rounded for texts of many digits";
#endif
    // Halfway between two neighbouring extended values: exactly, and a little above and below.
    // Normal values of every scale below 2^64, and subnormals.
    Tirage tirage(13);
    int differences = 0;
    for (int i = 0; i < 4000; ++i) {
        // The midpoint (2m + 1) x 2^q: mostly of moderate size, some near the top of the range,
        // some tiny and some between subnormals (their texts run to thousands of digits).
        const int genre = i % 40;
        const bool subnormal = genre == 0;
        const std::uint64_t m = subnormal ? tirage.significande() >> tirage.entre(1, 63) : tirage.significande();
        const int q = subnormal     ? -16446
                      : genre == 1  ? tirage.entre(-16440, -16300)
                      : genre <= 3  ? tirage.entre(16200, 16319)
                      : genre <= 20 ? tirage.entre(-1200, 1200)
                                    : tirage.entre(-100, 60);
        const std::uint64_t haut = m >> 63, bas = (m << 1) | 1u;
        const std::string chiffres = chiffresExacts(haut, bas, q);
        const int p = std::min(q, 0);
        const std::string exposant = std::string(1, 'e').append(std::to_string(p));
        const std::string exposant6 = std::string(1, 'e').append(std::to_string(p - 6));
        verifierTexte(chiffres + exposant, differences);
        verifierTexte(chiffres + "000001" + exposant6, differences);
        std::string dessous = chiffres; // one unit less in the last digit, then nines
        std::size_t k = dessous.size() - 1;
        for (; dessous[k] == '0'; --k)
            dessous[k] = '9';
        --dessous[k];
        verifierTexte(dessous + "999999" + exposant6, differences);
    }
}

TEST(ExtendedLogiciel, PuissancesDeDix)
{
    int differences = 0;
    auto verifier = [&](int k) {
        const Code attendu = lu("1e" + std::to_string(k)), obtenu = code(X::puissanceDeDix(k));
        if (!memes(attendu, obtenu) && ++differences < 20)
            ADD_FAILURE() << "10^" << k << ": strtold " << texte(attendu) << ", software " << texte(obtenu);
    };
    for (int k = 0; k <= 4940; ++k)
        verifier(k);
    for (int k = -4960; k < 0; k += 7)
        verifier(k);
}

#else

TEST(ExtendedLogiciel, MemesBitsQueLeX87)
{
    GTEST_SKIP() << "this compiler's long double is not the x87 format: only the known results are checked";
}

#endif

} // namespace
