/*
 * Compares the populations of a data set, in pairs or by groups, and saves such comparisons as
 * CSV. The two computing commands fill an Issue inside Executer, making each table from the result
 * just stored beside it, so that both show the same figures. The two writing commands take those
 * results as they are and compute nothing again. Groups given by a file or held in memory both
 * become a Groupes before the test and the private bands use it.
 */
#include "CommandeComparaisons.h"

#include "Chemins.h"
#include "Csv.h"
#include "Fichier.h"
#include "Source.h"
#include "TableauxComparaisons.h"

#include <limits>

namespace {

// The groups of a data frame, written as the group table they stand for and read by the table's
// own reader, so that they are checked, and refused, in the same words as a file's rows.
TableGroupes tableEnMemoire(const SourceGroupes& source)
{
    // Checked first because the loop below reads both vectors with one index.
    if (source.populations.size() != source.groupes.size())
        throw EIntervalle("The groups give " + std::to_string(source.populations.size()) + " populations and " +
                          std::to_string(source.groupes.size()) + " groups: one group is needed for each population");
    // Populations A and B in groups x and y become the header line, then "A,x" and "B,y".
    std::string texte = "population,group\n";
    for (std::size_t k = 0; k < source.populations.size(); ++k) {
        AjouterChampCsv(texte, source.populations[k]);
        texte += ',';
        AjouterChampCsv(texte, source.groupes[k]);
        texte += '\n';
    }
    SourceOctets octets(texte, source.nom);
    return LectureTableGroupes(octets);
}

} // namespace

Issue<ResultatPaires> CommandePaires(const DonneesAnalyse& donnees, const Progression& progression)
{
    return Executer<ResultatPaires>(donnees.FichierEntree, [&](Issue<ResultatPaires>& issue) {
        issue.resultats.lignes = ComparerPaires(donnees, progression);
        issue.resultats.tableau = TableauPaires(issue.resultats.lignes);
    });
}

Issue<ResultatGroupes> CommandeGroupes(const DonneesAnalyse& donnees, const Courbes& table, const SourceGroupes& source,
                                       const OptionsTestGroupes& options, const Progression& progression)
{
    return Executer<ResultatGroupes>(donnees.FichierEntree, [&](Issue<ResultatGroupes>& issue) {
        RefuserCheminAvecNul(source.chemin);
        // The seed is unsigned and the limit signed, hence the cast: 9223372036854775807 passes
        // and the next number is refused.
        if (options.graine > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw EIntervalle("The seed " + std::to_string(options.graine) + " is too large: seeds go from 0 to " +
                              std::to_string(std::numeric_limits<std::int64_t>::max()));
        ResultatGroupes& r = issue.resultats;
        // A path that is not empty wins: the populations and groups held in source are then
        // ignored.
        r.groupes = !source.chemin.empty() ? LectureGroupes(source.chemin, donnees, source.tableDesPopulations)
                                           : GroupesDesPopulations(tableEnMemoire(source), donnees);
        // Needs r.groupes filled above, as does the private bands' computation after it.
        r.test = TesterGroupes(table, r.groupes, options);
        issue.notices = r.test.notices;
        r.prives = CalculPriveesGroupes(donnees, r.groupes, progression);
        r.tableauTest = TableauTestGroupes(r.test);
        r.tableauCourbe = TableauCourbeGroupes(r.prives);
    });
}

Issue<Ecrit> CommandeEcriturePaires(const ResultatPaires& paires, const std::string& nom, const std::string& chemin,
                                    const FichiersDuRun& fichiers)
{
    return EcritureSortie(nom, chemin, fichiers, [&paires](FichierRemplacant& f) { EcrireCsvPaires(paires.lignes, f); });
}

Issue<Ecrit> CommandeEcritureGroupes(const ResultatGroupes& groupes, CsvGroupes quoi, const std::string& nom,
                                     const std::string& chemin, const FichiersDuRun& fichiers)
{
    // quoi is copied, while groupes is held by reference and so must last until EcritureSortie
    // returns.
    return EcritureSortie(nom, chemin, fichiers, [&groupes, quoi](FichierRemplacant& f) {
        if (quoi == CsvGroupes::Test)
            EcrireCsvTestGroupes(groupes.test, f);
        else
            EcrireCsvCourbeGroupes(groupes.prives, f);
    });
}
