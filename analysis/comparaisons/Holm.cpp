/*
 * Adjusts p-values by sorting their indices rather than the values, so each result can be written
 * back at its original position.
 */
#include "Holm.h"

#include "Extended.h"

#include <algorithm>
#include <numeric>

std::vector<double> AjustementHolm(const std::vector<double>& p)
{
    const std::size_t m = p.size();
    std::vector<std::size_t> ordre(m);
    std::iota(ordre.begin(), ordre.end(), std::size_t{0});
    std::stable_sort(ordre.begin(), ordre.end(), [&p](std::size_t a, std::size_t b) { return p[a] < p[b]; });
    std::vector<double> ajuste(m);
    double maximum = 0;
    // For p = {0.04, 0.01, 0.03} the products are 0.03, 0.06, 0.04; the running maximum lifts the
    // last, giving {0.06, 0.03, 0.06}.
    for (std::size_t k = 0; k < m; ++k) {
        const double v = (Extended(static_cast<std::int64_t>(m - k)) * Extended(p[ordre[k]])).arrondi();
        maximum = std::max(maximum, v);
        ajuste[ordre[k]] = std::min(1.0, maximum);
    }
    return ajuste;
}
