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
    // 2^64 mod n, computed without 2^64: the draws below it are the incomplete last block.
    const std::uint64_t rejet = (0 - n) % n;
    for (;;) {
        const std::uint64_t x = suivant();
        if (x >= rejet)
            return x % n;
    }
}
