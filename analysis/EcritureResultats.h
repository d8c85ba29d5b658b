#pragma once
// The results report: a fixed-layout text table appended to the output file, one per run.
//
//   <TAB>    RESULTS OF THE ANALYSIS OF DIVERSITY<CR><CR><LF>
//   <CR><LF>
//     Nb loci=  2  Nb Pop=   1
//   Results per population
//   Rarefaction to:  2
//   <CR><LF>
//    Pop   Eff_Pop  Pb[  2]    PLP5%    PLP1%     Mrk 1  Mrk 2
//     1      4       1.250     0.500    0.500     1.500  1.000
//   <CR><LF>
//
// Lines end with CR LF. The population lines give the sample size, Pb[n], the fractions of
// polymorphic loci at 1.05 and 1.01 (fractions, not percentages) and every marker's expected
// number of classes.

#include "DonneesAnalyse.h"

#include <string>

// Appends one report for the results held by d to the file at chemin, creating the file when it
// does not exist. The file ends up holding either one more whole report or exactly what it held
// before: when a write or the close fails, it is cut back to its former length. Raises EEntreeSortie
// (carrying the system's error code) when the file cannot be opened, written or closed.
void EcritureResultats(const DonneesAnalyse& d, const std::string& chemin);

// The whole report as text, as EcritureResultats appends it.
std::string TexteRapport(const DonneesAnalyse& d);

// Number formats of the report, independent of the locale.
//
// An integer is written in full, right-justified in largeur characters.
void AjouterEntier(std::string& sortie, std::int64_t v, int largeur);
//
// A real is written in fixed point with decimales digits after the point (no point when 0),
// right-justified in largeur characters and never cut, with a minus sign whenever its sign bit is
// set (so -0.4 with 0 decimals is "-0"). It is rounded in two stages: first to nearest, ties to
// even, at its 17th decimal (the value times 10^17, in extended precision, rounded to an integer;
// a value of 16 or more, with D digits before its point, is scaled by 10^(18-D) instead, so it is
// rounded at its 18th significant digit); then that digit string is cut after decimales digits,
// a first dropped digit of 5 or more rounding up. So 0.0625 -> "0.063", and the double nearest
// 0.0375 (just below it) -> "0.038".
void AjouterReel(std::string& sortie, Extended v, int largeur, int decimales);

std::string FormatEntier(std::int64_t v, int largeur);
std::string FormatReel(Extended v, int largeur, int decimales);
