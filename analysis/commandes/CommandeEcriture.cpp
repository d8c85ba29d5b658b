/*
 * Saves results already held, either one table through EcritureSortie or a whole report through
 * LancerRun. Both paths ask RefusDesSorties about the output before writing, and return a refusal
 * in the Issue with the kind SortieRefusee. The table commands supply only a function that fills
 * the file.
 */
#include "CommandeEcriture.h"

#include "Chemins.h"
#include "CommandeExecution.h"
#include "SortiesDuRun.h"

#include <new>

Issue<Ecrit> EcritureSortie(const std::string& nom, const std::string& chemin, const FichiersDuRun& fichiers,
                            const std::function<void(FichierRemplacant&)>& ecrire, const std::string& nature)
{
    // A list of one, since the refusals and the writing both take the list of outputs a full run
    // would have.
    const std::vector<SortieCsv> csv{{nom, chemin, ecrire, nature}};
    if (const std::string refus = RefusDesSorties(fichiers.entree, fichiers.populations, fichiers.rapport, csv, fichiers.groupes);
        !refus.empty())
        return {{}, {}, Refus(GenreErreur::SortieRefusee, refus, chemin)};
    return Executer<Ecrit>(fichiers.entree, [&](Issue<Ecrit>&) {
        try {
            // No report path and no report writer: only the CSV list is written.
            EcrireSortiesDuRun({}, csv, {});
        } catch (const std::bad_alloc&) {
            throw EMemoire("Not enough memory to write the " + nature + " " + TexteAffichable(chemin));
        }
    });
}

Issue<Ecrit> CommandeEcritureCsv(TableCsv quoi, const std::string& nom, const ResultatCourbes& resultats,
                                 const std::string& chemin, const FichiersDuRun& fichiers)
{
    return EcritureSortie(nom, chemin, fichiers, [quoi, &resultats](FichierRemplacant& f) {
        switch (quoi) {
        case TableCsv::Table: EcrireCsvTable(*resultats.courbes, f); break;
        case TableCsv::Courbe: EcrireCsvCourbe(*resultats.courbes, f); break;
        case TableCsv::Loci: EcrireCsvLoci(*resultats.donnees, f); break;
        }
    });
}

Issue<Ecrit> CommandeEcritureRapport(DonneesAnalyse& donnees, const std::string& chemin)
{
    return Executer<Ecrit>(donnees.FichierEntree, [&](Issue<Ecrit>& issue) {
        RefuserCheminAvecNul(chemin);
        if (const std::string refus = RefusDesSorties(donnees.FichierEntree, donnees.FichierPopulations, chemin, {});
            !refus.empty()) {
            // Stored rather than thrown, so that the error keeps its kind and path.
            issue.erreur = Refus(GenreErreur::SortieRefusee, refus, chemin);
            return;
        }
        // Set only once the path is accepted, because LancerRun reads the report's path from the
        // data set; it stays set afterwards.
        donnees.FichierSortie = chemin;
        try {
            LancerRun(donnees, {}, [&issue](const std::string& notice) { issue.notices.push_back(notice); });
        } catch (const std::bad_alloc&) {
            throw EMemoire("Not enough memory to write the report to " + TexteAffichable(chemin));
        }
    });
}
