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
#include <new>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// A block of n zeroed elements. Large blocks are fresh pages from the system, which come zeroed,
// so a large array is not written twice.
void* allouerZero(std::size_t octets);
void libererZero(void* p, std::size_t octets) noexcept;

template <typename T>
class BlocZero {
    static_assert(std::is_trivial_v<T>, "elements are created as zero bytes");

public:
    BlocZero() = default;
    explicit BlocZero(std::size_t n) : taille_(n)
    {
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        donnees_ = static_cast<T*>(allouerZero(n * sizeof(T)));
    }
    BlocZero(BlocZero&& autre) noexcept : donnees_(autre.donnees_), taille_(autre.taille_)
    {
        autre.donnees_ = nullptr;
        autre.taille_ = 0;
    }
    BlocZero& operator=(BlocZero&& autre) noexcept
    {
        std::swap(donnees_, autre.donnees_);
        std::swap(taille_, autre.taille_);
        return *this;
    }
    BlocZero(const BlocZero&) = delete;
    BlocZero& operator=(const BlocZero&) = delete;
    ~BlocZero() { libererZero(donnees_, taille_ * sizeof(T)); }

    T* data() { return donnees_; }
    const T* data() const { return donnees_; }
    T& operator[](std::size_t k) { return donnees_[k]; }
    const T& operator[](std::size_t k) const { return donnees_[k]; }
    std::size_t size() const { return taille_; }
    bool empty() const { return taille_ == 0; }

private:
    T* donnees_ = nullptr;
    std::size_t taille_ = 0;
};

// A two-dimensional array stored as one contiguous row-major block: data sets reach 10^8 cells,
// and one allocation per row would cost seconds.
template <typename T>
class Matrice {
public:
    // Rows and columns are counts (>= 0); every element of the new block is zero.
    void redimensionner(std::size_t lignes, std::size_t colonnes)
    {
        liberer();
        if (colonnes != 0 && lignes > SIZE_MAX / colonnes)
            throw std::bad_alloc();
        donnees_ = BlocZero<T>(lignes * colonnes);
        lignes_ = lignes;
        colonnes_ = colonnes;
    }
    void liberer()
    {
        donnees_ = BlocZero<T>();
        lignes_ = colonnes_ = 0;
    }

    T& operator()(std::size_t i, std::size_t j) { return donnees_[i * colonnes_ + j]; }
    const T& operator()(std::size_t i, std::size_t j) const { return donnees_[i * colonnes_ + j]; }
    const T* ligne(std::size_t i) const { return donnees_.data() + i * colonnes_; }
    T* ligne(std::size_t i) { return donnees_.data() + i * colonnes_; }

    std::size_t lignes() const { return lignes_; }
    std::size_t colonnes() const { return colonnes_; }

private:
    BlocZero<T> donnees_;
    std::size_t lignes_ = 0;
    std::size_t colonnes_ = 0;
};

using Rtens2 = std::vector<double>;
using Rtens4 = Matrice<double>;

// The counts, a two-dimensional array of 32-bit integers, (L+1) x (P+1).
//
// Within one population the rarefied probabilities depend only on the count, and a population of
// N individuals has at most N + 1 distinct counts. So each population keeps the distinct counts
// that occur in it, each under a small number (its slot), and every element holds the slot of its
// count: one byte per cell while no population has more than 256 distinct counts, four beyond.
// The slots are stored population by population, so a population's loci are read in order from
// one contiguous block, and the results computed once per slot are found for every locus through it.
class Itens4 {
public:
    // Rows and columns are counts (>= 0); every element is zero.
    void redimensionner(std::size_t lignes, std::size_t colonnes);
    void liberer();

    std::int32_t operator()(std::size_t i, std::size_t j) const { return populations_[j].valeurs[slot(i, j)]; }
    void affecter(std::size_t i, std::size_t j, std::int32_t x);
    // Sets row i from x[1 .. colonnes() - 1]; column 0 is left as it is.
    void affecterLigne(std::size_t i, const std::int32_t* x);

    std::size_t lignes() const { return lignes_; }
    std::size_t colonnes() const { return colonnes_; }

    // The distinct counts of column j, by slot (slot 0 is count 0, present from the start).
    std::size_t nbSlots(std::size_t j) const { return populations_[j].valeurs.size(); }
    std::int32_t valeurDuSlot(std::size_t j, std::size_t s) const { return populations_[j].valeurs[s]; }
    std::size_t slot(std::size_t i, std::size_t j) const
    {
        const std::size_t k = position(i, j);
        return octets_.data() ? octets_[k] : mots_[k];
    }
    // Calls f with a pointer to the slots of column j, rows 0 .. lignes() - 1 in order: a pointer
    // to std::uint8_t or to std::uint32_t, so that hot loops are compiled for each width.
    template <typename F>
    void slotsDe(std::size_t j, F&& f) const
    {
        if (octets_.data())
            f(octets_.data() + position(0, j));
        else
            f(mots_.data() + position(0, j));
    }

private:
    struct Population {
        std::vector<std::int32_t> valeurs{0};                   // by slot
        std::vector<std::int32_t> dense;                        // small count -> slot, -1 when not yet seen
        std::uint32_t tailleDense = 0;
        std::unordered_map<std::int32_t, std::uint32_t> autres; // larger counts -> slot
    };

    std::size_t position(std::size_t i, std::size_t j) const { return j * lignes_ + i; }
    static std::uint32_t numeroter(Population& p, std::int32_t x);

    std::vector<Population> populations_;
    std::size_t lignes_ = 0;
    std::size_t colonnes_ = 0;
    BlocZero<std::uint8_t> octets_; // slots while they all fit a byte
    BlocZero<std::uint32_t> mots_;  // beyond
};

// A result array (L+1) x (P+1) whose element [i][j] depends only on population j and the count
// Effectifs[i][j]: it holds one value per distinct count and reads every element through the
// count's slot, so a run allocates and writes no double per cell.
class ProbParCompte {
public:
    void creer(const Itens4& effectifs);
    void liberer();

    double operator()(int i, int j) const
    {
        return valeurs_[static_cast<std::size_t>(j)][effectifs_->slot(static_cast<std::size_t>(i), static_cast<std::size_t>(j))];
    }
    double& parSlot(int j, std::size_t s) { return valeurs_[static_cast<std::size_t>(j)][s]; }
    double parSlot(int j, std::size_t s) const { return valeurs_[static_cast<std::size_t>(j)][s]; }

private:
    const Itens4* effectifs_ = nullptr;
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
