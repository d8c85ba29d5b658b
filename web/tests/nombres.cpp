// Prints the shortest text of many doubles with std::to_chars: built natively and with the
// WebAssembly build's compatibility header (web/moteur/Cpp20.h), the two outputs must be the same
// bytes (scripts/test-web.sh compares them). Doubles of every magnitude from their bit patterns
// (a fixed linear congruential sequence), values of the CSV files' kind (ratios of small whole
// numbers), and the edges: zeros, powers of ten either side of the fixed/scientific switch, the
// largest, the smallest, subnormals.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace {

void ecrire(double v)
{
    char tampon[64];
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, v);
    std::fwrite(tampon, 1, static_cast<std::size_t>(r.ptr - tampon), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int main()
{
    std::uint64_t x = 88172645463325252ULL;
    for (int k = 0; k < 200000; ++k) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        double v;
        std::memcpy(&v, &x, sizeof v);
        if (v == v && v - v == 0) // finite
            ecrire(v);
    }
    for (int a = 1; a <= 300; ++a)
        for (int b = 1; b <= 300; b += 7) {
            ecrire(static_cast<double>(a) / b);
            ecrire(1.0 + static_cast<double>(a) / (b * 1000.0));
            ecrire(static_cast<double>(a) / b * 1e-6);
        }
    double p = 1;
    for (int e = 0; e < 25; ++e, p *= 10) {
        ecrire(p);
        ecrire(1 / p);
        ecrire(-p * 1.5);
        ecrire(3 / p);
    }
    // Every power of two and its neighbours: below a power of two the doubles are spaced half as
    // far apart as above it.
    for (int e = -1074; e <= 1023; ++e) {
        const double deux = std::ldexp(1.0, e);
        ecrire(deux);
        ecrire(std::nextafter(deux, 0.0));
        ecrire(std::nextafter(deux, 2 * deux));
    }
    for (const double v : {0.0, -0.0, std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(), 5e-324, 1e21, 1e22, 123456789012345680000.0, 0.1,
                           0.2, 0.30000000000000004, 9007199254740993.0, 1e-7, 1.5e-5, 0.0001})
        ecrire(v);
    return 0;
}
