#pragma once
// The tallies of a 0/1 matrix already in memory (an R matrix, a NumPy array), the same as those of
// the same scores read from a file: the R and Python packages take data this way without a file.

#include "LectureMatrice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

// Where the scores are: individual k's score at locus i is scores[k * pasIndividu + i * pasLocus],
// so that a column-major (R) and a row-major (NumPy) matrix are read in place, in their own order.
struct ScoresEnMemoire {
    std::size_t individus = 0, loci = 0;
    std::ptrdiff_t pasIndividu = 1, pasLocus = 1;
    std::vector<std::int32_t> population; // [k]: individual k's population, 0-based
    std::vector<std::string> nomsPop;     // [j]
    std::vector<std::string> nomsLoci;    // [i]
    std::string nom;                      // what messages call the matrix
    std::vector<std::string> notices;     // what the front end has to tell the user of its data
    // An R integer matrix holds NA as the smallest int; elsewhere that number is no missing code.
    bool naEntierR = false;
};

namespace detail {
[[noreturn]] void ScoreRefuse(const ScoresEnMemoire& s, std::size_t k, std::size_t i, double valeur);
void VerifierScores(const ScoresEnMemoire& s);
void CompleterDecompte(const ScoresEnMemoire& s, DecompteMatrice& m);
} // namespace detail

namespace detail {
// The missing codes of the files, -1 and -9, and NaN; in R's integers, naEntier (NA_integer_).
// An unsigned type or bool has no room for a missing code: its every value, 0 first, is a score.
template <typename T>
bool manquant(T v, T naEntier)
{
    if constexpr (std::is_floating_point_v<T>)
        return std::isnan(v) || v == -1 || v == -9;
    else if constexpr (std::is_unsigned_v<T>)
        return false;
    else
        return v == -1 || v == -9 || v == naEntier;
}

// R's NA_integer_ where s is an R integer matrix; else -1, a code already missing.
template <typename T>
T naEntier(const ScoresEnMemoire& s)
{
    if constexpr (std::is_signed_v<T> && std::is_integral_v<T>)
        return s.naEntierR ? std::numeric_limits<T>::min() : T(-1);
    else
        return T(0);
}
} // namespace detail

// Tallies the scores described by s. Raises EDonneesRefusees for a score other than 0, 1 or missing
// (naming the row and column, from 1), a population number out of range or without individual,
// sizes that disagree, or no individual or no locus at all.
// Each run of scores that lies contiguous in memory (a row in NumPy's order, a column in R's) is
// counted by one branch-free loop, and looked at again only when it holds a missing score or a
// refused one: the tally then costs about what the file reader's does.
template <typename T>
DecompteMatrice DecompteDeScores(const T* scores, const ScoresEnMemoire& s)
{
    detail::VerifierScores(s);
    const T na = detail::naEntier<T>(s);
    DecompteMatrice m;
    const std::size_t P = s.nomsPop.size();
    m.presents.assign(P, std::vector<std::int32_t>(s.loci, 0));
    std::vector<std::vector<std::int32_t>> manquants(P, std::vector<std::int32_t>(s.loci, 0));
    const auto valeur = [&](std::size_t k, std::size_t i) {
        return scores[static_cast<std::ptrdiff_t>(k) * s.pasIndividu + static_cast<std::ptrdiff_t>(i) * s.pasLocus];
    };
    // A run that held a missing or a refused score: the first missing one is named, a refused one raised.
    const auto examiner = [&](std::size_t k0, std::size_t k1, std::size_t i0, std::size_t i1) {
        for (std::size_t k = k0; k < k1; ++k)
            for (std::size_t i = i0; i < i1; ++i) {
                const T v = valeur(k, i);
                if (detail::manquant(v, na)) {
                    if (m.premierManquant.empty())
                        m.premierManquant = "row " + std::to_string(k + 1) + ", column " + std::to_string(i + 1);
                } else if (v != 0 && v != 1) {
                    detail::ScoreRefuse(s, k, i, static_cast<double>(v));
                }
            }
    };
    if (s.pasIndividu == 1) {
        // Column-major: a locus at a time, into one counter per population.
        std::vector<std::int32_t> presents(P), manque(P);
        for (std::size_t i = 0; i < s.loci; ++i) {
            const T* colonne = scores + static_cast<std::ptrdiff_t>(i) * s.pasLocus;
            std::fill(presents.begin(), presents.end(), 0);
            std::fill(manque.begin(), manque.end(), 0);
            std::int32_t autres = 0;
            for (std::size_t k = 0; k < s.individus; ++k) {
                const T v = colonne[k];
                const auto j = static_cast<std::size_t>(s.population[k]);
                const bool manq = detail::manquant(v, na);
                presents[j] += v == 1;
                manque[j] += manq;
                autres += !manq && v != 0 && v != 1;
            }
            std::int64_t nb = 0;
            for (std::size_t j = 0; j < P; ++j) {
                m.presents[j][i] = presents[j];
                manquants[j][i] = manque[j];
                nb += manque[j];
            }
            if (autres > 0 || (nb > 0 && m.premierManquant.empty()))
                examiner(0, s.individus, i, i + 1);
            m.nbManquants += nb;
        }
    } else {
        // Row-major (or any other order): an individual at a time, into its population's row.
        for (std::size_t k = 0; k < s.individus; ++k) {
            const auto j = static_cast<std::size_t>(s.population[k]);
            std::int32_t* presents = m.presents[j].data();
            std::int32_t* manque = manquants[j].data();
            const T* ligne = scores + static_cast<std::ptrdiff_t>(k) * s.pasIndividu;
            std::int64_t nb = 0, autres = 0;
            for (std::size_t i = 0; i < s.loci; ++i) {
                const T v = ligne[static_cast<std::ptrdiff_t>(i) * s.pasLocus];
                const bool manq = detail::manquant(v, na);
                presents[i] += v == 1;
                manque[i] += manq;
                nb += manq;
                autres += !manq && v != 0 && v != 1;
            }
            if (autres > 0 || (nb > 0 && m.premierManquant.empty()))
                examiner(k, k + 1, 0, s.loci);
            m.nbManquants += nb;
        }
    }
    m.manquants = std::move(manquants);
    detail::CompleterDecompte(s, m);
    return m;
}
