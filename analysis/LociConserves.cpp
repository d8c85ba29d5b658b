#include "LociConserves.h"

#include "Csv.h"

#include <algorithm>

std::vector<ConservationLoci> TableConservation(const DecompteMatrice& m)
{
    const std::size_t L = m.loci(), P = m.populations();
    const std::int32_t plusPetite = m.plusPetitePopulation();
    if (P == 0 || plusPetite < 1)
        return {};
    const auto tailleMax = static_cast<std::size_t>(plusPetite);

    // manquePar[j][v]: loci where population j has exactly v individuals scored, v < the smallest
    // population (a locus scored in more of them is kept at every size of the table).
    std::vector<std::vector<std::size_t>> manquePar(P);
    // perdusA[v]: loci whose fewest scored individuals, over the populations, number v.
    std::vector<std::size_t> perdusA(tailleMax, 0);
    for (std::size_t j = 0; j < P; ++j) {
        if (m.manquants[j].empty())
            continue;
        manquePar[j].assign(tailleMax, 0);
        for (std::size_t i = 0; i < L; ++i) {
            const std::int32_t scores = m.individus[j] - m.manquants[j][i];
            if (scores < plusPetite)
                ++manquePar[j][static_cast<std::size_t>(scores)];
        }
    }
    for (std::size_t i = 0; i < L; ++i) {
        std::int32_t moins = plusPetite;
        for (std::size_t j = 0; j < P; ++j)
            if (!m.manquants[j].empty())
                moins = std::min(moins, m.individus[j] - m.manquants[j][i]);
        if (moins < plusPetite)
            ++perdusA[static_cast<std::size_t>(moins)];
    }

    // At size n a locus is lost where some population has fewer than n scored: running sums over v < n.
    std::vector<ConservationLoci> table;
    table.reserve(tailleMax);
    std::vector<std::size_t> perdusParPop(P, 0);
    std::size_t perdus = 0;
    for (std::size_t n = 1; n <= tailleMax; ++n) {
        perdus += perdusA[n - 1];
        ConservationLoci ligne;
        ligne.n = static_cast<std::int32_t>(n);
        ligne.lociConserves = L - perdus;
        std::size_t pire = 0;
        for (std::size_t j = 0; j < P; ++j) {
            if (manquePar[j].empty())
                continue;
            perdusParPop[j] += manquePar[j][n - 1];
            if (perdusParPop[j] > pire) {
                pire = perdusParPop[j];
                ligne.populationLimitante = j;
            }
        }
        table.push_back(ligne);
    }
    return table;
}

std::int32_t TailleProposee(const std::vector<ConservationLoci>& table)
{
    if (table.empty())
        return 0;
    // 95 % of the loci at n = 1, in whole loci: 20 x kept >= 19 x kept at 1.
    const std::size_t auDepart = table.front().lociConserves;
    std::int32_t propose = table.front().n;
    for (const ConservationLoci& ligne : table)
        if (20 * ligne.lociConserves >= 19 * auDepart)
            propose = ligne.n;
    return propose;
}

std::string TexteCsvConservation(const DecompteMatrice& m, const std::vector<ConservationLoci>& table)
{
    std::string t = "n,loci_kept,limiting_population\n";
    for (const ConservationLoci& ligne : table) {
        t += std::to_string(ligne.n);
        t += ',';
        t += std::to_string(ligne.lociConserves);
        t += ',';
        if (ligne.populationLimitante)
            AjouterChampCsv(t, m.nomsPop[*ligne.populationLimitante]);
        t += '\n';
    }
    return t;
}
