/*
 * Turns a matrix or a counts file into the rarefaction tables. The entry points differ in where
 * the tallies come from: a file, tallies already made, or a function that makes them. Each builds
 * a data set and ends in remplir, which computes the curves, lays out the tables and shares its
 * objects with the result. The work runs inside Executer, which turns what the engine raises into
 * the outcome's error.
 */
#include "CommandeRarefaction.h"

#include "Chemins.h"
#include "LociConserves.h"

#include <optional>

namespace {

// The curves and tables of a data set just read; m, the matrix's tallies, for the loci kept per n.
// Without the curves, the curve table keeps its columns and no row.
void remplir(IssueRarefaction& issue, std::shared_ptr<DonneesAnalyse> donnees, std::shared_ptr<const DecompteMatrice> m,
             const Progression& progression, bool avecCourbes)
{
    // The notices go in before the computation, because Executer keeps them when the curves then
    // fail or are cancelled.
    issue.notices = donnees->NoticesLecture;
    auto courbes = std::make_shared<const Courbes>(avecCourbes ? CalculCourbes(*donnees, progression)
                                                               : CalculTable(*donnees, progression));
    ResultatRarefaction& r = issue.resultats;
    r.table = TableauTable(*courbes);
    r.courbe = TableauCourbe(avecCourbes ? *courbes : Courbes{});
    r.loci = TableauLoci(*donnees);
    r.conservation = m ? TableauConservation(*m, TableConservation(*m)) : TableauConservation({}, {});
    // These moves empty the local pointers, so they come after the last table that reads through
    // them.
    r.donnees = std::move(donnees);
    r.courbes = std::move(courbes);
    r.matrice = std::move(m);
}

void deMatrice(IssueRarefaction& issue, std::shared_ptr<const DecompteMatrice> m, std::int32_t n, const Progression& progression,
               bool avecCourbes)
{
    auto donnees = std::make_shared<DonneesAnalyse>();
    donnees->FichierEntree = m->fichier;
    DonneesDeMatrice(*m, n, *donnees);
    remplir(issue, std::move(donnees), std::move(m), progression, avecCourbes);
}

} // namespace

IssueRarefaction CommandeRarefaction(const std::string& fichier, std::int32_t n, const Progression& progression,
                                     const std::string& populations, bool avecCourbes)
{
    return Executer<ResultatRarefaction>(fichier, [&](IssueRarefaction& issue) {
        RefuserCheminAvecNul(fichier);
        RefuserCheminAvecNul(populations);
        auto donnees = std::make_shared<DonneesAnalyse>();
        donnees->FichierEntree = fichier;
        donnees->FichierPopulations = populations;
        std::shared_ptr<const DecompteMatrice> m;
        // With a counts file there are no tallies: m stays null, the data set is read directly and
        // the conservation table comes out empty.
        if (std::optional<DecompteMatrice> lue = LectureDecompte(fichier, populations))
            m = std::make_shared<const DecompteMatrice>(std::move(*lue));
        if (m)
            DonneesDeMatrice(*m, n, *donnees);
        else
            LectureEntree(*donnees, fichier, {n, populations});
        remplir(issue, std::move(donnees), std::move(m), progression, avecCourbes);
    });
}

IssueRarefaction CommandeRarefaction(const DecompteMatrice& m, std::int32_t n, const Progression& progression, bool avecCourbes)
{
    return Executer<ResultatRarefaction>(m.fichier,
                                         [&](IssueRarefaction& issue) {
        // The tallies are copied, so the result does not depend on how long the caller keeps m.
        deMatrice(issue, std::make_shared<const DecompteMatrice>(m), n, progression, avecCourbes);
    });
}

IssueRarefaction CommandeRarefaction(const std::function<DecompteMatrice()>& decompte, const std::string& nom, std::int32_t n,
                                     const Progression& progression, bool avecCourbes)
{
    return Executer<ResultatRarefaction>(nom,
                                         [&](IssueRarefaction& issue) {
        // decompte is called in here, not before Executer, so that its exceptions are caught too.
        deMatrice(issue, std::make_shared<const DecompteMatrice>(decompte()), n, progression, avecCourbes);
    });
}
