#pragma once
// The readers of the matrix formats, one file each, all yielding the same tallies with names
// (Decompte.h). The dispatcher (LectureMatrice.cpp) tells the format and calls one of them.

#include "Decompte.h"
#include "Enregistrements.h"
#include "Source.h"
#include "TablePopulations.h"

#include <string>
#include <vector>

// What the dispatcher found at the start of the input.
struct Detection {
    FormatEntree format = FormatEntree::Comptes;
    char separateur = ',';
    char finLigne = '\n'; // '\r' for a file whose lines end with a bare CR
};

// table: the population table given with the matrix, or none. Each raises EDonneesRefusees with
// the line and column of what it refuses.
DecompteMatrice LectureDelimitee(SourceOctets& source, const Detection& d, const TablePopulations* table);
DecompteMatrice LectureGenAlEx(SourceOctets& source, const Detection& d, const TablePopulations* table);
DecompteMatrice LectureDArT(SourceOctets& source, const Detection& d, const TablePopulations* table);
DecompteMatrice LectureFstat(SourceOctets& source, const Detection& d, const TablePopulations* table);

// The label columns of a delimited matrix or an R table (LectureTableR.cpp): those before the
// first locus column.
struct Etiquettes {
    std::size_t nombre = 0;      // columns 1 .. nombre are labels, the loci follow
    std::size_t identifiant = 0; // its column, 0 when none
    std::size_t population = 0;  // its column, 0 when none
    bool parContenu = false;     // the first locus column was told by the first row's cells
};
// From the header's cells and the first individual's; loci start at the first column after
// debutMin that the content allows. Refuses a file with no identifier, through the reader.
Etiquettes ColonnesEtiquettes(const std::vector<std::string>& entete, const std::vector<std::string>& premiere,
                              std::size_t debutMin, const LecteurEnregistrements& lecteur);
// Refuses a matrix without a population column (and no population table), naming the column
// that the reading of a matrix used to take for the population.
[[noreturn]] void RefuserSansPopulation(const std::vector<std::string>& entete, const Etiquettes& e,
                                        const LecteurEnregistrements& lecteur);

// The population of an individual given by the table; refused, naming it, when the table does
// not hold it.
std::string_view PopulationParTable(const TablePopulations& table, std::vector<bool>& utilisees, std::string_view id,
                                    std::int64_t colonne, const LecteurEnregistrements& lecteur);
// The notice on the table's rows that matched no individual (none when all did).
void NoticeTable(const TablePopulations& table, const std::vector<bool>& utilisees, DecompteMatrice& m);
