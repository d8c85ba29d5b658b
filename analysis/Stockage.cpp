#include "Stockage.h"

#include "Parallele.h"

#include <algorithm>
#include <cmath>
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

void LibererZeros(void* bloc, [[maybe_unused]] std::size_t nombre, [[maybe_unused]] std::size_t taille)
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
    demis_ = BlocZero<std::uint16_t>();
    mots_ = BlocZero<std::uint32_t>();
    largeur_ = LargeurSlots::Octet;
    // Freed, not only emptied (assigning {} would keep their memory: it assigns an empty list).
    populations_ = std::vector<Population>();
    grandsComptes_ = std::unordered_map<std::uint64_t, std::uint32_t>();
    debutsPopulations_ = std::vector<std::size_t>();
    enBloc_ = false;
    debutValeurs_ = std::vector<std::size_t>();
    nbValeurs_ = std::vector<std::int32_t>();
    valeurs_ = BlocZero<std::int32_t>();
    plusGrandCompte_ = 0;
    lignes_ = colonnes_ = 0;
}

void Itens4::redimensionnerComptes(std::size_t lignes, std::size_t colonnes, const std::vector<double>& tailles)
{
    liberer();
    if (colonnes != 0 && lignes > SIZE_MAX / colonnes)
        throw std::bad_alloc();
    // A population of N individuals has counts 0 .. floor(N), and no more distinct ones than loci
    // (with row 0's zero).
    debutValeurs_.assign(colonnes + 1, 0);
    nbValeurs_.assign(colonnes, 1);
    double plusGrand = 0;
    for (std::size_t j = 0; j < colonnes; ++j) {
        const double N = j == 0 ? 0.0 : std::floor(std::min(tailles[j], 2147483647.0));
        plusGrand = std::max(plusGrand, N);
        const std::size_t capacite = std::min(static_cast<std::size_t>(N) + 1, std::max<std::size_t>(lignes, 1));
        debutValeurs_[j + 1] = debutValeurs_[j] + capacite;
    }
    plusGrandCompte_ = static_cast<std::int32_t>(plusGrand);
    valeurs_ = BlocZero<std::int32_t>(debutValeurs_[colonnes]);
    if (plusGrandCompte_ <= 0xFF) {
        largeur_ = LargeurSlots::Octet;
        octets_ = BlocZero<std::uint8_t>(lignes * colonnes);
    } else if (plusGrandCompte_ <= 0xFFFF) {
        largeur_ = LargeurSlots::Demi;
        demis_ = BlocZero<std::uint16_t>(lignes * colonnes);
    } else {
        largeur_ = LargeurSlots::Mot;
        mots_ = BlocZero<std::uint32_t>(lignes * colonnes);
    }
    lignes_ = lignes;
    colonnes_ = colonnes;
    enBloc_ = true;
}

template <typename T>
void Itens4::numeroterColonnes(T* slots, std::size_t premiere, std::size_t derniere, std::int32_t plusGrand)
{
    // count -> slot + 1 (0: not seen yet), reset after each column from the counts it saw.
    // Beyond a million possible counts (samples larger than any seen in practice) a map stands in.
    constexpr std::int32_t PlusGrandeTable = 1 << 20;
    std::vector<std::uint32_t> table(plusGrand < PlusGrandeTable ? static_cast<std::size_t>(plusGrand) + 1 : 0, 0);
    std::unordered_map<std::uint32_t, std::uint32_t> carte;
    for (std::size_t j = premiere; j < derniere; ++j) {
        T* const colonne = slots + position(0, j);
        std::int32_t* const valeurs = valeurs_.data() + debutValeurs_[j];
        std::uint32_t nb = 1; // slot 0 is count 0: the zeroed block reads as zeros
        if (!table.empty()) {
            table[0] = 1;
            for (std::size_t i = 1; i < lignes_; ++i) {
                const T x = colonne[i];
                std::uint32_t s = table[x];
                if (s == 0) {
                    valeurs[nb] = static_cast<std::int32_t>(x);
                    s = table[x] = ++nb;
                }
                colonne[i] = static_cast<T>(s - 1);
            }
            for (std::uint32_t s = 0; s < nb; ++s)
                table[static_cast<std::size_t>(valeurs[s])] = 0;
        } else {
            carte.clear();
            carte.emplace(0, 1);
            for (std::size_t i = 1; i < lignes_; ++i) {
                const T x = colonne[i];
                const auto [it, ajoute] = carte.try_emplace(x, nb + 1);
                if (ajoute)
                    valeurs[nb++] = static_cast<std::int32_t>(x);
                colonne[i] = static_cast<T>(it->second - 1);
            }
        }
        nbValeurs_[j] = static_cast<std::int32_t>(nb);
    }
}

void Itens4::numeroterComptes()
{
    const auto numeroter = [this](auto* slots) {
        // Populations are numbered independently, each by one thread: the slots are those of the
        // one-thread run. Small arrays are not worth a thread.
        const std::size_t cellules = lignes_ * colonnes_;
        const std::size_t parts = cellules < (std::size_t{1} << 22) ? 1 : std::min(FilsDisponibles(), colonnes_);
        EnParallele(parts, [&](std::size_t k) {
            const Tranche t = TrancheDe(colonnes_, parts, k);
            numeroterColonnes(slots, t.debut, t.fin, plusGrandCompte_);
        });
    };
    switch (largeur_) {
    case LargeurSlots::Octet: return numeroter(octets_.data());
    case LargeurSlots::Demi: return numeroter(demis_.data());
    case LargeurSlots::Mot: return numeroter(mots_.data());
    }
}

void Itens4::versPopulations()
{
    tailleDenseMax_ = std::min(PlusGrandeTableDense, std::max<std::size_t>(8, 4 * lignes_));
    populations_.assign(colonnes_, Population{});
    for (std::size_t j = 0; j < colonnes_; ++j) {
        Population& p = populations_[j];
        p.valeurs.assign(valeurs_.data() + debutValeurs_[j], valeurs_.data() + debutValeurs_[j] + nbValeurs_[j]);
        for (std::size_t s = 0; s < p.valeurs.size(); ++s) {
            const std::int32_t x = p.valeurs[s];
            if (static_cast<std::size_t>(x) < tailleDenseMax_) {
                const auto k = static_cast<std::size_t>(x);
                if (k >= p.dense.size())
                    p.dense.resize(std::min(tailleDenseMax_, std::max(k + 1, 2 * p.dense.size())), 0);
                p.dense[k] = static_cast<std::int32_t>(s) + 1;
            } else {
                grandsComptes_.emplace(cle(j, x), static_cast<std::uint32_t>(s));
            }
        }
    }
    enBloc_ = false;
    debutValeurs_ = std::vector<std::size_t>();
    nbValeurs_ = std::vector<std::int32_t>();
    valeurs_ = BlocZero<std::int32_t>();
}

const std::vector<std::size_t>& Itens4::debutsDesPopulations() const
{
    if (debutsPopulations_.size() != colonnes_ + 1) {
        debutsPopulations_.assign(colonnes_ + 1, 0);
        for (std::size_t j = 0; j < colonnes_; ++j)
            debutsPopulations_[j + 1] = debutsPopulations_[j] + populations_[j].valeurs.size();
    }
    return debutsPopulations_;
}

std::uint32_t Itens4::numeroter(std::size_t j, std::int32_t x)
{
    if (enBloc_)
        versPopulations();
    Population& p = populations_[j];
    const auto nouveau = static_cast<std::uint32_t>(p.valeurs.size());
    if (x >= 0 && static_cast<std::size_t>(x) < tailleDenseMax_) {
        const auto k = static_cast<std::size_t>(x);
        if (k >= p.dense.size()) { // grows by doubling: a population of N individuals costs O(N)
            p.dense.resize(std::min(tailleDenseMax_, std::max(k + 1, 2 * p.dense.size())), 0);
            p.dense[0] = 1; // slot 0 is count 0
        }
        if (p.dense[k] == 0) {
            debutsPopulations_.clear();
            p.valeurs.push_back(x);
            p.dense[k] = static_cast<std::int32_t>(nouveau) + 1;
        }
        return static_cast<std::uint32_t>(p.dense[k] - 1);
    }
    const auto [it, ajoute] = grandsComptes_.try_emplace(cle(j, x), nouveau);
    if (ajoute) {
        debutsPopulations_.clear();
        p.valeurs.push_back(x);
    }
    return it->second;
}

namespace {

template <typename De, typename Vers>
BlocZero<Vers> copieElargie(const BlocZero<De>& de)
{
    BlocZero<Vers> vers(de.size());
    for (std::size_t k = 0; k < vers.size(); ++k)
        vers[k] = de[k];
    return vers;
}

} // namespace

void Itens4::elargir(LargeurSlots largeur)
{
    if (largeur == LargeurSlots::Demi) {
        demis_ = copieElargie<std::uint8_t, std::uint16_t>(octets_);
    } else if (largeur_ == LargeurSlots::Octet) {
        mots_ = copieElargie<std::uint8_t, std::uint32_t>(octets_);
    } else {
        mots_ = copieElargie<std::uint16_t, std::uint32_t>(demis_);
    }
    octets_ = BlocZero<std::uint8_t>();
    if (largeur == LargeurSlots::Mot)
        demis_ = BlocZero<std::uint16_t>();
    largeur_ = largeur;
}

void Itens4::affecter(std::size_t i, std::size_t j, std::int32_t x) { ranger(i, j, numeroter(j, x)); }

void Itens4::affecter(std::size_t i, std::size_t j, std::int32_t x, std::int32_t m)
{
    if (m == 0)
        return affecter(i, j, x);
    if (enBloc_)
        versPopulations();
    Population& p = populations_[j];
    const auto nouveau = static_cast<std::uint32_t>(p.valeurs.size());
    const auto [it, ajoute] =
        p.paires.try_emplace((std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(m), nouveau);
    if (ajoute) {
        debutsPopulations_.clear();
        p.valeurs.push_back(x);
        p.manquants.resize(p.valeurs.size(), 0);
        p.manquants.back() = m;
    }
    ranger(i, j, it->second);
}

void Itens4::ranger(std::size_t i, std::size_t j, std::uint32_t s)
{
    // A population with more than 256 distinct counts: two bytes per slot from now on; more than
    // 65,536: four.
    if (largeur_ == LargeurSlots::Octet && s > 0xFF)
        elargir(s > 0xFFFF ? LargeurSlots::Mot : LargeurSlots::Demi);
    if (largeur_ == LargeurSlots::Demi && s > 0xFFFF)
        elargir(LargeurSlots::Mot);
    switch (largeur_) {
    case LargeurSlots::Octet: octets_[position(i, j)] = static_cast<std::uint8_t>(s); break;
    case LargeurSlots::Demi: demis_[position(i, j)] = static_cast<std::uint16_t>(s); break;
    case LargeurSlots::Mot: mots_[position(i, j)] = s; break;
    }
}

void Itens4::affecterLigne(std::size_t i, const std::int32_t* x) // x[1 .. colonnes() - 1]
{
    if (enBloc_)
        versPopulations();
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
    // Fresh zeroed pages, not a vector written with zeros first: 1.14x the processor time of a
    // run of one locus x 10^6 populations.
    valeurs_ = BlocZero<double>(effectifs.slotsEnTout());
}

void ProbParCompte::liberer()
{
    effectifs_ = nullptr;
    valeurs_ = BlocZero<double>();
}
