#pragma once
// Writing the results a front end already holds: a CSV table saved from the results window, the
// report of a data set that R or Python analysed. Each is refused, in the words raremark-cli uses,
// where it would replace the data file, the population table or the report (SortiesDuRun.h).

#include "CommandeCourbes.h"
#include "DonneesAnalyse.h"
#include "Issue.h"

#include <functional>
#include <string>
#include <utility>

// The files that results came from and the report they go to: what their outputs may not replace
// (an empty path: none).
struct FichiersDuRun {
    FichiersDuRun(std::string e = {}, std::string p = {}, std::string r = {}, std::string g = {})
        : entree(std::move(e)), populations(std::move(p)), rapport(std::move(r)), groupes(std::move(g)) {}
    std::string entree, populations, rapport, groupes; // groupes: the groups table read, if any
};

// The CSV files of results already computed, as raremark-cli --table, --curve and --loci write them.
enum class TableCsv { Table, Courbe, Loci };

struct Ecrit {};

// Writes the table quoi of resultats to chemin, whole or not at all. nom: how the refusal names the
// table ("The CSV file "t.csv" (table) is the population table; choose another file.").
Issue<Ecrit> CommandeEcritureCsv(TableCsv quoi, const std::string& nom, const ResultatCourbes& resultats,
                                 const std::string& chemin, const FichiersDuRun& fichiers);

// Appends the report of donnees (a data set that CommandeRarefaction returned) to chemin, whole or
// not at all, as raremark-cli INPUT OUTPUT does; refused when chemin is donnees' data file or
// population table.
// Writes one file of results already computed (ecrire fills it; nature: "CSV file", "Markdown
// file", ...), whole or not at all, after the same refusals. For the commands that save a table.
Issue<Ecrit> EcritureSortie(const std::string& nom, const std::string& chemin, const FichiersDuRun& fichiers,
                            const std::function<void(FichierRemplacant&)>& ecrire, const std::string& nature = "CSV file");

Issue<Ecrit> CommandeEcritureRapport(DonneesAnalyse& donnees, const std::string& chemin);
