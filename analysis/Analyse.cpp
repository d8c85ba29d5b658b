#include "Analyse.h"

#include "EcritureResultats.h"
#include "Fichier.h"
#include "LectureDonnees.h"
#include "LectureMatrice.h"
#include "Rarefaction.h"

#include <new>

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

void LancerAnalyse(DonneesAnalyse& d, ServicesAnalyse& services)
{
    try {
        ResultatsDuRun resultats(d);
        CalculRarefaction(d);
        CalculPolymorphisme(d);
        EcritureResultats(d, d.FichierSortie);
    } catch (const std::bad_alloc&) {
        throw EMemoire("Not enough memory to analyse " + std::to_string(d.NbLoci) + " loci x " +
                       std::to_string(d.NbPop) + " populations");
    }
    // Only once the whole report is in the file.
    services.ajouterNotice(NoticeAnalyseTerminee);
}

void CommandeAnalyse(DonneesAnalyse& d, ServicesAnalyse& services, const std::string& populations)
{
    if (d.FichierEntree.empty() || d.FichierSortie.empty()) {
        services.messageErreur(MessageFichiersManquants);
        return;
    }
    // Reports appended to the data file would corrupt it. The files themselves are compared, so
    // that another spelling of the path, a link or a hard link is caught as well.
    if (MemeFichier(d.FichierEntree, d.FichierSortie)) {
        services.messageErreur("The output file is the input data file; choose another output file.");
        return;
    }
    try {
        LectureEntree(d, d.FichierEntree, {d.TailleChoisie, populations});
    } catch (const EFichierEntreeEronne&) {
        // Nothing to analyse: a report here would describe some earlier file, or none.
        services.messageErreur(MessageEntreeIntrouvable);
        return;
    } catch (const std::bad_alloc&) {
        throw EMemoire("Not enough memory to read the data file " + d.FichierEntree);
    }
    services.effacerNotices();
    for (const std::string& notice : d.NoticesLecture) // loci left out of a matrix, ...
        services.ajouterNotice(notice);
    LancerAnalyse(d, services);
}

std::string AvecPointFinal(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}
