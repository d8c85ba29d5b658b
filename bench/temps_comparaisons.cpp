// Times the comparisons of populations, in processor time (medians):
//   pairs  ComparerPaires on a data file, against its floor: for every pair, the pb differences
//          over the loci formed and sorted once (target: at most 1.5 times);
//   groups the sampled group test (99,999 assignments, the first half of the populations against
//          the second) with the table at n it needs, against the plain run: reading, the
//          statistics and the report's text (target: it adds at most 0.2 times the plain run).

#include "ComparaisonPaires.h"
#include "Courbes.h"
#include "EcritureResultats.h"
#include "LectureDonnees.h"
#include "Rarefaction.h"
#include "TestGroupes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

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

// Every pair's pb differences, formed and sorted once.
double plancherPaires(const DonneesAnalyse& d)
{
    const std::vector<std::vector<double>> valeurs = ValeursDesSlots(d);
    const std::size_t P = d.populations(), L = d.loci();
    std::vector<std::vector<double>> v(P + 1, std::vector<double>(L));
    for (std::size_t j = 1; j <= P; ++j)
        for (std::size_t i = 1; i <= L; ++i)
            v[j][i - 1] = valeurs[j][d.Effectifs.slot(i, j)];
    std::vector<double> e(L);
    double somme = 0;
    const double debut = maintenant();
    for (std::size_t a = 1; a <= P; ++a)
        for (std::size_t b = a + 1; b <= P; ++b) {
            for (std::size_t i = 0; i < L; ++i)
                e[i] = v[a][i] - v[b][i];
            std::sort(e.begin(), e.end());
            somme += e[L / 2];
        }
    const double t = maintenant() - debut;
    if (somme == 12345.678)
        std::printf(" ");
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: temps_comparaisons PAIRS-FILE GROUPS-FILE [RUNS]\n");
        return 2;
    }
    const int essais = argc == 4 ? std::max(1, std::atoi(argv[3])) : 5;

    DonneesAnalyse d;
    LectureDonnees(d, argv[1]);
    std::vector<double> paires, plancher;
    for (int k = 0; k < essais; ++k) {
        plancher.push_back(plancherPaires(d));
        const double debut = maintenant();
        const std::vector<LignePaire> l = ComparerPaires(d);
        paires.push_back(maintenant() - debut);
        if (l.empty())
            return 1;
    }
    std::printf("pairs, %d loci x %d populations: %.3f s, floor (sort each pair's differences once) %.3f s, ratio %.2f\n",
                d.NbLoci, d.NbPop, mediane(paires), mediane(plancher), mediane(paires) / mediane(plancher));

    std::vector<double> simple, groupes, table;
    int lociG = 0, popsG = 0;
    for (int k = 0; k < essais; ++k) {
        double debut = maintenant();
        DonneesAnalyse g;
        LectureDonnees(g, argv[2]);
        lociG = g.NbLoci;
        popsG = g.NbPop;
        g.creerResultats();
        CalculRarefaction(g);
        CalculPolymorphisme(g);
        const std::string rapport = TexteRapport(g);
        g.libererResultats();
        simple.push_back(maintenant() - debut);
        debut = maintenant();
        const Courbes c = CalculTable(g);
        table.push_back(maintenant() - debut);
        std::vector<std::string> noms;
        for (int j = 1; j <= g.NbPop; ++j)
            noms.push_back(j <= g.NbPop / 2 ? "A" : "B");
        debut = maintenant();
        const ResultatTestGroupes r = TesterGroupes(c, GroupesDepuisNoms(noms));
        groupes.push_back(maintenant() - debut);
        if (rapport.empty() || r.lignes.empty() || r.lignes[0].exacte)
            return 1;
    }
    std::printf("groups, %d loci x %d populations: plain run %.3f s, table at n %.3f s, sampled group test %.3f s; "
                "the test adds %.3f x the plain run (with the table %.3f x)\n",
                lociG, popsG, mediane(simple), mediane(table), mediane(groupes), mediane(groupes) / mediane(simple),
                (mediane(groupes) + mediane(table)) / mediane(simple));
    return 0;
}
