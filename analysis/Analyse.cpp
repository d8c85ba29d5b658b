#include "Analyse.h"

#include "Courbes.h"
#include "EcritureResultats.h"
#include "Fichier.h"
#include "LectureDonnees.h"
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

} // namespace

namespace {

// The CSV files asked for, each with what writes its text from the data set as read (and from its
// curves, computed once beforehand by the caller).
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

// A run: the results computed, then the CSV files and the report (when FichierSortie is set)
// written together; the results released on every way out.
void lancer(DonneesAnalyse& d, ServicesAnalyse& services, const std::vector<SortieCsv>& csv)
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
            services.ajouterNotice(NoticeAnalyseTerminee);
        });
    } catch (const std::bad_alloc&) {
        throw EMemoire("Not enough memory to analyse " + std::to_string(d.NbLoci) + " loci x " +
                       std::to_string(d.NbPop) + " populations");
    }
}

} // namespace

void LancerAnalyse(DonneesAnalyse& d, ServicesAnalyse& services) { lancer(d, services, {}); }

bool CommandeAnalyse(DonneesAnalyse& d, ServicesAnalyse& services, const DemandeCsv& demande, const std::string& populations)
{
    if (d.FichierEntree.empty() || (d.FichierSortie.empty() && demande.vide())) {
        services.messageErreur(MessageFichiersManquants);
        return false;
    }
    std::optional<Courbes> courbes;
    std::optional<DecompteMatrice> matrice;
    const std::vector<SortieCsv> csv = sortiesCsv(d, demande, courbes, matrice);
    if (const std::string refus = RefusDesSorties(d.FichierEntree, populations, d.FichierSortie, csv); !refus.empty()) {
        services.messageErreur(refus);
        return false;
    }
    try {
        if (demande.conserves) {
            // The loci kept at every n need the matrix's tallies: read once, the data set made of them.
            matrice = LectureDecompte(d.FichierEntree, populations);
            if (!matrice) {
                services.messageErreur("--kept lists the loci a 0/1 matrix keeps at each rarefaction size; " +
                                       TexteAffichable(d.FichierEntree) +
                                       " is a counts file, which has no missing scores: every locus is kept at every size.");
                return false;
            }
            DonneesAnalyse lu;
            DonneesDeMatrice(*matrice, d.TailleChoisie, lu);
            d.remplacerEntree(lu);
        } else {
            LectureEntree(d, d.FichierEntree, {d.TailleChoisie, populations});
        }
    } catch (const EFichierEntreeEronne&) {
        // Nothing to analyse: a report here would describe some earlier file, or none.
        services.messageErreur(MessageEntreeIntrouvable);
        return false;
    } catch (const std::bad_alloc&) {
        throw EMemoire("Not enough memory to read the data file " + d.FichierEntree);
    }
    services.effacerNotices();
    for (const std::string& notice : d.NoticesLecture) // loci left out of a matrix, ...
        services.ajouterNotice(notice);
    if (demande.table || demande.courbe) {
        try {
            // The table alone needs only the figures at n, not the whole curves.
            courbes = demande.courbe ? CalculCourbes(d) : CalculTable(d);
        } catch (const std::bad_alloc&) {
            throw EMemoire("Not enough memory for the rarefaction curves of " + TexteAffichable(d.FichierEntree));
        }
    }
    lancer(d, services, csv);
    return true;
}

std::string AvecPointFinal(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}
