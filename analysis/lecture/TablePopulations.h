#pragma once
// A population table: the population of each individual, kept apart from the score file, as many
// labs keep it (sample id, population, site, coordinates; the layout of dartR's individual
// metadata files, id,pop,lat,lon,...). CSV or tab-separated text with a header: the identifier
// column is the one headed id, ind, individual or sample (any case), else the first; the
// population column the one headed pop or population.

#include "Source.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct TablePopulations {
    std::string fichier;                                // as given, for messages
    std::vector<std::string> identifiants;              // in the table's order
    std::vector<std::string> populations;               // [k]: the population of identifiants[k]
    std::unordered_map<std::string, std::size_t> index; // identifier -> k (as written, and in UTF-8)
    std::string premierWindows1252;                     // where the first name not in UTF-8 is, if any
    std::int64_t ligneMarque = 0;                       // the line of a byte 26 that ended it, if any

    // The row of an identifier; none when the table does not hold it.
    const std::size_t* chercher(std::string_view id) const;
};

// Reads the table at chemin (or from a source): text in UTF-8 (population names in another
// encoding read as Windows-1252), lines ending with LF, CR LF or a bare CR. Raises
// EFichierEntreeEronne when it cannot be opened, EDonneesRefusees when it is UTF-16 or UTF-32
// text, has no population column, an identifier twice with two populations, or an empty
// identifier or population.
TablePopulations LectureTablePopulations(const std::string& chemin);
TablePopulations LectureTablePopulations(SourceOctets& source);

