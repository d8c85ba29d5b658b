// Times the statistics of a data file two ways, the per-count computation that Raremark runs and
// the literal L x P x n loops, checks that they agree bit for bit, and prints the speed-up.

#include "LectureDonnees.h"
#include "Rarefaction.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

double secondesDepuis(std::chrono::steady_clock::time_point debut)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
}

bool memesBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: direct_contre_rapide DATA-FILE\n");
        return 2;
    }
    DonneesAnalyse d;
    LectureDonnees(d, argv[1]);

    auto debut = std::chrono::steady_clock::now();
    d.creerResultats();
    CalculRarefaction(d);
    CalculPolymorphisme(d);
    const double rapide = secondesDepuis(debut);

    debut = std::chrono::steady_clock::now();
    const ResultatsDirects direct = CalculDirect(d);
    const double lent = secondesDepuis(debut);

    long differences = 0;
    for (int j = 1; j <= d.NbPop; ++j) {
        const auto jj = static_cast<std::size_t>(j);
        differences += !memesBits(d.PbPop[jj], direct.PbPop[jj]) + !memesBits(d.PLP5[jj], direct.PLP5[jj]) +
                       !memesBits(d.PLP1[jj], direct.PLP1[jj]);
        for (int i = 1; i <= d.NbLoci; ++i)
            differences += !memesBits(d.ProbCompte(i, j), direct.ProbCompte(static_cast<std::size_t>(i), jj)) +
                           !memesBits(d.ProbAutre(i, j), direct.ProbAutre(static_cast<std::size_t>(i), jj));
    }
    std::printf("per-count %.3f s, direct %.3f s, speed-up %.0fx, differing values %ld\n", rapide, lent, lent / rapide,
                differences);
    return differences == 0 ? 0 : 1;
}
