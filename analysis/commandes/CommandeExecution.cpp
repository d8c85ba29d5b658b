#include "CommandeExecution.h"

#include "Courbes.h"
#include "EcritureResultats.h"
#include "LectureMatrice.h"
#include "LociConserves.h"
#include "Rarefaction.h"
#include "SortiesDuRun.h"

#include <new>
#include <vector>

namespace {

// Releases the result group on every way out of a run, so that each run starts from zero.
class ResultatsDuRun {
public:
    explicit ResultatsDuRun(DonneesAnalyse& d) : d_(d) { d_.creerResultats(); }
    ~ResultatsDuRun() { d_.libererResultats(); }
    ResultatsDuRun(const ResultatsDuRun&) = delete;
    ResultatsDuRun& operator=(const ResultatsDuRun&) = delete;

private:
    DonneesAnalyse& d_;
};

// The CSV files asked for, each with what writes its text from the data set as read (and from its
// curves, computed once beforehand).
std::vector<SortieCsv> sortiesCsv(const DonneesAnalyse& d, const DemandeCsv& demande, const std::optional<Courbes>& courbes,
                                  const std::optional<DecompteMatrice>& matrice)
{
    std::vector<SortieCsv> csv;
    if (demande.table)
        csv.push_back({"--table", *demande.table, [&courbes](FichierRemplacant& f) { EcrireCsvTable(*courbes, f); }});
    if (demande.courbe)
        csv.push_back({"--curve", *demande.courbe, [&courbes](FichierRemplacant& f) { EcrireCsvCourbe(*courbes, f); }});
    if (demande.loci)
        csv.push_back({"--loci", *demande.loci, [&d](FichierRemplacant& f) { EcrireCsvLoci(d, f); }});
    if (demande.comptes)
        csv.push_back({"--counts", *demande.comptes, [&d](FichierRemplacant& f) { EcrireFichierComptes(d, f); }});
    if (demande.conserves)
        csv.push_back({"--kept", *demande.conserves, [&matrice](FichierRemplacant& f) {
                           const std::string t = TexteCsvConservation(*matrice, TableConservation(*matrice));
                           f.ecrire(t.data(), t.size());
                       }});
    return csv;
}

} // namespace

void LancerRun(DonneesAnalyse& d, const std::vector<SortieCsv>& csv, const std::function<void(const std::string&)>& notice)
{
    if (d.FichierSortie.empty()) {
        EcrireSortiesDuRun({}, csv, {});
        return;
    }
    try {
        ResultatsDuRun resultats(d);
        CalculRarefaction(d);
        CalculPolymorphisme(d);
        EcrireSortiesDuRun(d.FichierSortie, csv, [&] {
            EcritureResultats(d, d.FichierSortie);
            // Only once the whole report is in the file.
            notice(NoticeAnalyseTerminee);
        });
    } catch (const std::bad_alloc&) {
        throw EMemoire("Not enough memory to analyse " + std::to_string(d.NbLoci) + " loci x " +
                       std::to_string(d.NbPop) + " populations");
    }
}

Issue<AnalyseFaite> CommandeExecution(DonneesAnalyse& d, const DemandeCsv& demande, const std::string& populations)
{
    Issue<AnalyseFaite> issue;
    if (d.FichierEntree.empty() || (d.FichierSortie.empty() && demande.vide())) {
        issue.erreur = Refus(GenreErreur::CheminManquant, MessageFichiersManquants);
        return issue;
    }
    std::optional<Courbes> courbes;
    std::optional<DecompteMatrice> matrice;
    const std::vector<SortieCsv> csv = sortiesCsv(d, demande, courbes, matrice);
    if (const std::string refus = RefusDesSorties(d.FichierEntree, populations, d.FichierSortie, csv); !refus.empty()) {
        issue.erreur = Refus(GenreErreur::SortieRefusee, refus);
        return issue;
    }
    try {
        try {
            if (demande.conserves) {
                // The loci kept at every n need the matrix's tallies: read once, the data set made of them.
                matrice = LectureDecompte(d.FichierEntree, populations);
                if (!matrice) {
                    issue.erreur = Refus(GenreErreur::Autre,
                                         "--kept lists the loci a 0/1 matrix keeps at each rarefaction size; " +
                                             TexteAffichable(d.FichierEntree) +
                                             " is a counts file, which has no missing scores: every locus is kept at every size.",
                                         d.FichierEntree);
                    return issue;
                }
                DonneesAnalyse lu;
                DonneesDeMatrice(*matrice, d.RarefactionChoisie, lu);
                d.remplacerEntree(lu);
            } else {
                LectureEntree(d, d.FichierEntree, {d.RarefactionChoisie, populations});
            }
        } catch (const std::bad_alloc&) {
            throw EMemoire("Not enough memory to read the data file " + d.FichierEntree);
        }
        issue.resultats.lu = true;
        issue.notices = d.NoticesLecture; // loci left out of a matrix, ...
        if (demande.table || demande.courbe) {
            try {
                // The table alone needs only the figures at n, not the whole curves.
                courbes = demande.courbe ? CalculCourbes(d) : CalculTable(d);
            } catch (const std::bad_alloc&) {
                throw EMemoire("Not enough memory for the rarefaction curves of " + TexteAffichable(d.FichierEntree));
            }
        }
        try {
            LancerRun(d, csv, [&issue](const std::string& n) { issue.notices.push_back(n); });
        } catch (const std::bad_alloc&) {
            throw EMemoire("Not enough memory to write the CSV files");
        }
    } catch (...) {
        issue.erreur = ErreurDe(std::current_exception(), d.FichierEntree);
    }
    return issue;
}
