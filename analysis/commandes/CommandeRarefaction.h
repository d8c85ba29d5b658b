#pragma once
// The rarefaction command of the R and Python packages: from a data file, or from the tallies of
// scores in memory, every table the CLI writes as CSV, with its notices. The packages only convert
// what it returns.

#include "Courbes.h"
#include "DecompteScores.h"
#include "Issue.h"
#include "LectureMatrice.h"
#include "Tableaux.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct ResultatRarefaction {
    std::shared_ptr<DonneesAnalyse> donnees; // the data set, which the report's run writes its results into
    Tableau table, courbe, loci, conservation; // conservation: a matrix's loci kept per n (empty for counts)
    // What the summary and the comparisons start from (CommandeResume.h, CommandeComparaisons.h):
    // the curves (or the table alone) at n, and a matrix's tallies of every locus (none for counts).
    std::shared_ptr<const Courbes> courbes;
    std::shared_ptr<const DecompteMatrice> matrice;
};
using IssueRarefaction = Issue<ResultatRarefaction>;

// n: the rarefaction size of a matrix, 0 for the smallest population (with a counts file, 0 or the
// file's own); populations: the path of a population table for a matrix (empty for none), as
// raremark-cli --populations reads it. Never raises. avecCourbes false leaves the curve table
// without rows: the table at n is then CalculTable's, the same figures bit for bit at a fraction
// of the cost of the whole curves.
IssueRarefaction CommandeRarefaction(const std::string& fichier, std::int32_t n, const Progression& progression = {},
                                     const std::string& populations = {}, bool avecCourbes = true);
IssueRarefaction CommandeRarefaction(const DecompteMatrice& m, std::int32_t n, const Progression& progression = {},
                                     bool avecCourbes = true);
// The same from the tallies that decompte makes (of scores in memory: DecompteScores.h), its
// failures reported as the command's; nom stands for the data in messages.
IssueRarefaction CommandeRarefaction(const std::function<DecompteMatrice()>& decompte, const std::string& nom, std::int32_t n,
                                     const Progression& progression = {}, bool avecCourbes = true);

// The same from scores in memory, read as s describes them (DecompteScores.h): the packages hand
// over their arrays, of any element type the reader takes, without reading them themselves.
template <typename T>
IssueRarefaction CommandeRarefaction(const T* scores, const ScoresEnMemoire& s, std::int32_t n, const Progression& progression = {},
                                     bool avecCourbes = true)
{
    return CommandeRarefaction([&] { return DecompteDeScores(scores, s); }, s.nom, n, progression, avecCourbes);
}
