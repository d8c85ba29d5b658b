#pragma once
// The one entry point that reads any input file whatever its format, told by its content (a
// byte-order mark skipped):
//   counts file       its first value is a whole number: the white-space separated counts of
//                     LectureDonnees.h, every rule of it unchanged (an empty file too)
//   FSTAT file        first line "npop nloc 2 1", then a locus name alone on line 2 (LectureFstat.cpp);
//                     when that name is a number the file may also be a counts file: it is read
//                     both ways, and refused, naming both readings, when both fit
//   DArT report       comma separated, its first cell * or CloneID (LectureDArT.cpp)
//   GenAlEx matrix    comma, semicolon or tab separated, its first three cells numbers
//                     (LectureGenAlEx.cpp)
//   delimited matrix  anything else whose first line has a comma, a semicolon or a tab (the most
//   or R table        frequent of them separates the cells; two as frequent are refused): label
//                     columns, then one column per locus, one line per individual
//                     (LectureDelimitee.cpp, LectureTableR.cpp); an R table when its first
//                     heading is empty (R's row names)
// A file that is none of these is refused with one line per format saying what its reading found
// first. A file in UTF-16 or UTF-32 is refused, saying so. A byte 26 ends a matrix wherever it
// stands, and a notice says at which line.
//
// Every matrix: text in UTF-8 (names in another encoding read as Windows-1252, with a notice),
// line ends LF, CR LF or CR, fields quoted as RFC 4180 says; a score is 1 (band present) or 0
// (absent); a missing score is an empty cell, NA (any case), ?, -, -9 or -1 (FSTAT and DArT have
// their own codes). Messages name the file, the line and the column.
//
// A population table (TablePopulations.h) given with a matrix assigns the populations by
// identifier, in place of a population column.

#include "Decompte.h"
#include "DonneesAnalyse.h"
#include "Source.h"
#include "TablePopulations.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct OptionsLecture {
    OptionsLecture(std::int32_t n = 0, std::string table = {}) : rarefaction(n), populations(std::move(table)) {}

    // The rarefaction size n of a matrix; 0 for the smallest population. With a counts file it must
    // be 0 or the file's own n.
    std::int32_t rarefaction;
    // The population table's path; empty for none. Refused with a counts file.
    std::string populations;
};

// Reads the input file at chemin, in whichever format it is, into the input group of donnees,
// which is replaced only when the whole file was read and accepted. A matrix is taken at the size
// options.rarefaction (see above). Returns the format read.
// Raises what LectureDonnees raises for a counts file (EFichierEntreeEronne when the file cannot
// be opened), EDonneesRefusees for a matrix that cannot be read or analysed, a size refused (below
// 1, above a population, or leaving no locus) or a file in no format, EMemoire when it does not fit.
FormatEntree LectureEntree(DonneesAnalyse& donnees, const std::string& chemin, const OptionsLecture& options = {});
// The same from any byte source, with the population table already read (or none).
FormatEntree LectureEntreeSource(DonneesAnalyse& donnees, SourceOctets& source, std::int32_t rarefaction,
                                 const TablePopulations* table);

// The format of the input, told from its first bytes (read into the source's window, from which
// a reading then goes on); for a file that may be FSTAT or counts, by reading it both ways (the
// source is then set back to its start when it can be). Raises EDonneesRefusees for an input in
// no format, or in both of those.
FormatEntree FormatDeSource(SourceOctets& source);

// The tallies of the matrix at chemin, for a front end that asks for n knowing the N_j; nothing
// for a counts file (not read beyond its first bytes). Raises as LectureEntree.
std::optional<DecompteMatrice> LectureDecompte(const std::string& chemin, const std::string& populations = {});
std::optional<DecompteMatrice> LectureDecompteSource(SourceOctets& source, const TablePopulations* table);
