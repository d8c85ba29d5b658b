#pragma once
// The scored 0/1 band matrix, one row per individual, and the one entry point that reads any
// input file whatever its format.
//
// Formats, told apart by the start of the file (a byte-order mark skipped):
//   counts file       its first value is a whole number: the white-space separated counts of
//                     LectureDonnees.h, every rule of it unchanged (an empty file too)
//   GenAlEx matrix    comma or semicolon separated, its first three cells whole numbers: the
//                     layout of binary (dominant) data in GenAlEx's spreadsheets, saved as CSV:
//                       line 1  number of loci L, of individuals N, of populations P, then the
//                               size of each population (further cells, such as regions, ignored)
//                       line 2  a title, then the population names above their sizes (columns 4 ..)
//                       line 3  two headings (sample, population), then the L locus names
//                       then    N lines: the individual, its population's name, its L scores
//                     Empty cells after the last that a line needs are accepted (spreadsheets pad
//                     lines to the widest one).
//   delimited matrix  anything else whose first line has a comma, a semicolon or a tab (the most
//                     frequent of them separates the cells): a header (identifier, population,
//                     then one name per locus), then one line per individual with as many cells:
//                     its identifier, its population's name and its scores. Individuals of a
//                     population need not follow each other; populations are numbered in order
//                     of first appearance.
// A file that is none of these is refused with what each format's reading found wrong.
//
// Both matrices: UTF-8 text, line ends LF or CR LF, fields quoted as RFC 4180 says (a quoted field
// may hold the separator, a line end, and a quote written twice); spaces around an unquoted cell
// are dropped; lines that hold nothing but separators and blanks are skipped. A score is 1 (band
// present) or 0 (absent); a missing score is written as an empty cell, NA (any case), ?, -, -9 or
// -1 (GenAlEx's code for binary data), in either layout. Messages name the file, the line and the
// column (the cell's number in its line, from 1).
//
// From a matrix: N_j individuals in population j, x_ij of them scored 1 at locus i and N_ij scored
// there. At the rarefaction size n (chosen: the matrix has no header giving it; by default the
// smallest N_j) a locus where some population has N_ij < n cannot be rarefied and is left out of
// every population's figures; a notice says how many and which. The data set then holds the loci
// kept, their numbers in the file (the report's Mrk numbers) and the names.

#include "DonneesAnalyse.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class FormatEntree { Comptes, GenAlEx, MatriceDelimitee };

struct OptionsLecture {
    // The rarefaction size n of a matrix; 0 for the smallest population. With a counts file it must
    // be 0 or the file's own n.
    std::int32_t taille = 0;
};

// The tallies of a matrix, before a rarefaction size is chosen.
struct DecompteMatrice {
    FormatEntree format = FormatEntree::MatriceDelimitee;
    std::string fichier;                              // as given, for messages
    std::vector<std::string> nomsLoci;                // [i - 1]
    std::vector<std::string> nomsPop;                 // [j - 1]
    std::vector<std::int32_t> individus;              // [j - 1]: N_j
    std::vector<std::vector<std::int32_t>> presents;  // [j - 1][i - 1]: x_ij
    std::vector<std::vector<std::int32_t>> manquants; // [j - 1][i - 1]: N_j - N_ij; empty when none in j
    std::int64_t nbManquants = 0;
    std::string premierManquant;                      // "line 5, column 12"

    std::size_t loci() const { return nomsLoci.size(); }
    std::size_t populations() const { return nomsPop.size(); }
    // The smallest N_j (0 without populations).
    std::int32_t plusPetitePopulation() const;
};

// Reads the input file at chemin, in whichever format it is, into the input group of donnees,
// which is replaced only when the whole file was read and accepted. A matrix is taken at the size
// options.taille (see above). Returns the format read.
// Raises what LectureDonnees raises for a counts file (EFichierEntreeEronne when the file cannot
// be opened), EDonneesRefusees for a matrix that cannot be read or analysed, a size refused (below
// 1, above a population, or leaving no locus) or a file in no format, EMemoire when it does not fit.
FormatEntree LectureEntree(DonneesAnalyse& donnees, const std::string& chemin, const OptionsLecture& options = {});
// The same from text in memory; nom stands for the file in messages.
FormatEntree LectureEntreeTexte(DonneesAnalyse& donnees, std::string_view texte, const std::string& nom,
                                const OptionsLecture& options = {});

// The tallies of the matrix at chemin, for a front end that asks for n knowing the N_j; nothing
// for a counts file (not read beyond its first bytes). Raises as LectureEntree.
std::optional<DecompteMatrice> LectureDecompte(const std::string& chemin);
std::optional<DecompteMatrice> LectureDecompteTexte(std::string_view texte, const std::string& nom);

// The input group of a data set from a matrix at size n (0: the smallest population), the loci
// that cannot be rarefied to n left out and named in lu.NoticesLecture.
void DonneesDeMatrice(const DecompteMatrice& m, std::int32_t n, DonneesAnalyse& lu);
