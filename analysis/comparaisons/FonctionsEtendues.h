#pragma once
// Elementary functions over Extended, built from its four operations alone, so that their results
// are the same bits with either implementation of the type and on every platform: no C library's
// exp, log or atan, whose last bits differ from one library to the next. Each is within a few
// units of the last place of the extended format over the range the statistics use.

#include "Extended.h"

// The square root of x >= 0: two Newton steps from the correctly rounded double root.
Extended RacineEtendue(Extended x);

// e^x for x in [-11000, 11000] (0 below, an overflow of the double range is the caller's to
// refuse): x = k ln 2 + r with |r| <= ln 2 / 2, ln 2 in two parts, e^r by its Taylor series.
Extended ExponentielleEtendue(Extended x);

// The arc tangent of x, in (-pi/2, pi/2): atan x = pi/2 - atan(1/x) above 1, the argument halved
// four times (atan x = 2 atan(x / (1 + sqrt(1 + x^2)))), then the Taylor series.
Extended ArcTangenteEtendue(Extended x);

// pi, the extended value nearest it.
Extended PiEtendu();
