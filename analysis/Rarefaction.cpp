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
double absence(Extended A, Extended N, std::int32_t n)
{
    if (A < Extended(n))
        return 0.0;
    double p = (A / N).arrondi();
    for (std::int32_t k = 1; k < n && p >= Negligeable; ++k)
        p = (((A - Extended(k)) * Extended(p)) / (N - Extended(k))).arrondi();
    return p;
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
    std::vector<Extended> terme; // per distinct count: the term it adds to PbPop
    for (std::size_t j = 1; j <= P; ++j) {
        terme.resize(d.Effectifs.nbSlots(j));
        for (std::size_t s = 0; s < terme.size(); ++s) {
            const Extended N = d.tailleDuSlot(j, s); // N_j, less the missing scores of a matrix
            const std::int32_t x = d.Effectifs.valeurDuSlot(j, s);
            const double compte = complement(absence(N - Extended(x), N, n));
            const double autre = complement(absence(Extended(x), N, n));
            d.ProbCompte.parSlot(j, s) = compte;
            d.ProbAutre.parSlot(j, s) = autre;
            terme[s] = (Extended(compte) + Extended(autre)) / Extended(static_cast<std::int64_t>(L));
        }
        // The mean over loci, one term at a time in increasing locus order.
        d.Effectifs.slotsDe(j, [&](const auto* slots) {
            double pb = d.PbPop[j];
            for (std::size_t i = 1; i <= L; ++i)
                pb = (Extended(pb) + terme[slots[i]]).arrondi();
            d.PbPop[j] = pb;
        });
    }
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
    // are then read from the table of repeated additions of 1/L.
    std::vector<std::size_t> passent5(P + 1, 0), passent1(P + 1, 0);
    std::vector<std::uint8_t> au5, au1;
    for (std::size_t j = 1; j <= P; ++j) {
        au5.resize(d.Effectifs.nbSlots(j));
        au1.resize(au5.size());
        for (std::size_t s = 0; s < au5.size(); ++s) {
            const Extended somme = Extended(d.ProbCompte.parSlot(j, s)) + Extended(d.ProbAutre.parSlot(j, s));
            au5[s] = somme > Seuil5;
            au1[s] = somme > Seuil1;
        }
        d.Effectifs.slotsDe(j, [&](const auto* slots) {
            std::size_t c5 = 0, c1 = 0;
            for (std::size_t i = 1; i <= L; ++i) {
                c5 += au5[slots[i]];
                c1 += au1[slots[i]];
            }
            passent5[j] = c5;
            passent1[j] = c1;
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
            const Extended N = d.taille(i, j);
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
            const Extended N = d.taille(i, j);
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
