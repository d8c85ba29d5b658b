#include "DonneesAnalyse.h"

#include <algorithm>
#include <utility>

namespace {

// A population's count -> slot table is a direct array while it stays this small or no larger
// than the number of loci (so it never costs more than one int per cell); beyond, the counts
// are searched in their sorted list.
constexpr std::int32_t PlusGrandCompteDense = 65535;

std::size_t taille(int compte) { return compte < 0 ? 0 : static_cast<std::size_t>(compte); }

} // namespace

void ComptesDistincts::indexer(const Itens4& effectifs, int nbLoci, int nbPop)
{
    populations_.assign(taille(nbPop + 1), Population{});
    if (nbLoci <= 0 || nbPop <= 0)
        return;

    const auto L = static_cast<std::size_t>(nbLoci);
    const auto P = static_cast<std::size_t>(nbPop);
    std::vector<std::int32_t> maximum(P + 1, 0);
    for (std::size_t i = 1; i <= L; ++i) {
        const std::int32_t* ligne = effectifs.ligne(i);
        for (std::size_t j = 1; j <= P; ++j)
            maximum[j] = std::max(maximum[j], ligne[j]);
    }

    std::vector<std::size_t> sansTableDense;
    for (std::size_t j = 1; j <= P; ++j) {
        if (maximum[j] <= PlusGrandCompteDense || static_cast<std::size_t>(maximum[j]) <= L)
            populations_[j].dense.assign(static_cast<std::size_t>(maximum[j]) + 1, -1);
        else
            sansTableDense.push_back(j);
    }

    // Dense populations: mark the counts that occur, then number them in increasing order.
    std::vector<std::int64_t> vus; // scratch: occurrences by count
    for (std::size_t i = 1; i <= L; ++i) {
        const std::int32_t* ligne = effectifs.ligne(i);
        for (std::size_t j = 1; j <= P; ++j) {
            auto& dense = populations_[j].dense;
            if (!dense.empty())
                dense[static_cast<std::size_t>(ligne[j])] -= 1; // -1 - occurrences while counting
        }
    }
    for (std::size_t j = 1; j <= P; ++j) {
        Population& p = populations_[j];
        if (p.dense.empty())
            continue;
        for (std::size_t x = 0; x < p.dense.size(); ++x) {
            if (p.dense[x] == -1)
                continue;
            p.occurrences.push_back(-1 - static_cast<std::int64_t>(p.dense[x]));
            p.dense[x] = static_cast<std::int32_t>(p.comptes.size());
            p.comptes.push_back(static_cast<std::int32_t>(x));
        }
    }

    // Populations with very large counts: sort a copy of their column.
    std::vector<std::int32_t> colonne(L);
    for (std::size_t j : sansTableDense) {
        Population& p = populations_[j];
        for (std::size_t i = 1; i <= L; ++i)
            colonne[i - 1] = effectifs(i, j);
        std::sort(colonne.begin(), colonne.end());
        for (std::size_t k = 0; k < L; ++k) {
            if (p.comptes.empty() || p.comptes.back() != colonne[k]) {
                p.comptes.push_back(colonne[k]);
                p.occurrences.push_back(0);
            }
            ++p.occurrences.back();
        }
    }
}

std::int32_t ComptesDistincts::rechercher(const Population& p, std::int32_t x)
{
    const auto it = std::lower_bound(p.comptes.begin(), p.comptes.end(), x);
    return static_cast<std::int32_t>(it - p.comptes.begin());
}

void ComptesDistincts::liberer() { populations_ = {}; }

void ProbParCompte::creer(const Itens4& effectifs, const ComptesDistincts& comptes, int nbPop)
{
    effectifs_ = &effectifs;
    comptes_ = &comptes;
    valeurs_.assign(taille(nbPop + 1), {});
    for (int j = 1; j <= nbPop; ++j)
        valeurs_[static_cast<std::size_t>(j)].assign(comptes.nbSlots(j), 0.0);
}

void ProbParCompte::liberer()
{
    effectifs_ = nullptr;
    comptes_ = nullptr;
    valeurs_ = {};
}

void DonneesAnalyse::creerResultats()
{
    Comptes.indexer(Effectifs, NbLoci, NbPop);
    ProbCompte.creer(Effectifs, Comptes, NbPop);
    ProbAutre.creer(Effectifs, Comptes, NbPop);
    PbPop.assign(taille(NbPop + 1), 0.0);
    PLP5.assign(taille(NbPop + 1), 0.0);
    PLP1.assign(taille(NbPop + 1), 0.0);
}

void DonneesAnalyse::libererResultats()
{
    ProbCompte.liberer();
    ProbAutre.liberer();
    Comptes.liberer();
    PbPop = {};
    PLP5 = {};
    PLP1 = {};
}

void DonneesAnalyse::remplacerEntree(DonneesAnalyse& lu)
{
    NbLoci = lu.NbLoci;
    NbPop = lu.NbPop;
    Rarefaction = lu.Rarefaction;
    std::swap(EffPop, lu.EffPop);
    std::swap(Effectifs, lu.Effectifs);
}
