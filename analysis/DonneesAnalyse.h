#pragma once
// The analysis data set: the two chosen paths, the input group read from a data file and the
// result group of the run in progress. Every other engine header includes this one.
//
// Populations are indexed j = 1..NbPop and loci i = 1..NbLoci; every array is one larger than its
// count and its element 0 (row 0, column 0) is never used.

#include "Erreurs.h"
#include "Extended.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A two-dimensional array stored as one contiguous row-major block: data sets reach 10^8 cells,
// and one allocation per row would cost seconds.
template <typename T>
class Matrice {
public:
    // Rows and columns are counts (>= 0); resizing zero-fills the whole block.
    void redimensionner(std::size_t lignes, std::size_t colonnes)
    {
        donnees_.assign(lignes * colonnes, T{});
        lignes_ = lignes;
        colonnes_ = colonnes;
    }
    void liberer()
    {
        donnees_ = {};
        lignes_ = colonnes_ = 0;
    }

    T& operator()(std::size_t i, std::size_t j) { return donnees_[i * colonnes_ + j]; }
    const T& operator()(std::size_t i, std::size_t j) const { return donnees_[i * colonnes_ + j]; }
    const T* ligne(std::size_t i) const { return donnees_.data() + i * colonnes_; }
    T* ligne(std::size_t i) { return donnees_.data() + i * colonnes_; }

    std::size_t lignes() const { return lignes_; }
    std::size_t colonnes() const { return colonnes_; }

private:
    std::vector<T> donnees_;
    std::size_t lignes_ = 0;
    std::size_t colonnes_ = 0;
};

using Rtens2 = std::vector<double>;
using Rtens4 = Matrice<double>;
using Itens4 = Matrice<std::int32_t>;

// The distinct counts that occur in each population, each given a slot. Within one population the
// rarefied probabilities depend only on the count, so they are computed and stored once per slot.
class ComptesDistincts {
public:
    // Indexes the counts Effectifs[1..L][j] of every population j = 1..P.
    void indexer(const Itens4& effectifs, int nbLoci, int nbPop);
    void liberer();

    // Slot of count x in population j; x must occur in that population.
    std::int32_t slot(int j, std::int32_t x) const
    {
        const Population& p = populations_[static_cast<std::size_t>(j)];
        if (!p.dense.empty())
            return p.dense[static_cast<std::size_t>(x)];
        return rechercher(p, x);
    }
    // The direct count -> slot table of population j, or nullptr when its counts are searched.
    const std::int32_t* tableDense(int j) const
    {
        const auto& dense = populations_[static_cast<std::size_t>(j)].dense;
        return dense.empty() ? nullptr : dense.data();
    }
    std::size_t nbSlots(int j) const { return populations_[static_cast<std::size_t>(j)].comptes.size(); }
    // The count of a slot, and how many loci of the population have it.
    std::int32_t compte(int j, std::size_t s) const { return populations_[static_cast<std::size_t>(j)].comptes[s]; }
    std::int64_t occurrences(int j, std::size_t s) const { return populations_[static_cast<std::size_t>(j)].occurrences[s]; }

private:
    struct Population {
        std::vector<std::int32_t> comptes;     // by slot, increasing
        std::vector<std::int64_t> occurrences; // by slot
        std::vector<std::int32_t> dense;       // count -> slot, when the largest count is small enough
    };
    static std::int32_t rechercher(const Population& p, std::int32_t x);

    std::vector<Population> populations_; // index 0 unused
};

// A result array (L+1) x (P+1) whose element [i][j] depends only on population j and the count
// Effectifs[i][j]: it holds one value per distinct count and reads every element through the
// count, so a run allocates and writes nothing per cell.
class ProbParCompte {
public:
    void creer(const Itens4& effectifs, const ComptesDistincts& comptes, int nbPop);
    void liberer();

    double operator()(int i, int j) const
    {
        const auto x = (*effectifs_)(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
        return valeurs_[static_cast<std::size_t>(j)][static_cast<std::size_t>(comptes_->slot(j, x))];
    }
    double& parSlot(int j, std::size_t s) { return valeurs_[static_cast<std::size_t>(j)][s]; }
    double parSlot(int j, std::size_t s) const { return valeurs_[static_cast<std::size_t>(j)][s]; }
    bool existe() const { return effectifs_ != nullptr; }

private:
    const Itens4* effectifs_ = nullptr;
    const ComptesDistincts* comptes_ = nullptr;
    std::vector<std::vector<double>> valeurs_; // [j][slot]
};

struct DonneesAnalyse {
    DonneesAnalyse() = default;
    // The result arrays refer to Effectifs: the data set stays where it was created.
    DonneesAnalyse(const DonneesAnalyse&) = delete;
    DonneesAnalyse& operator=(const DonneesAnalyse&) = delete;

    // Paths chosen by the user; empty until chosen.
    std::string FichierEntree;
    std::string FichierSortie;

    // Input group, replaced as a whole by each successful read of a data file.
    std::int32_t NbLoci = 0;
    std::int32_t NbPop = 0;
    std::int32_t Rarefaction = 0; // n, the rarefied sample size
    Rtens2 EffPop;                // EffPop[j]: sample size N_j of population j (a real)
    Itens4 Effectifs;             // Effectifs[i][j]: individuals of population j in the counted class of locus i

    // Result group, present only during a run.
    ComptesDistincts Comptes;
    ProbParCompte ProbCompte; // [i][j]: P(subsample holds the counted class)
    ProbParCompte ProbAutre;  // [i][j]: P(subsample holds the other class)
    Rtens2 PbPop;             // [j]: mean over loci of ProbCompte + ProbAutre, reported as Pb[n]
    Rtens2 PLP5;              // [j]: fraction of loci above 1.05
    Rtens2 PLP1;              // [j]: fraction of loci above 1.01

    // Creates the result group for the current dimensions, zero-filled, and releases it.
    void creerResultats();
    void libererResultats();

    // Replaces the input group by that of another data set (a completed read).
    void remplacerEntree(DonneesAnalyse& lu);
};
