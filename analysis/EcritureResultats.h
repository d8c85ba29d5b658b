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
// number of classes. A marker is headed by its number in the file: loci of a 0/1 matrix that were
// left out leave gaps in the Mrk numbers. Numbers are written as FormatNombres.h says.

#include "DonneesAnalyse.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Where the report's bytes go, in pieces of up to 1 MiB.
class PuitsRapport {
public:
    virtual ~PuitsRapport() = default;
    virtual void ecrire(const char* octets, std::size_t taille) = 0;
};

// Writes the report for the results held by d into puits, always from the calling thread and in
// order. A report larger than the threshold below is formatted by a second thread (when
// FilsDisponibles() allows one) while the calling thread writes the previous piece.
void ProduireRapport(const DonneesAnalyse& d, PuitsRapport& puits);

// Reports up to this many bytes are formatted and written on the calling thread alone: starting a
// thread costs more than the overlap saves. Above, the overlap hides at most the formatting or the
// writes, whichever is smaller (1.5 % of a 10^6 x 50 run; bench/RESULTS.md). Tests lower it; 0
// returns to the default.
constexpr std::uint64_t SeuilEcritureParalleleParDefaut = std::uint64_t{4} << 20;
void FixerSeuilEcritureParallele(std::uint64_t octets);

// The report's exact size in bytes, known before it is written.
std::uint64_t TailleRapport(const DonneesAnalyse& d);

// The whole report as text.
std::string TexteRapport(const DonneesAnalyse& d);

// Appends one report to the file at chemin, creating the file when it does not exist. Other runs
// appending to the same file wait for this one, so reports never mix. The file ends up holding
// either one more whole report or exactly what it held before (a file this run created is removed
// again): whatever stops the run part-way, a failed write, lack of memory or anything else.
// Raises EEntreeSortie (with the system's error code) when the file cannot be opened, written or
// closed, or when its file system cannot hold the report (then before writing anything).
void EcritureResultats(const DonneesAnalyse& d, const std::string& chemin);
