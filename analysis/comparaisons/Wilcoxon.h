#pragma once
// Wilcoxon's signed-rank test of paired differences (Wilcoxon 1945), two-sided, as it is usually
// defined: zero differences are dropped; the others ranked by absolute value, tied values (equal
// doubles) taking the mean of their ranks; V = the sum of the ranks of the positive ones.
//   exact   fewer than 50 non-zero differences, no ties and no zeros: p = min(1, 2 P(S <= V)) when
//           V <= n(n+1)/4, else min(1, 2 P(S >= V)), S the sum of a random subset of 1 .. n
//           (every subset equally likely), counted exactly;
//   normal  otherwise: z = (V - n(n+1)/4 - c) / sigma, c = 0.5 sign(V - n(n+1)/4) (continuity),
//           sigma^2 = n(n+1)(2n+1)/24 - sum over tie groups of (t^3 - t)/48, p = 2 P(Z > |z|);
//   none    every difference zero: p = 1.
// These are the choices of R's wilcox.test(x, y, paired = TRUE) (which gives NaN for the last).

#include <cstdint>
#include <vector>

enum class MethodeWilcoxon { aucune, exacte, normale };

struct ResultatWilcoxon {
    double p = 1;
    std::int64_t nonNuls = 0; // n, the non-zero differences
    MethodeWilcoxon methode = MethodeWilcoxon::aucune;
};

// The test of the differences d: one sort of the non-zero ones. travail is working space (its
// content is replaced), so that a caller testing many pairs allocates once.
ResultatWilcoxon TestWilcoxon(const std::vector<double>& d, std::vector<double>& travail);
ResultatWilcoxon TestWilcoxon(const std::vector<double>& d);

// The same for differences that are all -1, 0 or 1 (two populations' indicators at a locus):
// positifs of 1, negatifs of -1, zeros of 0, with no sort. The same result as TestWilcoxon on
// those values.
ResultatWilcoxon TestWilcoxonSignes(std::int64_t positifs, std::int64_t negatifs, std::int64_t zeros);

// "exact", "normal" or "none", as the CSV files write the method.
const char* NomMethode(MethodeWilcoxon m);
