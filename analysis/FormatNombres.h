#pragma once
// How the report writes numbers: fixed widths, a point as the decimal separator whatever the
// locale, never cut.

#include "Extended.h"

#include <cstdint>
#include <string>

// An integer in full, right-justified in largeur characters.
void AjouterEntier(std::string& sortie, std::int64_t v, int largeur);

// A real in fixed point with decimales digits after the point (no point when 0), right-justified
// in largeur characters and never cut, with a minus sign whenever its sign bit is set (so -0.4
// with 0 decimals is "-0"). It is rounded in two stages: first to nearest, ties to even, at its
// 17th decimal (the value times 10^17, in extended precision, rounded to an integer; a value of 16
// or more, with D digits before its point, is scaled by 10^(18-D) instead, so it is rounded at its
// 18th significant digit); then that digit string is cut after decimales digits, a first dropped
// digit of 5 or more rounding up. So 0.0625 -> "0.063", and the double nearest 0.0375 (just below
// it) -> "0.038".
// Most values lie far from a rounding boundary of the digits kept: their text is then found by
// one scaling and one rounding, with the same result (the bound is worked out in the .cpp).
void AjouterReel(std::string& sortie, Extended v, int largeur, int decimales);
// The same text, always through both stages in full.
void AjouterReelEnDeuxEtapes(std::string& sortie, Extended v, int largeur, int decimales);

std::string FormatEntier(std::int64_t v, int largeur);
std::string FormatReel(Extended v, int largeur, int decimales);
