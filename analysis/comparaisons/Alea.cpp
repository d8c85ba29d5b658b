#include "Alea.h"

namespace {

std::uint64_t splitMix64(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t rotation(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

} // namespace

GenerateurAlea::GenerateurAlea(std::uint64_t graine)
{
    for (std::uint64_t& s : s_)
        s = splitMix64(graine);
}

std::uint64_t GenerateurAlea::suivant()
{
    const std::uint64_t resultat = rotation(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotation(s_[3], 45);
    return resultat;
}

std::uint64_t GenerateurAlea::entierBorne(std::uint64_t n)
{
    if (n <= (std::uint64_t{1} << 32)) {
        // Lemire (2019): the high half of a 32-bit draw times n, the draw taken again while the low
        // half falls among the 2^32 mod n values that would favour some results. The test on the low
        // half spares the division nearly always (with the groups' sums taken from the shuffled
        // order, the sampled group test of 30 populations went from 0.085 s to 0.020 s;
        // bench/RESULTS.md).
        const std::uint64_t m = n;
        std::uint64_t produit = (suivant() >> 32) * m;
        auto bas = static_cast<std::uint32_t>(produit);
        if (bas < m) {
            const auto rejet = static_cast<std::uint32_t>((std::uint64_t{1} << 32) % m);
            while (bas < rejet) {
                produit = (suivant() >> 32) * m;
                bas = static_cast<std::uint32_t>(produit);
            }
        }
        return produit >> 32;
    }
    // 2^64 mod n, computed without 2^64: the draws below it are the incomplete last block.
    const std::uint64_t rejet = (0 - n) % n;
    for (;;) {
        const std::uint64_t x = suivant();
        if (x >= rejet)
            return x % n;
    }
}
