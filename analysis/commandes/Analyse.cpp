/*
 * Runs the analysis and sorts its outcome for the window: an early refusal becomes a message and
 * false, success gives true, and other failures are thrown.
 */
#include "Analyse.h"

#include "SortiesDuRun.h"

void LancerAnalyse(DonneesAnalyse& d, ServicesAnalyse& services)
{
    LancerRun(d, {}, [&services](const std::string& notice) { services.ajouterNotice(notice); });
}

bool CommandeAnalyse(DonneesAnalyse& d, ServicesAnalyse& services, const DemandeCsv& csv, const std::string& populations)
{
    const Issue<AnalyseFaite> issue = CommandeExecution(d, csv, populations);
    // When the file was not read, the notices already on display stay.
    if (issue.resultats.lu) {
        services.effacerNotices();
        for (const std::string& notice : issue.notices)
            services.ajouterNotice(notice);
    }
    if (!issue.erreur)
        return true;
    switch (issue.erreur->genre) {
    case GenreErreur::CheminManquant:
    case GenreErreur::SortieRefusee:
        services.messageErreur(issue.erreur->message);
        return false;
    case GenreErreur::EntreeIntrouvable:
        // Nothing to analyse: a report here would describe some earlier file, or none.
        services.messageErreur(MessageEntreeIntrouvable);
        return false;
    default:
        // Rethrowing the stored exception keeps its type; without one, only the message is left to
        // carry.
        if (issue.erreur->origine)
            std::rethrow_exception(issue.erreur->origine);
        throw Erreur(issue.erreur->message);
    }
}
