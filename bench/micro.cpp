// Micro-benchmarks of the engine's parts, so that a regression shows where it is.

#include "EcritureResultats.h"
#include "FormatNombres.h"
#include "LectureDonnees.h"
#include "Rarefaction.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// A data file of L loci and 50 populations of 10..40 individuals, n = 10, in memory.
std::string donnees(int L)
{
    // The seed is fixed, so a given L yields the same text in every run and timings stay
    // comparable.
    std::uint64_t etat = 12345;
    auto alea = [&] {
        etat = etat * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the top 31 bits of the state: they fit a non-negative int, so the remainders taken
        // below cannot be negative, and the low bits of such a generator, which repeat quickly,
        // are dropped.
        return static_cast<int>(etat >> 33);
    };
    std::string t = std::to_string(L) + " 50 10\n";
    int N[50];
    for (int& n : N) {
        // The remainder is 0 to 30, so sizes run from 10 to 40 and none falls below the n = 10 of
        // the header line.
        n = 10 + alea() % 31;
        t += std::to_string(n) + " ";
    }
    t += "\n";
    for (int i = 0; i < L; ++i) {
        // The modulus n + 1 lets a count reach n itself: a population of 10 gets 0 to 10.
        for (int n : N)
            t += std::to_string(alea() % (n + 1)) + " ";
        t += "\n";
    }
    return t;
}

void BM_Lecture(benchmark::State& etat)
{
    const std::string texte = donnees(static_cast<int>(etat.range(0)));
    for (auto _ : etat) {
        // Declared inside the loop, so each pass reads into a new object, whose construction and
        // destruction are timed too.
        DonneesAnalyse d;
        LectureDonneesTexte(d, texte, "bench");
        benchmark::DoNotOptimize(d.Effectifs(1, 1));
    }
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations()) * static_cast<std::int64_t>(texte.size()));
}
BENCHMARK(BM_Lecture)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Statistiques(benchmark::State& etat)
{
    DonneesAnalyse d;
    LectureDonneesTexte(d, donnees(static_cast<int>(etat.range(0))), "bench");
    for (auto _ : etat) {
        // Creating and releasing the results is part of the timed pass; the data are read once,
        // beforehand.
        d.creerResultats();
        CalculRarefaction(d);
        CalculPolymorphisme(d);
        benchmark::DoNotOptimize(d.PbPop.data());
        d.libererResultats();
    }
    // One item is one locus in one population; the 50 must follow the population count in donnees.
    etat.SetItemsProcessed(etat.iterations() * etat.range(0) * 50);
}
BENCHMARK(BM_Statistiques)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StatistiquesDirectes(benchmark::State& etat)
{
    DonneesAnalyse d;
    LectureDonneesTexte(d, donnees(static_cast<int>(etat.range(0))), "bench");
    for (auto _ : etat) {
        const ResultatsDirects r = CalculDirect(d);
        benchmark::DoNotOptimize(r.PbPop.data());
    }
    etat.SetItemsProcessed(etat.iterations() * etat.range(0) * 50);
}
BENCHMARK(BM_StatistiquesDirectes)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Rapport(benchmark::State& etat)
{
    DonneesAnalyse d;
    LectureDonneesTexte(d, donnees(static_cast<int>(etat.range(0))), "bench");
    // The report needs the statistics, so they are computed once, outside the timing.
    d.creerResultats();
    CalculRarefaction(d);
    CalculPolymorphisme(d);
    for (auto _ : etat) {
        const std::string r = TexteRapport(d);
        benchmark::DoNotOptimize(r.data());
    }
    etat.SetItemsProcessed(etat.iterations() * etat.range(0) * 50);
}
BENCHMARK(BM_Rapport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FormatReel(benchmark::State& etat)
{
    std::string s;
    double v = 1.0;
    for (auto _ : etat) {
        s.clear();
        AjouterReel(s, Extended(v), 2, 3);
        // Changes the value slightly, so that passes do not all format the same number.
        v += 1e-7;
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_FormatReel);

} // namespace

BENCHMARK_MAIN();
