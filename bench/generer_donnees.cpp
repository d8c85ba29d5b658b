// Writes a realistic, reproducible dominant-marker data file.
//
// Each locus gets a band frequency: some loci are monomorphic (band absent or present everywhere),
// some carry a rare band, most a common one; each population's frequency strays a little from the
// locus's, and its count is the number of its N individuals that show the band. The same options
// always give the same bytes, on every platform (the generator and its draws are written out
// here rather than taken from the standard library, whose distributions are not specified bit for
// bit).

#include "Alea.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>


int main(int argc, char** argv)
{
    CLI::App app("Writes a reproducible dominant-marker data file for Raremark", "generer_donnees");
    int loci = 1000, pops = 50, nMin = 10, nMax = 40, rarefaction = 0;
    std::uint64_t graine = 1;
    std::string sortie;
    app.add_option("--loci", loci, "number of loci L")->check(CLI::Range(1, 100000000));
    app.add_option("--pops", pops, "number of populations P")->check(CLI::Range(1, 10000000));
    app.add_option("--min-size", nMin, "smallest sample size")->check(CLI::Range(1, 1000000));
    app.add_option("--max-size", nMax, "largest sample size")->check(CLI::Range(1, 1000000));
    app.add_option("--rarefaction", rarefaction, "rarefaction size n (default: the smallest sample size drawn)");
    app.add_option("--seed", graine, "seed of the random draws");
    app.add_option("-o,--output", sortie, "file to write (default: standard output)");
    CLI11_PARSE(app, argc, argv);
    if (nMax < nMin) {
        std::fprintf(stderr, "--max-size must not be below --min-size\n");
        return 2;
    }

    Alea alea(graine);
    std::vector<int> N(static_cast<std::size_t>(pops));
    for (int& n : N)
        n = alea.entier(nMin, nMax);
    if (rarefaction <= 0)
        rarefaction = *std::min_element(N.begin(), N.end());

    std::FILE* f = sortie.empty() ? stdout : std::fopen(sortie.c_str(), "wb");
    if (!f) {
        std::perror(sortie.c_str());
        return 1;
    }
    std::vector<char> tampon(1 << 20);
    std::setvbuf(f, tampon.data(), _IOFBF, tampon.size());

    std::fprintf(f, "%d %d %d\n", loci, pops, rarefaction);
    for (int j = 0; j < pops; ++j)
        std::fprintf(f, j + 1 < pops ? "%d " : "%d\n", N[static_cast<std::size_t>(j)]);
    std::string ligne;
    for (int i = 0; i < loci; ++i) {
        const double genre = alea.uniforme();
        const double p = genre < 0.12   ? 0.0                                // band absent everywhere
                         : genre < 0.20 ? 1.0                                // band present everywhere
                         : genre < 0.45 ? 0.1 * alea.uniforme()              // rare band
                                        : 0.1 + 0.8 * alea.uniforme();       // common band
        ligne.clear();
        for (int j = 0; j < pops; ++j) {
            double q = p;
            if (p > 0.0 && p < 1.0)
                q = std::clamp(p + 0.2 * (alea.uniforme() - 0.5), 0.0, 1.0);
            const bool toujours = q >= 1.0;
            const std::uint64_t seuil = toujours ? 0 : static_cast<std::uint64_t>(q * 0x1p64);
            int x = 0;
            for (int k = 0; k < N[static_cast<std::size_t>(j)]; ++k)
                x += (toujours || alea.suivant() < seuil) ? 1 : 0;
            ligne += std::to_string(x);
            ligne += j + 1 < pops ? ' ' : '\n';
        }
        std::fwrite(ligne.data(), 1, ligne.size(), f);
    }
    if (std::fflush(f) != 0 || (f != stdout && std::fclose(f) != 0)) {
        std::perror("write");
        return 1;
    }
    return 0;
}
