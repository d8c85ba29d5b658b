#pragma once
// The data generators' random numbers: splitmix64, small, fast and exactly specified, so that a
// seed gives the same data set on every platform.

#include <cstdint>

class Alea {
public:
    explicit Alea(std::uint64_t graine) : etat_(graine) {}
    std::uint64_t suivant()
    {
        std::uint64_t z = (etat_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1) with 53 bits.
    double uniforme() { return static_cast<double>(suivant() >> 11) * 0x1p-53; }
    // Uniform integer in [a, b].
    int entier(int a, int b) { return a + static_cast<int>(suivant() % static_cast<std::uint64_t>(b - a + 1)); }

private:
    std::uint64_t etat_;
};
