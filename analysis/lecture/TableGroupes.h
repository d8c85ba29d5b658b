#pragma once
// A group table: the group of each population, for the comparisons of groups of populations.
// CSV or tab-separated text with a header naming a column pop or population (the population's
// name as the data file gives it) and a column group (any case), one row per population; or a
// population table (TablePopulations.h) with a group column beside its population column, one
// row per individual, every individual of a population then in the same group.

#include "Erreurs.h"
#include "Source.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// A refused group table: EDonneesRefusees with the column of the offending cell (0 when the
// fault is not in one cell).
class ETableGroupes : public EDonneesRefusees {
public:
    ETableGroupes(std::string chemin, std::int64_t ligne, std::int64_t colonne, const std::string& message)
        : EDonneesRefusees(std::move(chemin), ligne, message, colonne), colonne_(colonne) {}
    std::int64_t colonne() const { return colonne_; }

private:
    std::int64_t colonne_;
};

struct TableGroupes {
    std::string fichier;                                // as given, for messages
    std::vector<std::string> populations;               // in the table's order, each once
    std::vector<std::string> groupes;                   // [k]: the group of populations[k]
    std::vector<std::int64_t> lignes;                   // [k]: the line that first gave it
    std::int64_t colonnePopulation = 0;                 // from 1
    std::unordered_map<std::string, std::size_t> index; // population -> k
};

// Reads the table at chemin (or from a source), UTF-8 text (names in another encoding read as
// Windows-1252), lines ending with LF or CR LF.
// parIndividu: a population table, whose populations come back on many rows (all with one
// group); otherwise a population given twice is refused. Raises ETableGroupes (file, line,
// column) when it has no pop or no group column, an empty population or group, a population
// twice (or with two groups), or no row; EDonneesRefusees when it cannot be opened.
TableGroupes LectureTableGroupes(SourceOctets& source, bool parIndividu = false);
TableGroupes LectureTableGroupes(const std::string& chemin, bool parIndividu = false);
