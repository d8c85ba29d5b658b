#include "Rarefaction.h"

#include <algorithm>

namespace {

// The extended values nearest 1.05 and 1.01 (both just below the decimal values). A locus whose
// exact value equals a threshold is counted or not according to how its running products rounded.
const Extended Seuil5 = Extended::depuisDecimal("1.05");
const Extended Seuil1 = Extended::depuisDecimal("1.01");

// Below this a running product no longer matters: 1 - p is then exactly 1 in extended precision
// (1 - 2^-64 is the extended value just below 1, 1 - 2^-65 the midpoint) and so in double.
constexpr double Negligeable = 0x1p-65;

// C(A, n) / C(N, n) with A = N - x (the subsample misses the counted class) or A = x (it misses
// the other): the running product (A/N) ((A-1)/(N-1)) ... ((A-n+1)/(N-n+1)), rounded to double
// after every factor, and 0 when A < n. Every factor lies in 0..1 (0 <= x <= N), so the product
// only falls; once it is negligible the complement is decided, and the rest of the factors (slow
// ones too, once the product is subnormal) are skipped.
struct Produit {
    Extended A;
    double p = 0;     // the product up to factor k - 1
    std::int32_t k = 1;
    std::size_t rang; // where its result goes
};

void poursuivre(Produit& q, Extended N, std::int32_t n)
{
    for (; q.k < n && q.p >= Negligeable; ++q.k)
        q.p = (((q.A - Extended(q.k)) * Extended(q.p)) / (N - Extended(q.k))).arrondi();
}

// All the products of one population. Each factor waits for the previous one's division, but the
// products are independent: four of them are carried along together, so that the processor
// overlaps their divisions (2.9x faster at N = 10^5, n = 10^4; bench/RESULTS.md). Longest first, so
// that the four of a group run about as long.
void absences(std::vector<Produit>& produits, Extended N, std::int32_t n)
{
    for (Produit& q : produits)
        q.p = q.A < Extended(n) ? 0.0 : (q.A / N).arrondi();
    std::sort(produits.begin(), produits.end(), [](const Produit& a, const Produit& b) { return b.A < a.A; });
    std::size_t g = 0;
    for (; g + 4 <= produits.size(); g += 4) {
        Produit& a = produits[g];
        Produit& b = produits[g + 1];
        Produit& c = produits[g + 2];
        Produit& e = produits[g + 3];
        std::int32_t k = 1;
        for (; k < n && a.p >= Negligeable && b.p >= Negligeable && c.p >= Negligeable && e.p >= Negligeable; ++k) {
            const Extended K(k), NK = N - K;
            a.p = (((a.A - K) * Extended(a.p)) / NK).arrondi();
            b.p = (((b.A - K) * Extended(b.p)) / NK).arrondi();
            c.p = (((c.A - K) * Extended(c.p)) / NK).arrondi();
            e.p = (((e.A - K) * Extended(e.p)) / NK).arrondi();
        }
        for (Produit* q : {&a, &b, &c, &e}) {
            q->k = k;
            poursuivre(*q, N, n);
        }
    }
    for (; g < produits.size(); ++g)
        poursuivre(produits[g], N, n);
}

double complement(double p) { return (Extended(1) - Extended(p)).arrondi(); }

// 0, 1/L, 2/L, ..., k/L as built by repeated addition of the extended 1/L, rounded at every step.
std::vector<double> sommesRepetees(std::size_t L, std::size_t jusqua)
{
    std::vector<double> somme(jusqua + 1, 0.0);
    const Extended unSurL = Extended(1) / Extended(static_cast<std::int64_t>(L));
    for (std::size_t k = 1; k < somme.size(); ++k)
        somme[k] = (Extended(somme[k - 1]) + unSurL).arrondi();
    return somme;
}

} // namespace

void CalculRarefaction(DonneesAnalyse& d)
{
    const std::size_t L = d.loci();
    const std::size_t P = d.populations();
    const std::int32_t n = d.Rarefaction;
    // The term each distinct count s of population j adds to PbPop[j], at terme[debut[j] + s].
    std::vector<std::size_t> debut(P + 2, 0);
    for (std::size_t j = 1; j <= P; ++j)
        debut[j + 1] = debut[j] + d.Effectifs.nbSlots(j);
    std::vector<Extended> terme(debut[P + 1]);
    std::vector<Produit> produits;
    std::vector<double> absent; // per distinct count s: [2s] the counted class, [2s + 1] the other
    for (std::size_t j = 1; j <= P; ++j) {
        const Extended N = d.EffPop[j];
        const std::size_t nbSlots = d.Effectifs.nbSlots(j);
        produits.clear();
        for (std::size_t s = 0; s < nbSlots; ++s) {
            const Extended x(d.Effectifs.valeurDuSlot(j, s));
            produits.push_back({N - x, 0, 1, 2 * s});
            produits.push_back({x, 0, 1, 2 * s + 1});
        }
        absences(produits, N, n);
        absent.resize(2 * nbSlots);
        for (const Produit& q : produits)
            absent[q.rang] = q.p;
        for (std::size_t s = 0; s < nbSlots; ++s) {
            const double compte = complement(absent[2 * s]);
            const double autre = complement(absent[2 * s + 1]);
            d.ProbCompte.parSlot(j, s) = compte;
            d.ProbAutre.parSlot(j, s) = autre;
            terme[debut[j] + s] = (Extended(compte) + Extended(autre)) / Extended(static_cast<std::int64_t>(L));
        }
    }

    // The mean over loci, term by term in increasing locus order. Each sum waits for its previous
    // addition, but the populations' sums are independent: four populations are carried along
    // together (CalculRarefaction took twice as long one population at a time; bench/RESULTS.md).
    d.Effectifs.slotsDe(0, [&](const auto* tous) {
        const std::size_t pas = d.Effectifs.lignes();
        std::size_t j = 1;
        for (; j + 4 <= P + 1; j += 4) {
            const auto* s0 = tous + j * pas;
            const auto *s1 = s0 + pas, *s2 = s1 + pas, *s3 = s2 + pas;
            const Extended *t0 = &terme[debut[j]], *t1 = &terme[debut[j + 1]], *t2 = &terme[debut[j + 2]],
                           *t3 = &terme[debut[j + 3]];
            double pb0 = d.PbPop[j], pb1 = d.PbPop[j + 1], pb2 = d.PbPop[j + 2], pb3 = d.PbPop[j + 3];
            for (std::size_t i = 1; i <= L; ++i) {
                pb0 = (Extended(pb0) + t0[s0[i]]).arrondi();
                pb1 = (Extended(pb1) + t1[s1[i]]).arrondi();
                pb2 = (Extended(pb2) + t2[s2[i]]).arrondi();
                pb3 = (Extended(pb3) + t3[s3[i]]).arrondi();
            }
            d.PbPop[j] = pb0, d.PbPop[j + 1] = pb1, d.PbPop[j + 2] = pb2, d.PbPop[j + 3] = pb3;
        }
        for (; j <= P; ++j) {
            const auto* s0 = tous + j * pas;
            double pb = d.PbPop[j];
            for (std::size_t i = 1; i <= L; ++i)
                pb = (Extended(pb) + terme[debut[j] + s0[i]]).arrondi();
            d.PbPop[j] = pb;
        }
    });
}

void CalculPolymorphisme(DonneesAnalyse& d)
{
    const std::size_t L = d.loci();
    const std::size_t P = d.populations();
    std::fill(d.PLP5.begin(), d.PLP5.end(), 0.0);
    std::fill(d.PLP1.begin(), d.PLP1.end(), 0.0);
    if (P == 0)
        return;

    // How many loci pass each threshold, from whether each distinct count passes it; the fractions
    // are then read from the table of repeated additions of 1/L. Each count's weight holds its two
    // answers, one in each 32-bit half (L < 2^31 keeps them apart), so that one addition per locus
    // counts both, in four independent sums (CalculPolymorphisme took twice as long with two
    // separate counts; bench/RESULTS.md).
    std::vector<std::size_t> passent5(P + 1, 0), passent1(P + 1, 0);
    std::vector<std::uint64_t> poids;
    for (std::size_t j = 1; j <= P; ++j) {
        poids.resize(d.Effectifs.nbSlots(j));
        for (std::size_t s = 0; s < poids.size(); ++s) {
            const Extended somme = Extended(d.ProbCompte.parSlot(j, s)) + Extended(d.ProbAutre.parSlot(j, s));
            poids[s] = (somme > Seuil5 ? 1u : 0u) | (somme > Seuil1 ? std::uint64_t{1} << 32 : 0u);
        }
        d.Effectifs.slotsDe(j, [&, p = poids.data()](const auto* slots) {
            std::uint64_t t0 = 0, t1 = 0, t2 = 0, t3 = 0;
            std::size_t i = 1;
            for (; i + 3 <= L; i += 4) {
                t0 += p[slots[i]];
                t1 += p[slots[i + 1]];
                t2 += p[slots[i + 2]];
                t3 += p[slots[i + 3]];
            }
            for (; i <= L; ++i)
                t0 += p[slots[i]];
            const std::uint64_t total = t0 + t1 + t2 + t3;
            passent5[j] = total & 0xFFFFFFFFu;
            passent1[j] = total >> 32;
        });
    }
    const std::vector<double> somme =
        sommesRepetees(L, std::max(*std::max_element(passent5.begin(), passent5.end()),
                                   *std::max_element(passent1.begin(), passent1.end())));
    for (std::size_t j = 1; j <= P; ++j) {
        d.PLP5[j] = somme[passent5[j]];
        d.PLP1[j] = somme[passent1[j]];
    }
}

ResultatsDirects CalculDirect(const DonneesAnalyse& d)
{
    const std::size_t L = d.loci();
    const std::size_t P = d.populations();
    const std::int32_t n = d.Rarefaction;
    ResultatsDirects r;
    r.ProbCompte.redimensionner(L + 1, P + 1);
    r.ProbAutre.redimensionner(L + 1, P + 1);
    r.PbPop.assign(P + 1, 0.0);
    r.PLP5.assign(P + 1, 0.0);
    r.PLP1.assign(P + 1, 0.0);

    // Four passes, loci outer, every product to its last factor, exactly as the statistics are defined.
    for (std::size_t i = 1; i <= L; ++i)
        for (std::size_t j = 1; j <= P; ++j) {
            const Extended N = d.EffPop[j];
            const std::int32_t x = d.Effectifs(i, j);
            double& p = r.ProbCompte(i, j);
            if (N - Extended(x) < Extended(n)) {
                p = 0.0;
                continue;
            }
            p = ((N - Extended(x)) / N).arrondi();
            for (std::int32_t k = 1; k <= n - 1; ++k)
                p = ((((N - Extended(x)) - Extended(k)) * Extended(p)) / (N - Extended(k))).arrondi();
        }
    for (std::size_t i = 1; i <= L; ++i)
        for (std::size_t j = 1; j <= P; ++j) {
            const Extended N = d.EffPop[j];
            const std::int32_t x = d.Effectifs(i, j);
            double& p = r.ProbAutre(i, j);
            if (x < n) {
                p = 0.0;
                continue;
            }
            p = (Extended(x) / N).arrondi();
            for (std::int32_t k = 1; k <= n - 1; ++k)
                p = ((Extended(x - k) * Extended(p)) / (N - Extended(k))).arrondi();
        }
    for (std::size_t i = 1; i <= L; ++i)
        for (std::size_t j = 1; j <= P; ++j) {
            r.ProbCompte(i, j) = complement(r.ProbCompte(i, j));
            r.ProbAutre(i, j) = complement(r.ProbAutre(i, j));
        }
    const Extended nbLoci(static_cast<std::int64_t>(L));
    for (std::size_t i = 1; i <= L; ++i)
        for (std::size_t j = 1; j <= P; ++j)
            r.PbPop[j] = (Extended(r.PbPop[j]) + (Extended(r.ProbCompte(i, j)) + Extended(r.ProbAutre(i, j))) / nbLoci).arrondi();

    for (std::size_t j = 1; j <= P; ++j)
        for (std::size_t i = 1; i <= L; ++i) {
            const Extended s = Extended(r.ProbCompte(i, j)) + Extended(r.ProbAutre(i, j));
            if (s > Seuil5)
                r.PLP5[j] = (Extended(r.PLP5[j]) + Extended(1) / nbLoci).arrondi();
            if (s > Seuil1)
                r.PLP1[j] = (Extended(r.PLP1[j]) + Extended(1) / nbLoci).arrondi();
        }
    return r;
}
