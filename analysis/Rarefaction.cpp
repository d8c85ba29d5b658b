#include "Rarefaction.h"

#include <algorithm>

namespace {

// The extended values nearest 1.05 and 1.01 (both just below the decimal values). A locus whose
// exact value equals a threshold is counted or not according to how its running products rounded.
const Extended Seuil5 = Extended::depuisDecimal("1.05");
const Extended Seuil1 = Extended::depuisDecimal("1.01");

// C(N - x, n) / C(N, n): probability that a subsample of n misses the counted class.
double absenceCompte(double N, std::int32_t x, std::int32_t n)
{
    const Extended reste = Extended(N) - Extended(x);
    if (reste < Extended(n))
        return 0.0;
    double p = (reste / Extended(N)).arrondi();
    for (std::int32_t k = 1; k <= n - 1; ++k)
        p = (((reste - Extended(k)) * Extended(p)) / (Extended(N) - Extended(k))).arrondi();
    return p;
}

// C(x, n) / C(N, n): probability that a subsample of n misses the other class.
double absenceAutre(double N, std::int32_t x, std::int32_t n)
{
    if (x < n)
        return 0.0;
    double p = (Extended(x) / Extended(N)).arrondi();
    for (std::int32_t k = 1; k <= n - 1; ++k)
        p = ((Extended(x - k) * Extended(p)) / (Extended(N) - Extended(k))).arrondi();
    return p;
}

double complement(double p) { return (Extended(1) - Extended(p)).arrondi(); }

// 0, 1/L, 2/L, ... as built by repeated addition of the extended 1/L, rounded at every step; the
// table runs up to the largest number of counted loci that is asked for.
std::vector<double> sommesRepetees(int nbLoci, std::int64_t jusqua)
{
    std::vector<double> somme(static_cast<std::size_t>(jusqua) + 1, 0.0);
    const Extended unSurL = Extended(1) / Extended(nbLoci);
    for (std::size_t k = 1; k < somme.size(); ++k)
        somme[k] = (Extended(somme[k - 1]) + unSurL).arrondi();
    return somme;
}

} // namespace

void CalculRarefaction(DonneesAnalyse& d)
{
    const int L = d.NbLoci;
    const int P = d.NbPop;
    if (L <= 0 || P <= 0)
        return;

    // Per population and distinct count: both probabilities, and the term added to PbPop.
    std::vector<std::vector<Extended>> terme(static_cast<std::size_t>(P) + 1);
    for (int j = 1; j <= P; ++j) {
        const double N = d.EffPop[static_cast<std::size_t>(j)];
        auto& t = terme[static_cast<std::size_t>(j)];
        t.resize(d.Effectifs.nbSlots(static_cast<std::size_t>(j)));
        for (std::size_t s = 0; s < t.size(); ++s) {
            const std::int32_t x = d.Effectifs.valeurDuSlot(static_cast<std::size_t>(j), s);
            const double compte = complement(absenceCompte(N, x, d.Rarefaction));
            const double autre = complement(absenceAutre(N, x, d.Rarefaction));
            d.ProbCompte.parSlot(j, s) = compte;
            d.ProbAutre.parSlot(j, s) = autre;
            t[s] = (Extended(compte) + Extended(autre)) / Extended(L);
        }
    }

    // The mean over loci, accumulated term by term in increasing locus order. Four populations
    // are carried along together: their sums are independent, so the processor overlaps them.
    const auto nbLoci = static_cast<std::size_t>(L);
    const std::size_t pas = d.Effectifs.lignes();
    d.Effectifs.slotsDe(0, [&](const auto* slots) {
        int j = 1;
        for (; j + 3 <= P; j += 4) {
            const auto* s0 = slots + static_cast<std::size_t>(j) * pas + 1;
            const auto* s1 = s0 + pas;
            const auto* s2 = s1 + pas;
            const auto* s3 = s2 + pas;
            const Extended* t0 = terme[static_cast<std::size_t>(j)].data();
            const Extended* t1 = terme[static_cast<std::size_t>(j + 1)].data();
            const Extended* t2 = terme[static_cast<std::size_t>(j + 2)].data();
            const Extended* t3 = terme[static_cast<std::size_t>(j + 3)].data();
            double pb0 = d.PbPop[static_cast<std::size_t>(j)], pb1 = d.PbPop[static_cast<std::size_t>(j + 1)];
            double pb2 = d.PbPop[static_cast<std::size_t>(j + 2)], pb3 = d.PbPop[static_cast<std::size_t>(j + 3)];
            for (std::size_t i = 0; i < nbLoci; ++i) {
                pb0 = (Extended(pb0) + t0[s0[i]]).arrondi();
                pb1 = (Extended(pb1) + t1[s1[i]]).arrondi();
                pb2 = (Extended(pb2) + t2[s2[i]]).arrondi();
                pb3 = (Extended(pb3) + t3[s3[i]]).arrondi();
            }
            d.PbPop[static_cast<std::size_t>(j)] = pb0;
            d.PbPop[static_cast<std::size_t>(j + 1)] = pb1;
            d.PbPop[static_cast<std::size_t>(j + 2)] = pb2;
            d.PbPop[static_cast<std::size_t>(j + 3)] = pb3;
        }
        for (; j <= P; ++j) {
            const auto* s0 = slots + static_cast<std::size_t>(j) * pas + 1;
            const Extended* t0 = terme[static_cast<std::size_t>(j)].data();
            double pb = d.PbPop[static_cast<std::size_t>(j)];
            for (std::size_t i = 0; i < nbLoci; ++i)
                pb = (Extended(pb) + t0[s0[i]]).arrondi();
            d.PbPop[static_cast<std::size_t>(j)] = pb;
        }
    });
}

void CalculPolymorphisme(DonneesAnalyse& d)
{
    const int L = d.NbLoci;
    const int P = d.NbPop;
    for (int j = 1; j <= P; ++j) {
        d.PLP5[static_cast<std::size_t>(j)] = 0.0;
        d.PLP1[static_cast<std::size_t>(j)] = 0.0;
    }
    if (L <= 0 || P <= 0)
        return;

    // Whether each distinct count passes each threshold, then how many loci pass: each slot's
    // weight holds its two answers, one in each half, so one addition per locus counts both
    // (L < 2^31 keeps the halves apart).
    std::vector<std::int64_t> comptes5(static_cast<std::size_t>(P) + 1, 0);
    std::vector<std::int64_t> comptes1(static_cast<std::size_t>(P) + 1, 0);
    std::vector<std::uint64_t> poids;
    for (int j = 1; j <= P; ++j) {
        poids.assign(d.Effectifs.nbSlots(static_cast<std::size_t>(j)), 0);
        for (std::size_t s = 0; s < poids.size(); ++s) {
            const Extended somme = Extended(d.ProbCompte.parSlot(j, s)) + Extended(d.ProbAutre.parSlot(j, s));
            poids[s] = (somme > Seuil5 ? 1u : 0u) | (somme > Seuil1 ? std::uint64_t{1} << 32 : 0u);
        }
        std::uint64_t total = 0;
        d.Effectifs.slotsDe(static_cast<std::size_t>(j), [&, p = poids.data()](const auto* slots) {
            // Four local sums: byte loads may alias anything reached through memory, and
            // independent sums keep the additions from waiting on each other.
            std::uint64_t t0 = 0, t1 = 0, t2 = 0, t3 = 0;
            int i = 1;
            for (; i + 3 <= L; i += 4) {
                t0 += p[slots[i]];
                t1 += p[slots[i + 1]];
                t2 += p[slots[i + 2]];
                t3 += p[slots[i + 3]];
            }
            for (; i <= L; ++i)
                t0 += p[slots[i]];
            total = t0 + t1 + t2 + t3;
        });
        comptes5[static_cast<std::size_t>(j)] = static_cast<std::int64_t>(total & 0xFFFFFFFFu);
        comptes1[static_cast<std::size_t>(j)] = static_cast<std::int64_t>(total >> 32);
    }
    const std::int64_t plusGrand = std::max(*std::max_element(comptes5.begin(), comptes5.end()),
                                            *std::max_element(comptes1.begin(), comptes1.end()));
    const std::vector<double> somme = sommesRepetees(L, plusGrand);
    for (int j = 1; j <= P; ++j) {
        d.PLP5[static_cast<std::size_t>(j)] = somme[static_cast<std::size_t>(comptes5[static_cast<std::size_t>(j)])];
        d.PLP1[static_cast<std::size_t>(j)] = somme[static_cast<std::size_t>(comptes1[static_cast<std::size_t>(j)])];
    }
}

ResultatsDirects CalculDirect(const DonneesAnalyse& d)
{
    const int L = d.NbLoci;
    const int P = d.NbPop;
    const int n = d.Rarefaction;
    ResultatsDirects r;
    const auto lignes = static_cast<std::size_t>(std::max(L + 1, 0));
    const auto colonnes = static_cast<std::size_t>(std::max(P + 1, 0));
    r.ProbCompte.redimensionner(lignes, colonnes);
    r.ProbAutre.redimensionner(lignes, colonnes);
    r.PbPop.assign(colonnes, 0.0);
    r.PLP5.assign(colonnes, 0.0);
    r.PLP1.assign(colonnes, 0.0);
    if (L <= 0 || P <= 0)
        return r;

    // Four passes, loci outer, exactly as the statistics are defined.
    for (int i = 1; i <= L; ++i)
        for (int j = 1; j <= P; ++j) {
            const Extended N = d.EffPop[static_cast<std::size_t>(j)];
            const std::int32_t x = d.Effectifs(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
            double& p = r.ProbCompte(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
            if (N - Extended(x) < Extended(n)) {
                p = 0.0;
                continue;
            }
            p = ((N - Extended(x)) / N).arrondi();
            for (int k = 1; k <= n - 1; ++k)
                p = ((((N - Extended(x)) - Extended(k)) * Extended(p)) / (N - Extended(k))).arrondi();
        }
    for (int i = 1; i <= L; ++i)
        for (int j = 1; j <= P; ++j) {
            const Extended N = d.EffPop[static_cast<std::size_t>(j)];
            const std::int32_t x = d.Effectifs(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
            double& p = r.ProbAutre(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
            if (x < n) {
                p = 0.0;
                continue;
            }
            p = (Extended(x) / N).arrondi();
            for (int k = 1; k <= n - 1; ++k)
                p = ((Extended(x - k) * Extended(p)) / (N - Extended(k))).arrondi();
        }
    for (int i = 1; i <= L; ++i)
        for (int j = 1; j <= P; ++j) {
            auto& pc = r.ProbCompte(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
            auto& pa = r.ProbAutre(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
            pc = (Extended(1) - Extended(pc)).arrondi();
            pa = (Extended(1) - Extended(pa)).arrondi();
        }
    for (int i = 1; i <= L; ++i)
        for (int j = 1; j <= P; ++j) {
            const auto ii = static_cast<std::size_t>(i), jj = static_cast<std::size_t>(j);
            r.PbPop[jj] = (Extended(r.PbPop[jj]) + (Extended(r.ProbCompte(ii, jj)) + Extended(r.ProbAutre(ii, jj))) / Extended(L)).arrondi();
        }

    for (int j = 1; j <= P; ++j)
        for (int i = 1; i <= L; ++i) {
            const auto ii = static_cast<std::size_t>(i), jj = static_cast<std::size_t>(j);
            const Extended s = Extended(r.ProbCompte(ii, jj)) + Extended(r.ProbAutre(ii, jj));
            if (s > Seuil5)
                r.PLP5[jj] = (Extended(r.PLP5[jj]) + Extended(1) / Extended(L)).arrondi();
            if (s > Seuil1)
                r.PLP1[jj] = (Extended(r.PLP1[jj]) + Extended(1) / Extended(L)).arrondi();
        }
    return r;
}
