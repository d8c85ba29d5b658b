#include "Rarefaction.h"

#include "Parallele.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace {

// The extended values nearest 1.05 and 1.01 (both just below the decimal values). A locus whose
// exact value equals a threshold is counted or not according to how its running products rounded.
const Extended Seuil5 = Extended::depuisDecimal("1.05");
const Extended Seuil1 = Extended::depuisDecimal("1.01");

// Below this a running product no longer matters: 1 - p is then exactly 1 in extended precision
// (1 - 2^-64 is the extended value just below 1, 1 - 2^-65 the midpoint) and so in double.
constexpr double Negligeable = 0x1p-65;

// Below this every sample size N and every N - k, N - x - k are exact in double (their last bit is
// worth at most 1/2), so the factors' operands can be carried as doubles and stepped down by 1
// with the very values the extended subtractions give.
constexpr double PlusGrandeTailleExacte = 0x1p52;

// About a millisecond of work: a smaller job is not worth starting a thread (some 50 us). Two
// threads run the statistics at N = 10^5, n = 10^4 in 0.76x the wall time of one (bench/RESULTS.md).
constexpr std::size_t TravailParFilParDefaut = std::size_t{1} << 18;
std::atomic<std::size_t> travailParFil{TravailParFilParDefaut};

// C(A, n) / C(N, n) with A = N - x (the subsample misses the counted class) or A = x (it misses
// the other): the running product (A/N) ((A-1)/(N-1)) ... ((A-n+1)/(N-n+1)), rounded to double
// after every factor, and 0 when A < n. Every factor lies in 0..1 (0 <= x <= N), so the product
// only falls; once it is negligible the complement is decided, and the rest of the factors (slow
// ones too, once the product is subnormal) are skipped.
double absenceDirecte(Extended A, Extended N, std::int32_t n)
{
    if (A < Extended(n))
        return 0.0;
    double p = (A / N).arrondi();
    for (std::int32_t k = 1; k < n && p >= Negligeable; ++k)
        p = (((A - Extended(k)) * Extended(p)) / (N - Extended(k))).arrondi();
    return p;
}

// One running product under way: a = A - k and m = N - k for its next factor k, p the product up
// to factor k - 1, reste the factors still to come, cible where the product goes.
struct Produit {
    double a = 0, m = 1, p = 0;
    std::int32_t reste = 0;
    double* cible = nullptr;
};

// The running products of populations j0 .. j1 - 1, slot after slot: each slot's absence of the
// counted class into its ProbCompte, of the other class into its ProbAutre (raw products, to be
// complemented). Products with an exact start are handed out; the others are computed here.
class SuiteDeProduits {
public:
    SuiteDeProduits(DonneesAnalyse& d, std::size_t j0, std::size_t j1) : d_(d), j_(j0), fin_(j1) {}

    // The next product whose first factor is not already negligible, false when there is none.
    bool suivant(Produit& q)
    {
        const std::int32_t n = d_.Rarefaction;
        for (;;) {
            while (j_ < fin_ && s_ >= d_.Effectifs.nbSlots(j_))
                ++j_, s_ = 0, autre_ = false;
            if (j_ >= fin_)
                return false;
            const double N = d_.effectifDuSlot(j_, s_); // N_j, less the missing scores of a matrix
            const std::int32_t x = d_.Effectifs.valeurDuSlot(j_, s_);
            double* cible = autre_ ? &d_.ProbAutre.parSlot(j_, s_) : &d_.ProbCompte.parSlot(j_, s_);
            const Extended A = autre_ ? Extended(x) : Extended(N) - Extended(x);
            if (autre_)
                ++s_;
            autre_ = !autre_;
            if (!(N < PlusGrandeTailleExacte)) {
                *cible = absenceDirecte(A, Extended(N), n);
                continue;
            }
            const double p = A < Extended(n) ? 0.0 : (A / Extended(N)).arrondi();
            if (n <= 1 || p < Negligeable) {
                *cible = p;
                continue;
            }
            q = {A.arrondi() - 1, N - 1, p, n - 1, cible};
            return true;
        }
    }

private:
    DonneesAnalyse& d_;
    std::size_t j_, fin_;
    std::size_t s_ = 0;
    bool autre_ = false;
};

// All the products of a run of populations. Each factor waits for the previous one's division, but
// the products are independent: eight of them are carried along together, so that the processor
// overlaps their divisions, and a product that ends hands its place to the next one at once (no
// sort, no group waiting on its longest product). The statistics at N = 10^5, n = 10^4 take 0.47x
// the time of four products per group, longest first, on one thread; eight places 0.93x four
// places; looking at the ends every fourth factor only, 1.00x: not kept (bench/RESULTS.md).
constexpr std::size_t Voies = 8;

void absences(SuiteDeProduits& suite)
{
    std::array<Produit, Voies> v{};
    std::size_t actives = 0;
    for (Produit& q : v)
        if (suite.suivant(q))
            ++actives;
    while (actives > 0) {
        for (Produit& q : v) {
            q.p = ((Extended(q.a) * Extended(q.p)) / Extended(q.m)).arrondi();
            q.a -= 1;
            q.m -= 1;
            --q.reste;
        }
        for (Produit& q : v)
            if (q.reste <= 0 || q.p < Negligeable) {
                if (q.cible == nullptr) { // an empty place
                    q = Produit{};
                    continue;
                }
                *q.cible = q.p;
                if (!suite.suivant(q)) {
                    q = Produit{};
                    --actives;
                }
            }
    }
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

// Runs f(j0, j1) on runs of populations j0 .. j1 - 1 that together cover 1 .. P in order, at once
// when the work, travail(j) for population j, is worth several threads: the runs are then cut
// where the work is shared evenly, and each is given to a thread of its own.
template <typename Travail, typename F>
void parPopulations(std::size_t P, Travail travail, F f)
{
    std::vector<std::size_t> cumul(P + 1, 0);
    for (std::size_t j = 1; j <= P; ++j)
        cumul[j] = cumul[j - 1] + travail(j);
    const std::size_t parFil = std::max<std::size_t>(travailParFil.load(std::memory_order_relaxed), 1);
    const std::size_t parts = std::clamp<std::size_t>(cumul[P] / parFil, 1, std::max<std::size_t>(std::min(FilsDisponibles(), P), 1));
    if (parts == 1) {
        f(1, P + 1);
        return;
    }
    // Each run ends at the first population past its share of the work.
    std::vector<std::size_t> bornes(parts + 1, P + 1);
    bornes[0] = 1;
    for (std::size_t k = 1; k < parts; ++k)
        bornes[k] = static_cast<std::size_t>(std::upper_bound(cumul.begin(), cumul.end(), cumul[P] / parts * k) - cumul.begin());
    EnParallele(parts, [&](std::size_t k) { f(bornes[k], std::max(bornes[k], bornes[k + 1])); });
}

// The rest of the rarefaction of populations j0 .. j1 - 1 once their products are in place.
void moyennes(DonneesAnalyse& d, std::size_t j0, std::size_t j1)
{
    const std::size_t L = d.loci();
    const Extended nbLoci(static_cast<std::int64_t>(L));
    // The term each distinct count s of population j adds to PbPop[j], at terme[k][s].
    std::array<std::vector<Extended>, 4> terme;
    const auto termes = [&](std::size_t j, std::vector<Extended>& t) {
        t.resize(d.Effectifs.nbSlots(j));
        for (std::size_t s = 0; s < t.size(); ++s) {
            const double compte = complement(d.ProbCompte.parSlot(j, s));
            const double autre = complement(d.ProbAutre.parSlot(j, s));
            d.ProbCompte.parSlot(j, s) = compte;
            d.ProbAutre.parSlot(j, s) = autre;
            t[s] = (Extended(compte) + Extended(autre)) / nbLoci;
        }
    };

    // The mean over loci, term by term in increasing locus order. Each sum waits for its previous
    // addition, but the populations' sums are independent: four populations are carried along
    // together (CalculRarefaction took twice as long one population at a time; bench/RESULTS.md).
    d.Effectifs.slotsDe(0, [&](const auto* tous) {
        const std::size_t pas = d.Effectifs.lignes();
        std::size_t j = j0;
        for (; j + 4 <= j1; j += 4) {
            for (std::size_t k = 0; k < 4; ++k)
                termes(j + k, terme[k]);
            const auto* s0 = tous + j * pas;
            const auto *s1 = s0 + pas, *s2 = s1 + pas, *s3 = s2 + pas;
            const Extended *t0 = terme[0].data(), *t1 = terme[1].data(), *t2 = terme[2].data(), *t3 = terme[3].data();
            double pb0 = d.PbPop[j], pb1 = d.PbPop[j + 1], pb2 = d.PbPop[j + 2], pb3 = d.PbPop[j + 3];
            for (std::size_t i = 1; i <= L; ++i) {
                pb0 = (Extended(pb0) + t0[s0[i]]).arrondi();
                pb1 = (Extended(pb1) + t1[s1[i]]).arrondi();
                pb2 = (Extended(pb2) + t2[s2[i]]).arrondi();
                pb3 = (Extended(pb3) + t3[s3[i]]).arrondi();
            }
            d.PbPop[j] = pb0, d.PbPop[j + 1] = pb1, d.PbPop[j + 2] = pb2, d.PbPop[j + 3] = pb3;
        }
        for (; j < j1; ++j) {
            termes(j, terme[0]);
            const auto* s0 = tous + j * pas;
            const Extended* t0 = terme[0].data();
            double pb = d.PbPop[j];
            for (std::size_t i = 1; i <= L; ++i)
                pb = (Extended(pb) + t0[s0[i]]).arrondi();
            d.PbPop[j] = pb;
        }
    });
}

} // namespace

void FixerTravailParFil(std::size_t operations)
{
    travailParFil.store(operations == 0 ? TravailParFilParDefaut : operations, std::memory_order_relaxed);
}

std::size_t TravailParFil() { return travailParFil.load(std::memory_order_relaxed); }

void CalculRarefaction(DonneesAnalyse& d)
{
    const std::size_t L = d.loci();
    const auto n = static_cast<std::size_t>(std::max(d.Rarefaction, 1));
    parPopulations(
        d.populations(), [&](std::size_t j) { return 2 * n * d.Effectifs.nbSlots(j) + L; },
        [&](std::size_t j0, std::size_t j1) {
            SuiteDeProduits suite(d, j0, j1);
            absences(suite);
            moyennes(d, j0, j1);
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
    parPopulations(P, [&](std::size_t j) { return L + d.Effectifs.nbSlots(j); }, [&](std::size_t j0, std::size_t j1) {
      std::vector<std::uint64_t> poids;
      for (std::size_t j = j0; j < j1; ++j) {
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
    });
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
            const Extended N = d.effectif(i, j);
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
            const Extended N = d.effectif(i, j);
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
