#include "Wilcoxon.h"

#include "Extended.h"
#include "Lois.h"
#include "FonctionsEtendues.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int64_t ExacteJusqua = 49; // n below 50

// 2 P(S <= v) or 2 P(S >= v) for S the signed-rank sum of n <= 49 ranks, exactly: the number of
// subsets of 1 .. n of each sum (at most 2^49, held exactly in 64 bits and in a double), over 2^n.
double pExacte(std::int64_t n, std::int64_t v)
{
    const std::int64_t total = n * (n + 1) / 2;
    std::vector<std::uint64_t> nombre(static_cast<std::size_t>(total) + 1, 0);
    nombre[0] = 1;
    for (std::int64_t k = 1; k <= n; ++k)
        for (std::int64_t s = k * (k + 1) / 2; s >= k; --s)
            nombre[static_cast<std::size_t>(s)] += nombre[static_cast<std::size_t>(s - k)];
    // Two-sided: the tail on V's side of the centre n(n+1)/4, i.e. 4V against n(n+1).
    std::uint64_t queue = 0;
    if (4 * v > n * (n + 1))
        for (std::int64_t s = v; s <= total; ++s)
            queue += nombre[static_cast<std::size_t>(s)];
    else
        for (std::int64_t s = 0; s <= v; ++s)
            queue += nombre[static_cast<std::size_t>(s)];
    // 2 queue / 2^n: exact in a double (2 queue <= 2^50).
    return std::min(1.0, std::ldexp(static_cast<double>(2 * queue), static_cast<int>(-n)));
}

// The test from n non-zero differences, twice the sum of the positive ones' ranks, the ties'
// sum of t^3 - t, whether there are ties and whether there were zeros.
ResultatWilcoxon depuisLesRangs(std::int64_t n, std::int64_t deuxV, Extended liens, bool ex, bool zeros)
{
    ResultatWilcoxon r;
    r.nonNuls = n;
    if (n <= ExacteJusqua && !ex && !zeros) {
        r.methode = MethodeWilcoxon::exacte;
        r.p = pExacte(n, deuxV / 2);
        return r;
    }
    r.methode = MethodeWilcoxon::normale;
    const Extended ne(n);
    const Extended ecart = Extended(deuxV) / Extended(2) - ne * (ne + Extended(1)) / Extended(4);
    const Extended variance =
        ne * (ne + Extended(1)) * (Extended(2) * ne + Extended(1)) / Extended(24) - liens / Extended(48);
    const Extended correction = ecart == Extended(0) ? Extended(0) : ecart.negatif() ? Extended(-0.5) : Extended(0.5);
    const Extended z = (ecart - correction) / RacineEtendue(variance);
    r.p = std::min(1.0, (Extended(2) * QueueNormale(z.absolu())).arrondi());
    return r;
}

} // namespace

ResultatWilcoxon TestWilcoxon(const std::vector<double>& d, std::vector<double>& w)
{
    ResultatWilcoxon r;
    w.clear();
    bool zeros = false;
    for (const double x : d) {
        if (x == 0.0)
            zeros = true;
        else
            w.push_back(x);
    }
    const auto n = static_cast<std::int64_t>(w.size());
    r.nonNuls = n;
    if (n == 0)
        return r;
    // One sort of the signed differences: the negative ones, read backwards, and the positive ones
    // are then two runs of increasing absolute value, merged into the ranks. A tie group from rank
    // a + 1 to b gives each of its members (a + 1 + b) / 2, so twice V and the ties' sum of
    // t^3 - t stay integers.
    std::sort(w.begin(), w.end());
    const auto premierPositif = static_cast<std::size_t>(std::upper_bound(w.begin(), w.end(), 0.0) - w.begin());
    std::size_t neg = premierPositif, pos = premierPositif; // negatives left: w[0 .. neg)
    std::int64_t deuxV = 0, rang = 0;
    Extended liens(0);
    bool ex = false;
    while (neg > 0 || pos < w.size()) {
        const double v = neg == 0 ? w[pos] : pos == w.size() ? -w[neg - 1] : std::min(-w[neg - 1], w[pos]);
        std::int64_t t = 0, positifs = 0;
        while (neg > 0 && -w[neg - 1] == v) {
            --neg;
            ++t;
        }
        while (pos < w.size() && w[pos] == v) {
            ++pos;
            ++positifs;
        }
        t += positifs;
        deuxV += positifs * (2 * rang + 1 + t);
        rang += t;
        if (t > 1) {
            ex = true;
            const Extended te(t);
            liens = liens + (te * te * te - te);
        }
    }
    return depuisLesRangs(n, deuxV, liens, ex, zeros);
}

ResultatWilcoxon TestWilcoxon(const std::vector<double>& d)
{
    std::vector<double> w;
    return TestWilcoxon(d, w);
}

ResultatWilcoxon TestWilcoxonSignes(std::int64_t positifs, std::int64_t negatifs, std::int64_t zeros)
{
    const std::int64_t n = positifs + negatifs;
    if (n == 0)
        return {};
    // One tie group of all n, ranks 1 .. n: each (n + 1) / 2.
    const Extended ne(n);
    return depuisLesRangs(n, positifs * (n + 1), n > 1 ? ne * ne * ne - ne : Extended(0), n > 1, zeros > 0);
}

const char* NomMethode(MethodeWilcoxon m)
{
    switch (m) {
    case MethodeWilcoxon::exacte:
        return "exact";
    case MethodeWilcoxon::normale:
        return "normal";
    case MethodeWilcoxon::aucune:
        break;
    }
    return "none";
}
