#include "DonneesAnalyse.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <sys/mman.h>
#include <unordered_map>

namespace {

// Blocks from this size on come straight from the system, in whole pages.
constexpr std::size_t BlocSysteme = std::size_t{1} << 21;

// A population's count -> slot table is a direct array while its sample size stays this small,
// or no larger than the number of loci (so it never costs more than one int per cell); beyond,
// a hash table.
constexpr double PlusGrandEffectifDense = 65535;

std::size_t taille(int compte) { return compte < 0 ? 0 : static_cast<std::size_t>(compte); }

// Numbers the distinct counts of one population in order of first appearance.
class NumerotationComptes {
public:
    NumerotationComptes(double effectif, std::size_t nbLoci)
    {
        if (effectif <= PlusGrandEffectifDense || effectif <= static_cast<double>(nbLoci))
            dense_.assign(static_cast<std::size_t>(effectif) + 1, -1);
    }

    std::uint32_t slot(std::int32_t x, std::vector<std::int32_t>& comptes)
    {
        if (!dense_.empty()) {
            // Counts were checked against their sample size when read; a count beyond it here
            // is a broken data set, not a user's mistake.
            if (static_cast<std::uint32_t>(x) >= dense_.size())
                throw std::logic_error("a count lies outside 0 .. its sample size");
            std::int32_t& s = dense_[static_cast<std::size_t>(x)];
            if (s < 0) {
                s = static_cast<std::int32_t>(comptes.size());
                comptes.push_back(x);
            }
            return static_cast<std::uint32_t>(s);
        }
        const auto [it, nouveau] = epars_.try_emplace(x, static_cast<std::uint32_t>(comptes.size()));
        if (nouveau)
            comptes.push_back(x);
        return it->second;
    }

    const std::int32_t* tableDense() const { return dense_.empty() ? nullptr : dense_.data(); }
    std::size_t tailleDense() const { return dense_.size(); }

private:
    std::vector<std::int32_t> dense_;
    std::unordered_map<std::int32_t, std::uint32_t> epars_;
};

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
#ifdef MADV_HUGEPAGE
    (void)::madvise(p, octets, MADV_HUGEPAGE); // a hint: without it the block still works
#endif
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

void ComptesDistincts::indexer(const Itens4& effectifs, const Rtens2& effPop, int nbLoci, int nbPop)
{
    liberer();
    populations_.assign(taille(nbPop + 1), Population{});
    if (nbLoci <= 0 || nbPop <= 0)
        return;

    const auto L = static_cast<std::size_t>(nbLoci);
    const auto P = static_cast<std::size_t>(nbPop);
    nbLoci_ = L;
    std::vector<NumerotationComptes> numeros;
    numeros.reserve(P + 1);
    numeros.emplace_back(0.0, L);
    for (std::size_t j = 1; j <= P; ++j)
        numeros.emplace_back(effPop[j], L);

    // One pass over the counts, in file order; the slots are written population by population.
    // A byte per cell while every population has at most 256 distinct counts, else four.
    // Counts already numbered are looked up directly; the rest take the slow road.
    std::vector<const std::int32_t*> connus(P + 1, nullptr);
    std::vector<std::uint32_t> tailleConnus(P + 1, 0);
    auto remplir = [&](auto& codes) {
        for (std::size_t j = 1; j <= P; ++j) {
            connus[j] = numeros[j].tableDense();
            tailleConnus[j] = static_cast<std::uint32_t>(numeros[j].tailleDense());
        }
        using Code = std::remove_pointer_t<decltype(codes.data())>;
        constexpr std::size_t PlusDeSlots = std::size_t{std::numeric_limits<Code>::max()} + 1;
        codes = std::decay_t<decltype(codes)>(L * P);
        // Loci go by blocks small enough for their rows to stay in cache, so that each population's
        // slots are written in runs rather than one byte per cache line.
        constexpr std::size_t Bloc = 128;
        Code* const debut = codes.data();
        for (std::size_t i0 = 1; i0 <= L; i0 += Bloc) {
            const std::size_t i1 = std::min(L, i0 + Bloc - 1);
            for (std::size_t j = 1; j <= P; ++j) {
                // Plain locals: the byte-sized stores may alias anything reached through memory.
                const std::int32_t* const table = connus[j];
                const std::uint32_t taille = tailleConnus[j];
                Code* code = debut + (j - 1) * L + (i0 - 1);
                for (std::size_t i = i0; i <= i1; ++i, ++code) {
                    const std::int32_t x = effectifs(i, j);
                    std::int32_t s = -1;
                    if (static_cast<std::uint32_t>(x) < taille)
                        s = table[x];
                    if (s < 0) {
                        const std::uint32_t nouveau = numeros[j].slot(x, populations_[j].comptes);
                        if (nouveau >= PlusDeSlots)
                            return false;
                        s = static_cast<std::int32_t>(nouveau);
                    }
                    *code = static_cast<Code>(s);
                }
            }
        }
        return true;
    };
    if (!remplir(octets_)) {
        octets_ = BlocZero<std::uint8_t>();
        for (std::size_t j = 1; j <= P; ++j)
            numeros[j] = NumerotationComptes(effPop[j], L);
        for (auto& p : populations_)
            p.comptes.clear();
        remplir(mots_);
    }
}

void ComptesDistincts::liberer()
{
    populations_ = {};
    octets_ = BlocZero<std::uint8_t>();
    mots_ = BlocZero<std::uint32_t>();
    nbLoci_ = 0;
}

void ProbParCompte::creer(const ComptesDistincts& comptes, int nbPop)
{
    comptes_ = &comptes;
    valeurs_.assign(taille(nbPop + 1), {});
    for (int j = 1; j <= nbPop; ++j)
        valeurs_[static_cast<std::size_t>(j)].assign(comptes.nbSlots(j), 0.0);
}

void ProbParCompte::liberer()
{
    comptes_ = nullptr;
    valeurs_ = {};
}

void DonneesAnalyse::creerResultats()
{
    Comptes.indexer(Effectifs, EffPop, NbLoci, NbPop);
    ProbCompte.creer(Comptes, NbPop);
    ProbAutre.creer(Comptes, NbPop);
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
