/*
 * Computes the curves of a data file, or of tallies already read, and hands back success and
 * failure alike as a value. Both overloads give IssueDe a lambda that fills a data set and passes
 * it to calculer; IssueDe runs it and turns what it raises into fields of the outcome.
 */
#include "CommandeCourbes.h"

#include "Analyse.h"

#include <new>

IssueCourbes IssueDe(const std::string& fichier, const std::function<void(IssueCourbes&)>& travail)
{
    IssueCourbes issue;
    try {
        travail(issue);
        return issue;
    } catch (const EAnnule&) {
        issue.annule = true;
    } catch (const EFichierEntreeEronne&) {
        issue.entreeIntrouvable = true;
        issue.erreur = MessageEntreeIntrouvable;
    } catch (const std::bad_alloc&) {
        issue.erreur = "Not enough memory to read the data file " + TexteAffichable(fichier);
    } catch (const std::exception& e) {
        issue.erreur = e.what();
    }
    // Reached only after a handler: data and curves are dropped together, while notices that
    // calculer had already copied stay.
    issue.donnees.reset();
    issue.courbes.reset();
    return issue;
}

namespace {

void calculer(IssueCourbes& issue, std::shared_ptr<DonneesAnalyse> donnees, const Progression& progression)
{
    issue.notices = donnees->NoticesLecture;
    issue.courbes = std::make_shared<const Courbes>(CalculCourbes(*donnees, progression));
    // Moved last, because the notices and the curves above are still read through this pointer.
    issue.donnees = std::move(donnees);
}

} // namespace

IssueCourbes CommandeCourbes(const std::string& fichier, const OptionsLecture& options, const Progression& progression)
{
    return IssueDe(fichier, [&](IssueCourbes& issue) {
        auto donnees = std::make_shared<DonneesAnalyse>();
        LectureEntree(*donnees, fichier, options);
        calculer(issue, std::move(donnees), progression);
    });
}

IssueCourbes CommandeCourbes(const DecompteMatrice& m, std::int32_t n, const Progression& progression)
{
    return IssueDe(m.fichier, [&](IssueCourbes& issue) {
        auto donnees = std::make_shared<DonneesAnalyse>();
        DonneesDeMatrice(m, n, *donnees);
        calculer(issue, std::move(donnees), progression);
    });
}
