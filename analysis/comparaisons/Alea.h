#pragma once
// The engine's random numbers: xoshiro256** (Blackman & Vigna 2018) seeded by SplitMix64 from one
// 64-bit seed, and integers in [0, n) by rejection on integers alone. Only integer operations, so
// a seed gives the same draws on every platform, compiler and thread count.

#include <cstdint>

class GenerateurAlea {
public:
    explicit GenerateurAlea(std::uint64_t graine);

    // The next 64 random bits.
    std::uint64_t suivant();
    // Uniform on 0 .. n - 1, n >= 1, by rejection: up to 2^32, the high half of (32 random bits) x n,
    // drawn again while the low half is below 2^32 mod n (Lemire 2019); beyond, a 64-bit draw kept,
    // reduced modulo n, when it is at least 2^64 mod n (the values left fill whole blocks of n).
    // Fewer than one draw in two is taken again.
    std::uint64_t entierBorne(std::uint64_t n);

private:
    std::uint64_t s_[4];
};
