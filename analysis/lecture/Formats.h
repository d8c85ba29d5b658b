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

// The label columns of a delimited matrix or an R table (LectureTableR.cpp), told from the whole
// file: what the rows hold in the columns where labels may stand, the first EtiquettesMax + 1.
inline constexpr std::size_t EtiquettesMax = 32;
struct ContenuColonne {
    bool zero = false;  // a cell 0
    bool un = false;    // a cell 1
    bool autre = false; // a cell that is neither a score nor a missing-score code
    std::int64_t ligneAutre = 0; // the first such, for messages
    std::string valeurAutre;
    // Notes a cell of the column; whether that changed what the column held.
    bool noter(std::string_view v, std::int64_t ligne);
    // A locus: nothing but scores and missing codes, or 0 and 1 beside other values (a locus with
    // a faulty score, refused there, rather than a label column).
    bool locus() const { return !autre || (zero && un); }
};
struct Etiquettes {
    std::size_t nombre = 0;      // columns 1 .. nombre are labels, the loci follow
    std::size_t identifiant = 0; // its column, 0 when none
    std::size_t population = 0;  // its column, 0 when none
};
// The label columns: those before the first column, after any headed as a label, whose cells are
// all scores (contenus, by column of the rows, over the whole file). entete holds R's empty heading
// first when the header lacks it. Raises EDonneesRefusees for a first column of nothing but
// scores (no identifier).
Etiquettes ColonnesEtiquettes(const std::vector<std::string>& entete, const std::vector<ContenuColonne>& contenus,
                              const LecteurEnregistrements& lecteur);
// Refuses a matrix without a population column (and no population table), naming the column
// that a reading of it would take for the population.
[[noreturn]] void RefuserSansPopulation(const std::vector<std::string>& entete, const Etiquettes& e,
                                        const LecteurEnregistrements& lecteur);
// Whether the first line of texte (the start of an input) has one cell fewer than the next: R's
// write.table with row names writes a header one cell short, two cells for one locus.
bool EnTeteCourtDUneCellule(std::string_view texte, char separateur, char finLigne);
// A heading that names the identifier column: id, ind, individual or sample (any case).
bool TitreIdentifiant(const std::string& h);
// A heading that names the population column: pop, population or group (any case).
bool TitrePopulation(const std::string& h);
// "population column 2 "where", identifier column 1 "id"", as the notice on the reading says.
std::string TexteEtiquettes(const std::vector<std::string>& entete, const Etiquettes& e, bool parTable);

// The population of an individual given by the table; refused, naming it, when the table does
// not hold it.
std::string_view PopulationParTable(const TablePopulations& table, std::vector<bool>& utilisees, std::string_view id,
                                    std::int64_t colonne, const LecteurEnregistrements& lecteur);
// The notice on the table's rows that matched no individual (none when all did).
void NoticeTable(const TablePopulations& table, const std::vector<bool>& utilisees, DecompteMatrice& m);
