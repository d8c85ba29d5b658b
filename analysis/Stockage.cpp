#include "Stockage.h"

#include <algorithm>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Counts below this, and below four per locus, are found in a population's direct table: it then
// costs at most 16 bytes per cell and 256 KiB per population.
constexpr std::size_t PlusGrandeTableDense = std::size_t{1} << 16;

std::uint64_t cle(std::size_t j, std::int32_t x)
{
    return (std::uint64_t{j} << 32) | static_cast<std::uint32_t>(x);
}

#ifdef __linux__
// Blocks from this size on are mapped on their own, aligned to and padded to whole huge pages.
constexpr std::size_t PageEnorme = std::size_t{2} << 20;
constexpr std::size_t BlocMappe = 2 * PageEnorme;

std::size_t arrondiPages(std::size_t octets) { return (octets + PageEnorme - 1) / PageEnorme * PageEnorme; }
#endif

} // namespace

void* AllouerZeros(std::size_t nombre, std::size_t taille)
{
#ifdef __linux__
    if (taille != 0 && nombre > SIZE_MAX / taille - BlocMappe)
        return nullptr;
    const std::size_t octets = nombre * taille;
    if (octets >= BlocMappe) {
        // One huge page more than needed, so that an aligned start can be cut out of it.
        const std::size_t utiles = arrondiPages(octets);
        void* carte = ::mmap(nullptr, utiles + PageEnorme, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (carte == MAP_FAILED)
            return nullptr;
        const auto adresse = reinterpret_cast<std::uintptr_t>(carte);
        const std::uintptr_t debut = (adresse + PageEnorme - 1) / PageEnorme * PageEnorme;
        if (debut > adresse)
            ::munmap(carte, debut - adresse);
        if (const std::size_t apres = PageEnorme - (debut - adresse); apres > 0)
            ::munmap(reinterpret_cast<void*>(debut + utiles), apres);
        // A system without huge pages refuses the advice; the block works the same.
        ::madvise(reinterpret_cast<void*>(debut), utiles, MADV_HUGEPAGE);
        return reinterpret_cast<void*>(debut);
    }
#endif
    return std::calloc(nombre, taille); // calloc checks nombre * taille
}

void LibererZeros(void* bloc, std::size_t nombre, std::size_t taille)
{
#ifdef __linux__
    if (nombre * taille >= BlocMappe) {
        ::munmap(bloc, arrondiPages(nombre * taille));
        return;
    }
#endif
    std::free(bloc);
}

void Itens4::redimensionner(std::size_t lignes, std::size_t colonnes)
{
    liberer();
    if (colonnes != 0 && lignes > SIZE_MAX / colonnes)
        throw std::bad_alloc();
    octets_ = BlocZero<std::uint8_t>(lignes * colonnes);
    populations_.resize(colonnes);
    for (Population& p : populations_)
        p.valeurs.assign(1, 0); // slot 0 is count 0: the zeroed block reads as zeros
    lignes_ = lignes;
    colonnes_ = colonnes;
    tailleDenseMax_ = std::min(PlusGrandeTableDense, std::max<std::size_t>(8, 4 * lignes));
}

void Itens4::liberer()
{
    octets_ = BlocZero<std::uint8_t>();
    mots_ = BlocZero<std::uint32_t>();
    largeur_ = LargeurSlots::Octet;
    populations_ = {};
    grandsComptes_ = {};
    lignes_ = colonnes_ = 0;
}

std::uint32_t Itens4::numeroter(std::size_t j, std::int32_t x)
{
    Population& p = populations_[j];
    const auto nouveau = static_cast<std::uint32_t>(p.valeurs.size());
    if (x >= 0 && static_cast<std::size_t>(x) < tailleDenseMax_) {
        const auto k = static_cast<std::size_t>(x);
        if (k >= p.dense.size()) { // grows by doubling: a population of N individuals costs O(N)
            p.dense.resize(std::min(tailleDenseMax_, std::max(k + 1, 2 * p.dense.size())), 0);
            p.dense[0] = 1; // slot 0 is count 0
        }
        if (p.dense[k] == 0) {
            p.valeurs.push_back(x);
            p.dense[k] = static_cast<std::int32_t>(nouveau) + 1;
        }
        return static_cast<std::uint32_t>(p.dense[k] - 1);
    }
    const auto [it, ajoute] = grandsComptes_.try_emplace(cle(j, x), nouveau);
    if (ajoute)
        p.valeurs.push_back(x);
    return it->second;
}

void Itens4::elargir()
{
    BlocZero<std::uint32_t> mots(octets_.size());
    for (std::size_t k = 0; k < mots.size(); ++k)
        mots[k] = octets_[k];
    mots_ = std::move(mots);
    octets_ = BlocZero<std::uint8_t>();
    largeur_ = LargeurSlots::Mot;
}

void Itens4::affecter(std::size_t i, std::size_t j, std::int32_t x) { ranger(i, j, numeroter(j, x)); }

void Itens4::affecter(std::size_t i, std::size_t j, std::int32_t x, std::int32_t m)
{
    if (m == 0)
        return affecter(i, j, x);
    Population& p = populations_[j];
    const auto nouveau = static_cast<std::uint32_t>(p.valeurs.size());
    const auto [it, ajoute] =
        p.paires.try_emplace((std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(m), nouveau);
    if (ajoute) {
        p.valeurs.push_back(x);
        p.manquants.resize(p.valeurs.size(), 0);
        p.manquants.back() = m;
    }
    ranger(i, j, it->second);
}

void Itens4::ranger(std::size_t i, std::size_t j, std::uint32_t s)
{
    if (largeur_ == LargeurSlots::Octet && s > 0xFF)
        elargir(); // a population with more than 256 distinct counts: four bytes per slot from now on
    if (largeur_ == LargeurSlots::Octet)
        octets_[position(i, j)] = static_cast<std::uint8_t>(s);
    else
        mots_[position(i, j)] = s;
}

void Itens4::affecterLigne(std::size_t i, const std::int32_t* x) // x[1 .. colonnes() - 1]
{
    // The usual case, a count already seen in its population with a byte-sized slot, in plain
    // locals: byte stores may alias anything reached through memory.
    std::uint8_t* const octets = largeur_ == LargeurSlots::Octet ? octets_.data() : nullptr;
    const std::size_t pas = lignes_;
    const Population* const populations = populations_.data();
    for (std::size_t j = 1; j < colonnes_; ++j) { // column 0 is never used, and stays zero
        const std::vector<std::int32_t>& dense = populations[j].dense;
        const auto k = static_cast<std::uint32_t>(x[j]);
        if (octets && k < dense.size() && dense[k] != 0) {
            octets[j * pas + i] = static_cast<std::uint8_t>(dense[k] - 1);
            continue;
        }
        affecter(i, j, x[j]);
        if (octets && largeur_ != LargeurSlots::Octet) { // widened: the rest of the row the general way
            for (++j; j < colonnes_; ++j)
                affecter(i, j, x[j]);
            return;
        }
    }
}

void ProbParCompte::creer(const Itens4& effectifs)
{
    effectifs_ = &effectifs;
    debut_.assign(effectifs.colonnes(), 0);
    std::size_t total = 0;
    for (std::size_t j = 0; j < debut_.size(); ++j) {
        debut_[j] = total;
        total += effectifs.nbSlots(j);
    }
    valeurs_.assign(total, 0.0);
}

void ProbParCompte::liberer()
{
    effectifs_ = nullptr;
    debut_ = {};
    valeurs_ = {};
}
