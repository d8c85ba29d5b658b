#pragma once
// How the data set's arrays are stored: a zeroed block, a row-major matrix, the counts held as
// per-population slots, and result arrays holding one value per distinct count.
//
// Data sets reach 10^8 cells, so the counts are not a matrix of 32-bit integers. Within one
// population the rarefied probabilities depend only on the count, and a population of N individuals
// has at most N + 1 distinct counts: each population numbers the distinct counts that occur in it
// (their slots, in the order the counts first occur), and every cell holds its count's slot, in one
// byte while every population has at most 256 distinct counts, two bytes up to 65,536, four beyond.
// Slots are stored population by population, so one population's loci are read in order from one
// contiguous block.
//
// A counts file gives its sample sizes before its counts, so the width is known before the first
// count is stored (no widening rewrite), and each population's slots are numbered once all its
// counts are in: the cells first hold the counts themselves, which parts of a file read at once by
// different threads can store without sharing anything.
//
// A 0/1 matrix may have missing scores: the probabilities of a cell then depend on its count and
// on how many of the population's individuals were scored there, N_j less the cell's missing
// scores. A slot then stands for a (count, missing) pair; pairs with nothing missing are the plain
// counts above, numbered the same way, so a data set without missing scores is stored exactly as
// before and each slot's computation reads one more, empty, array.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// Zeroed memory for the large arrays of a run. Large blocks come as fresh pages from the system,
// in huge pages where it offers them: touching 50 MB of 4 KiB pages one fault at a time was 17 %
// of a 10^6 x 50 run. Smaller ones come from calloc.
void* AllouerZeros(std::size_t nombre, std::size_t taille); // nullptr when there is no memory
void LibererZeros(void* bloc, std::size_t nombre, std::size_t taille);

// n elements of a trivial type, created as zero bytes: a large array is not written twice.
template <typename T>
class BlocZero {
    static_assert(std::is_trivial_v<T>, "elements are created as zero bytes");

public:
    BlocZero() = default;
    explicit BlocZero(std::size_t n) : taille_(n)
    {
        if (n == 0)
            return;
        donnees_ = static_cast<T*>(AllouerZeros(n, sizeof(T))); // checks n * sizeof(T)
        if (!donnees_)
            throw std::bad_alloc();
    }
    BlocZero(BlocZero&& autre) noexcept
        : donnees_(std::exchange(autre.donnees_, nullptr)), taille_(std::exchange(autre.taille_, 0)) {}
    BlocZero& operator=(BlocZero&& autre) noexcept
    {
        std::swap(donnees_, autre.donnees_);
        std::swap(taille_, autre.taille_);
        return *this;
    }
    BlocZero(const BlocZero&) = delete;
    BlocZero& operator=(const BlocZero&) = delete;
    ~BlocZero()
    {
        if (donnees_)
            LibererZeros(donnees_, taille_, sizeof(T));
    }

    T* data() { return donnees_; }
    const T* data() const { return donnees_; }
    T& operator[](std::size_t k) { return donnees_[k]; }
    const T& operator[](std::size_t k) const { return donnees_[k]; }
    std::size_t size() const { return taille_; }

private:
    T* donnees_ = nullptr;
    std::size_t taille_ = 0;
};

// A matrix stored as one row-major block: one allocation per row would cost seconds at 10^8 cells.
template <typename T>
class Matrice {
public:
    // Every element of the new block is zero.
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
    std::size_t lignes() const { return lignes_; }
    std::size_t colonnes() const { return colonnes_; }

private:
    BlocZero<T> donnees_;
    std::size_t lignes_ = 0;
    std::size_t colonnes_ = 0;
};

// The counts, (lignes) x (colonnes) 32-bit integers held as per-population slots (see above).
// Slot 0 of every population is count 0, so a new array reads as zeros.
class Itens4 {
public:
    enum class LargeurSlots { Octet, Demi, Mot };

    // Every element is zero.
    void redimensionner(std::size_t lignes, std::size_t colonnes);
    void liberer();

    std::int32_t operator()(std::size_t i, std::size_t j) const { return valeurDuSlot(j, slot(i, j)); }
    std::int32_t manquants(std::size_t i, std::size_t j) const { return manquantsDuSlot(j, slot(i, j)); }
    void affecter(std::size_t i, std::size_t j, std::int32_t x);
    // The count x of a cell with m >= 0 missing scores.
    void affecter(std::size_t i, std::size_t j, std::int32_t x, std::int32_t m);
    // Sets row i from x[1 .. colonnes() - 1]; column 0 is left as it is.
    void affecterLigne(std::size_t i, const std::int32_t* x);

    // Storing a counts file: every element zero, slots wide enough for counts up to the largest
    // floor(tailles[j]) (tailles[1 .. colonnes() - 1], the sample sizes). The rows are then set by
    // rangerComptes, from any number of threads as long as each sets rows of its own, with counts
    // 0 .. floor(tailles[j]); numeroterComptes then numbers the slots (the array reads as counts
    // only after it).
    void redimensionnerComptes(std::size_t lignes, std::size_t colonnes, const std::vector<double>& tailles);
    void rangerComptes(std::size_t i, const std::int32_t* x)
    {
        switch (largeur_) {
        case LargeurSlots::Octet: return rangerComptes(octets_.data(), i, x);
        case LargeurSlots::Demi: return rangerComptes(demis_.data(), i, x);
        case LargeurSlots::Mot: return rangerComptes(mots_.data(), i, x);
        }
    }
    void numeroterComptes();

    std::size_t lignes() const { return lignes_; }
    std::size_t colonnes() const { return colonnes_; }

    // The distinct counts of column j, by slot.
    std::size_t nbSlots(std::size_t j) const
    {
        return enBloc_ ? static_cast<std::size_t>(nbValeurs_[j]) : populations_[j].valeurs.size();
    }
    std::int32_t valeurDuSlot(std::size_t j, std::size_t s) const
    {
        return enBloc_ ? valeurs_[debutValeurs_[j] + s] : populations_[j].valeurs[s];
    }
    std::int32_t manquantsDuSlot(std::size_t j, std::size_t s) const
    {
        if (enBloc_)
            return 0; // a counts file has no missing scores
        const std::vector<std::int32_t>& m = populations_[j].manquants;
        return s < m.size() ? m[s] : 0;
    }
    // Where column j's slots start in an array of one value per slot of every column, and the
    // length of that array (once the counts are all set).
    std::size_t debutDesSlots(std::size_t j) const
    {
        return enBloc_ ? debutValeurs_[j] : debutsDesPopulations()[j];
    }
    std::size_t slotsEnTout() const
    {
        return enBloc_ ? debutValeurs_[colonnes_] : debutsDesPopulations()[colonnes_];
    }
    std::size_t slot(std::size_t i, std::size_t j) const
    {
        const std::size_t k = position(i, j);
        switch (largeur_) {
        case LargeurSlots::Octet: return octets_[k];
        case LargeurSlots::Demi: return demis_[k];
        case LargeurSlots::Mot: return mots_[k];
        }
        return 0;
    }
    LargeurSlots largeur() const { return largeur_; }

    // Calls f with a pointer to the slots of column j, rows 0 .. lignes() - 1 in order: a pointer
    // to std::uint8_t, std::uint16_t or std::uint32_t, so that hot loops are compiled for each width.
    template <typename F>
    void slotsDe(std::size_t j, F&& f) const
    {
        switch (largeur_) {
        case LargeurSlots::Octet: return f(static_cast<const std::uint8_t*>(octets_.data() + position(0, j)));
        case LargeurSlots::Demi: return f(static_cast<const std::uint16_t*>(demis_.data() + position(0, j)));
        case LargeurSlots::Mot: return f(static_cast<const std::uint32_t*>(mots_.data() + position(0, j)));
        }
    }

private:
    // A population's distinct counts. Small counts find their slot in a direct table (the usual
    // case, one load per cell); the others in a map shared by all populations.
    struct Population {
        std::vector<std::int32_t> valeurs; // by slot
        std::vector<std::int32_t> dense;   // count -> slot + 1, 0 when not yet seen
        // Missing scores by slot, up to the last slot that has some (none for a counts file), and
        // the slots of the pairs with some: (count << 32 | missing) -> slot.
        std::vector<std::int32_t> manquants;
        std::unordered_map<std::uint64_t, std::uint32_t> paires;
    };

    std::size_t position(std::size_t i, std::size_t j) const { return j * lignes_ + i; }
    std::uint32_t numeroter(std::size_t j, std::int32_t x);
    void ranger(std::size_t i, std::size_t j, std::uint32_t s);
    void elargir(LargeurSlots largeur);
    // From the slots numbered in one block back to a population each, for cells set one by one.
    void versPopulations();
    const std::vector<std::size_t>& debutsDesPopulations() const;
    template <typename T>
    void rangerComptes(T* cellules, std::size_t i, const std::int32_t* x)
    {
        for (std::size_t j = 1; j < colonnes_; ++j)
            cellules[j * lignes_ + i] = static_cast<T>(x[j]);
    }
    template <typename T>
    void numeroterColonnes(T* cellules, std::size_t premiere, std::size_t derniere, std::int32_t plusGrand);

    std::vector<Population> populations_;
    std::unordered_map<std::uint64_t, std::uint32_t> grandsComptes_; // (column, count) -> slot
    // Where each population's slots start, counted when first asked for (and again after a new
    // slot), with the total at [colonnes_].
    mutable std::vector<std::size_t> debutsPopulations_;
    std::size_t lignes_ = 0;
    std::size_t colonnes_ = 0;
    std::size_t tailleDenseMax_ = 0;
    LargeurSlots largeur_ = LargeurSlots::Octet;
    BlocZero<std::uint8_t> octets_;  // the slots while largeur_ is Octet
    BlocZero<std::uint16_t> demis_;  // while it is Demi
    BlocZero<std::uint32_t> mots_;   // while it is Mot
    // A counts file's slots, numbered in one block: no vector or map per population, so that a
    // file of a million populations costs a few bytes for each (it was 320).
    bool enBloc_ = false;
    std::vector<std::size_t> debutValeurs_; // [j]: where column j's counts start in valeurs_
    std::vector<std::int32_t> nbValeurs_;   // [j]: how many there are
    BlocZero<std::int32_t> valeurs_;        // the distinct counts of every column, by slot
    std::int32_t plusGrandCompte_ = 0;
};

// A result array (L+1) x (P+1) whose element [i][j] depends only on population j and the count
// Effectifs[i][j]: it holds one value per distinct count, all populations in one block, and reads
// every element through the count's slot, so a run allocates and writes no double per cell.
class ProbParCompte {
public:
    void creer(const Itens4& effectifs);
    void liberer();

    double operator()(std::size_t i, std::size_t j) const { return parSlot(j, effectifs_->slot(i, j)); }
    double& parSlot(std::size_t j, std::size_t s) { return valeurs_[effectifs_->debutDesSlots(j) + s]; }
    double parSlot(std::size_t j, std::size_t s) const { return valeurs_[effectifs_->debutDesSlots(j) + s]; }

private:
    const Itens4* effectifs_ = nullptr;
    BlocZero<double> valeurs_; // in the counts' slot order (Itens4::debutDesSlots)
};
