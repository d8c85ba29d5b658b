// Times the rarefaction curves of a data file: reading it, the figures from the per-count
// histograms, and the private bands, which need every population at each locus.

#include "Courbes.h"
#include "LectureDonnees.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// Processor time of this thread: steadier than wall-clock time on a shared machine.
double maintenant()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: temps_courbes DATA-FILE [RUNS]\n");
        return 2;
    }
    const int essais = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
    DonneesAnalyse d;
    double debut = maintenant();
    LectureDonnees(d, argv[1]);
    const double lecture = maintenant() - debut;

    std::vector<double> sans, avec;
    double somme = 0; // keeps the results alive
    for (int k = 0; k < essais; ++k) {
        debut = maintenant();
        const Courbes c1 = CalculCourbes(d, {}, false);
        sans.push_back(maintenant() - debut);
        debut = maintenant();
        const Courbes c2 = CalculCourbes(d, {}, true);
        avec.push_back(maintenant() - debut);
        somme += c1.points[0][0].pb + c2.points[0][0].prive;
    }
    const double s = mediane(sans), a = mediane(avec);
    std::printf("processor time: read %.3f s; curves without private %.3f s; with private %.3f s (private %.3f s)  [%g]\n", lecture, s, a,
                a - s, somme > 0 ? 1.0 : 0.0);
    return 0;
}
