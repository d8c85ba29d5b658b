/*
 * Runs the parts of a job on separate threads and cuts ranges into nearly equal parts. The thread
 * limit is one atomic shared by the process, while errors stay local to each run and surface after
 * the joins.
 */
#include "Parallele.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace {

std::atomic<std::size_t> filsFixes{0};

} // namespace

std::size_t FilsDisponibles()
{
    const std::size_t fixes = filsFixes.load(std::memory_order_relaxed);
    if (fixes > 0)
        return std::min(fixes, PlusDeFils);
    const unsigned coeurs = std::thread::hardware_concurrency(); // 0 when not known
    return std::clamp<std::size_t>(coeurs, 1, PlusDeFils);
}

void FixerFils(std::size_t n) { filsFixes.store(n, std::memory_order_relaxed); }

void EnParallele(std::size_t parts, const std::function<void(std::size_t)>& f)
{
    if (parts == 0)
        return;
    // Each part writes only its own slot, so no lock is needed; the slots are read after the
    // joins.
    std::vector<std::exception_ptr> erreurs(parts);
    std::vector<std::thread> fils;
    fils.reserve(parts - 1);
    const auto lancer = [&](std::size_t k) {
        try {
            f(k);
        } catch (...) {
            erreurs[k] = std::current_exception();
        }
    };
    try {
        for (std::size_t k = 1; k < parts; ++k)
            fils.emplace_back(lancer, k);
    } catch (...) {
        // No thread could be started: the parts not started run here, one after another.
        for (std::size_t k = fils.size() + 1; k < parts; ++k)
            lancer(k);
    }
    lancer(0);
    for (std::thread& t : fils)
        t.join();
    for (const std::exception_ptr& e : erreurs)
        if (e)
            std::rethrow_exception(e);
}

Tranche TrancheDe(std::size_t n, std::size_t parts, std::size_t k)
{
    const std::size_t base = n / parts, reste = n % parts;
    // The first reste parts take one extra element: n = 10 in 4 parts gives [0,3), [3,6), [6,8),
    // [8,10). parts must not be 0.
    const std::size_t debut = k * base + std::min(k, reste);
    return {debut, debut + base + (k < reste ? 1 : 0)};
}
