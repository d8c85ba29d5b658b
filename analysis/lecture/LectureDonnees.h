#pragma once
// Reader of the input data file.
//
// The file is a sequence of white-space separated numbers in three groups, each followed by a skip
// of the rest of its last line (so a trailing label or comment there is ignored):
//   header        NbLoci NbPop Rarefaction           (integers)
//   sample sizes  EffPop[1] .. EffPop[NbPop]          (reals: 12, +12, 12., 12.5, 1.25e1)
//   counts        Effectifs[i][1] .. Effectifs[i][NbPop], once per locus i = 1..NbLoci (integers)
// White space is every byte 0..32; a byte 26 ends the file. The decimal separator is the point,
// whatever the locale.
//
// Whenever there is something to compute (NbLoci >= 1 and NbPop >= 1) the values must make sense:
// 1 <= Rarefaction <= every EffPop[j], and 0 <= Effectifs[i][j] <= EffPop[j].

#include "DonneesAnalyse.h"

#include <cstdint>
#include <string>
#include <string_view>

// Reads the file at chemin into the input group of donnees. The input group is replaced only when
// the whole file was read and accepted; on any error it is left as it was.
// Raises EFichierEntreeEronne when the file cannot be opened, EEntreeSortie for a read failure or a
// value that is not a number of the expected kind (code 106), EDonneesRefusees for a file that ends
// early or a value refused by the checks above, EIntervalle for impossible dimensions and
// EVirguleFlottante for a sample size beyond the double range.
void LectureDonnees(DonneesAnalyse& donnees, const std::string& chemin);

// The same from text already in memory; nom stands for the file in messages.
void LectureDonneesTexte(DonneesAnalyse& donnees, std::string_view texte, const std::string& nom);

// The same from a byte source, whose window may hold the first bytes already (read to tell the
// file's format: a pipe cannot be read twice).
class SourceOctets;
void LectureDonneesSource(DonneesAnalyse& donnees, SourceOctets& source);
// The same on one thread, for a file that may be in another format whose first lines look the
// same: returns the line of the first number after the last group of counts (0 when only blanks
// and words follow), where a counts file ends and a file of another format goes on.
std::int64_t LectureDonneesSourceReste(DonneesAnalyse& donnees, SourceOctets& source);

// For tests: the smallest part of a counts file's counts read by a thread of its own (8 MiB
// unless set), so that small files take the parallel reading too.
void FixerPartMinimaleLecture(std::uint64_t octets);
