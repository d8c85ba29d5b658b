#include "DonneesAnalyse.h"

#include <algorithm>
#include <cstdlib>
#include <sys/mman.h>

namespace {

// Blocks from this size on come straight from the system, in whole pages (the allocator's own
// choice between its heap and the system moves with the history of the process).
constexpr std::size_t BlocSysteme = std::size_t{1} << 21;

std::size_t taille(int compte) { return compte < 0 ? 0 : static_cast<std::size_t>(compte); }

// Counts below this are found in a direct table; larger ones in a hash table.
constexpr std::uint32_t PlusGrandCompteDense = 1u << 16;

} // namespace

void* allouerZero(std::size_t octets)
{
    if (octets == 0)
        return nullptr;
    if (octets < BlocSysteme) {
        void* p = std::calloc(octets, 1);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    void* p = ::mmap(nullptr, octets, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return p;
}

void libererZero(void* p, std::size_t octets) noexcept
{
    if (!p)
        return;
    if (octets < BlocSysteme)
        std::free(p);
    else
        ::munmap(p, octets);
}

void Itens4::redimensionner(std::size_t lignes, std::size_t colonnes)
{
    liberer();
    if (colonnes != 0 && lignes > SIZE_MAX / colonnes)
        throw std::bad_alloc();
    octets_ = BlocZero<std::uint8_t>(lignes * colonnes);
    populations_.assign(colonnes, Population{});
    lignes_ = lignes;
    colonnes_ = colonnes;
}

void Itens4::liberer()
{
    octets_ = BlocZero<std::uint8_t>();
    mots_ = BlocZero<std::uint32_t>();
    populations_ = {};
    lignes_ = colonnes_ = 0;
}

std::uint32_t Itens4::numeroter(Population& p, std::int32_t x)
{
    const auto nouveau = static_cast<std::uint32_t>(p.valeurs.size());
    if (x >= 0 && static_cast<std::uint32_t>(x) < PlusGrandCompteDense) {
        const auto k = static_cast<std::uint32_t>(x);
        if (k >= p.tailleDense) {
            // Grows by doubling, so a population of N individuals costs O(N) at most.
            const std::uint32_t taille = std::min(PlusGrandCompteDense, std::max(k + 1, 2 * p.tailleDense));
            p.dense.resize(taille, -1);
            p.tailleDense = taille;
            p.dense[0] = 0; // slot 0 is count 0
        }
        if (p.dense[k] < 0) {
            p.dense[k] = static_cast<std::int32_t>(nouveau);
            p.valeurs.push_back(x);
        }
        return static_cast<std::uint32_t>(p.dense[k]);
    }
    const auto [it, ajoute] = p.autres.try_emplace(x, nouveau);
    if (ajoute)
        p.valeurs.push_back(x);
    return it->second;
}

void Itens4::affecter(std::size_t i, std::size_t j, std::int32_t x)
{
    const std::uint32_t s = numeroter(populations_[j], x);
    if (octets_.data() && s > 0xFF) {
        // A population with more than 256 distinct counts: every slot takes four bytes from now on.
        BlocZero<std::uint32_t> mots(lignes_ * colonnes_);
        for (std::size_t k = 0; k < mots.size(); ++k)
            mots[k] = octets_[k];
        mots_ = std::move(mots);
        octets_ = BlocZero<std::uint8_t>();
    }
    if (octets_.data())
        octets_[position(i, j)] = static_cast<std::uint8_t>(s);
    else
        mots_[position(i, j)] = s;
}

void Itens4::affecterLigne(std::size_t i, const std::int32_t* x) // x[1 .. colonnes() - 1]
{
    // The usual case: a count already seen in its population, a byte-sized slot. Plain locals,
    // as byte stores may alias anything reached through memory.
    std::uint8_t* const octets = octets_.data();
    const std::size_t pas = lignes_;
    Population* const populations = populations_.data();
    for (std::size_t j = 1; j < colonnes_; ++j) { // column 0 is never used, and stays zero
        const Population& p = populations[j];
        const auto k = static_cast<std::uint32_t>(x[j]);
        if (octets && k < p.tailleDense) {
            const std::int32_t s = p.dense[k];
            if (s >= 0) {
                octets[j * pas + i] = static_cast<std::uint8_t>(s);
                continue;
            }
        }
        affecter(i, j, x[j]);
        if (!octets_.data()) { // widened: the rest of the row the general way
            for (++j; j < colonnes_; ++j)
                affecter(i, j, x[j]);
            return;
        }
    }
}

void ProbParCompte::creer(const Itens4& effectifs)
{
    effectifs_ = &effectifs;
    valeurs_.assign(effectifs.colonnes(), {});
    for (std::size_t j = 0; j < valeurs_.size(); ++j)
        valeurs_[j].assign(effectifs.nbSlots(j), 0.0);
}

void ProbParCompte::liberer()
{
    effectifs_ = nullptr;
    valeurs_ = {};
}

void DonneesAnalyse::creerResultats()
{
    ProbCompte.creer(Effectifs);
    ProbAutre.creer(Effectifs);
    PbPop.assign(taille(NbPop + 1), 0.0);
    PLP5.assign(taille(NbPop + 1), 0.0);
    PLP1.assign(taille(NbPop + 1), 0.0);
}

void DonneesAnalyse::libererResultats()
{
    ProbCompte.liberer();
    ProbAutre.liberer();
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
