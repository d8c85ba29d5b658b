#pragma once
// The engine's parallel parts: how many threads they may use, and running the parts of a job at
// once. Every split is made so that the result is the same, to the last byte, whatever the number
// of threads: each part writes only its own outputs, and anything order-dependent is put together
// afterwards in the single-threaded order.

#include <cstddef>
#include <functional>

// Threads the engine's work may use: the value set by FixerFils, or else the cores available,
// at most PlusDeFils. 1 keeps every job on the calling thread.
constexpr std::size_t PlusDeFils = 8;
std::size_t FilsDisponibles();
// n threads at most (1 forces the single-threaded path); 0 returns to the cores available.
void FixerFils(std::size_t n);

// Runs f(0) .. f(parts - 1) at once, f(0) on the calling thread and each other part on a thread of
// its own. Returns once every part has finished; an exception thrown by a part is then rethrown,
// that of the lowest-numbered part when several threw (the one a single-threaded run meets first).
void EnParallele(std::size_t parts, const std::function<void(std::size_t)>& f);

// The part k of parts of the range [0, n): contiguous, in order, sizes differing by at most one.
struct Tranche {
    std::size_t debut;
    std::size_t fin;
};
Tranche TrancheDe(std::size_t n, std::size_t parts, std::size_t k);
