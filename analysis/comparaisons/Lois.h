#pragma once
// The two distributions the comparisons need, computed over Extended by the engine's own code
// (FonctionsEtendues.h), so that a p-value or an interval has the same bits on every platform.

#include "Extended.h"

#include <cstdint>

// P(Z > z) for a standard normal Z: below 2, 1/2 - phi(z) sum z^(2k+1) / (2k+1)!! (every term
// positive; Abramowitz & Stegun 26.2.10); from 2 on, phi(z) over the continued fraction
// z + 1/(z + 2/(z + 3/(z + ...))) (A&S 26.2.14), 300 levels deep (at 2 the fraction cut there is
// within 1e-28). Within 1e-17 (relative) of the exact tail down to 1e-300.
Extended QueueNormale(Extended z);

// P(|T| <= t) for Student's T with nu >= 1 degrees of freedom, t >= 0, by the finite sums of
// A&S 26.7.3 (nu odd) and 26.7.4 (nu even) in theta = atan(t / sqrt(nu)): nu / 2 terms.
Extended CentreStudent(Extended t, std::int64_t nu);

// The x with P(Z <= x) = p, 1/2 < p < 1 - 10^-300, by Newton's steps on QueueNormale.
Extended QuantileNormal(Extended p);

// The t with P(T <= t) = p for Student's T with nu >= 1 degrees of freedom, 1/2 < p < 1 (p near
// 0.975; the expansion below is not meant for far tails). Below 10^4 degrees of freedom, the root
// of CentreStudent(t) = 2p - 1 by the Illinois form of false position, to the last place (a few
// dozen evaluations of nu / 2 terms, once per run); from 10^4 on, the expansion in powers of 1/nu
// around the normal quantile (A&S 26.7.5, four terms).
Extended QuantileStudent(Extended p, std::int64_t nu);
