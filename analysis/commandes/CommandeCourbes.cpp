/*
 * Obtains a data set, from a file or from tallies already read, and computes its curves in one
 * shared last step, calculer. The results hold shared pointers, so they stay valid after the
 * command returns.
 */
#include "CommandeCourbes.h"

namespace {

void calculer(IssueCourbes& issue, std::shared_ptr<DonneesAnalyse> donnees, const Progression& progression)
{
    issue.notices = donnees->NoticesLecture;
    issue.resultats.courbes = std::make_shared<const Courbes>(CalculCourbes(*donnees, progression));
    // Moved last, because the notices and the curves are read through this pointer.
    issue.resultats.donnees = std::move(donnees);
}

} // namespace

IssueCourbes CommandeCourbes(const std::string& fichier, const OptionsLecture& options, const Progression& progression)
{
    return Executer<ResultatCourbes>(fichier, [&](IssueCourbes& issue) {
        auto donnees = std::make_shared<DonneesAnalyse>();
        donnees->FichierEntree = fichier;
        donnees->FichierPopulations = options.populations;
        LectureEntree(*donnees, fichier, options);
        calculer(issue, std::move(donnees), progression);
    });
}

IssueCourbes CommandeCourbes(std::shared_ptr<const DecompteMatrice> m, std::int32_t n, const Progression& progression)
{
    // m must not be null: its file name is read before Executer is entered.
    return Executer<ResultatCourbes>(m->fichier, [&](IssueCourbes& issue) {
        auto donnees = std::make_shared<DonneesAnalyse>();
        donnees->FichierEntree = m->fichier;
        DonneesDeMatrice(*m, n, *donnees);
        calculer(issue, std::move(donnees), progression);
        issue.resultats.matrice = std::move(m);
    });
}
