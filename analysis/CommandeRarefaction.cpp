/*
 * Builds the tables of a rarefaction run in memory, from a file, from tallies or from a function
 * that makes them, and appends the report of a data set so returned. Each CommandeRarefaction
 * gives issueDe a lambda that reads the data and ends in remplir; issueDe relies on IssueDe to
 * catch what is raised. EcrireRapport runs LancerAnalyse on the same data set, with services that
 * open no window.
 */
#include "CommandeRarefaction.h"

#include "Analyse.h"

#include <new>
#include <optional>

namespace {

// The curves and tables of a data set just read; m, the matrix's tallies, for the loci kept per n.
// Without the curves, the curve table keeps its columns and no row.
void remplir(IssueRarefaction& r, IssueCourbes& issue, std::shared_ptr<DonneesAnalyse> donnees, const DecompteMatrice* m,
             const Progression& progression, bool avecCourbes)
{
    issue.notices = donnees->NoticesLecture;
    const Courbes courbes = avecCourbes ? CalculCourbes(*donnees, progression) : CalculTable(*donnees, progression);
    r.table = TableauTable(courbes);
    r.courbe = TableauCourbe(avecCourbes ? courbes : Courbes{});
    r.loci = TableauLoci(*donnees);
    r.conservation = m ? TableauConservation(*m, TableConservation(*m)) : TableauConservation({}, {});
    r.notices = issue.notices;
    // Ownership passes to the result last, since the tables above are built from this data set.
    r.donnees = std::move(donnees);
}

IssueRarefaction issueDe(const std::string& nom, const std::function<void(IssueRarefaction&, IssueCourbes&)>& travail)
{
    IssueRarefaction r;
    // The work fills r directly, while IssueDe sees only i, so on failure IssueDe clears its own
    // outcome but not r.
    const IssueCourbes issue = IssueDe(nom, [&](IssueCourbes& i) { travail(r, i); });
    if (!issue.erreur.empty() || issue.annule) {
        // The exception may have come after some tables were filled; resetting r whole keeps a
        // failed run from returning part of them.
        r = IssueRarefaction{};
        r.annule = issue.annule;
        // On a cancelled run the message is empty and AvecPointFinal leaves it so: annule alone
        // then tells the caller why there are no tables.
        r.erreur = AvecPointFinal(issue.entreeIntrouvable ? "Cannot open the data file " + TexteAffichable(nom) : issue.erreur);
    }
    return r;
}

void deMatrice(IssueRarefaction& r, IssueCourbes& issue, const DecompteMatrice& m, std::int32_t n, const Progression& progression,
               bool avecCourbes)
{
    auto donnees = std::make_shared<DonneesAnalyse>();
    donnees->FichierEntree = m.fichier;
    DonneesDeMatrice(m, n, *donnees);
    remplir(r, issue, std::move(donnees), &m, progression, avecCourbes);
}

// A NUL byte ends a path for the system: what follows it would be dropped, and another file than
// the one named opened. Python's strings can hold one.
std::string cheminAvecNul(const std::string& chemin)
{
    if (chemin.find('\0') == std::string::npos)
        return {};
    return "The path \"" + TexteAffichable(chemin) + "\" holds a NUL byte, which no file name can hold";
}

// Turns an error message into an exception, which EcrireRapport returns as text, and drops notices
// such as "Analysis Complete".
class ServicesSansFenetre : public ServicesAnalyse {
public:
    void messageErreur(const std::string& message) override { throw Erreur(message); }
    void effacerNotices() override {}
    void ajouterNotice(const std::string&) override {}
};

} // namespace

IssueRarefaction CommandeRarefaction(const std::string& fichier, std::int32_t n, const Progression& progression,
                                     const std::string& populations, bool avecCourbes)
{
    return issueDe(fichier, [&](IssueRarefaction& r, IssueCourbes& issue) {
        // Both paths are checked before either is opened.
        for (const std::string* chemin : {&fichier, &populations})
            if (const std::string refus = cheminAvecNul(*chemin); !refus.empty())
                throw EDonneesRefusees(*chemin, 0, refus);
        auto donnees = std::make_shared<DonneesAnalyse>();
        donnees->FichierEntree = fichier;
        // Empty for a counts file, which LectureEntree then reads; a matrix's tallies are kept for
        // the conservation table.
        const std::optional<DecompteMatrice> m = LectureDecompte(fichier, populations);
        if (m)
            DonneesDeMatrice(*m, n, *donnees);
        else
            LectureEntree(*donnees, fichier, {n, populations});
        remplir(r, issue, std::move(donnees), m ? &*m : nullptr, progression, avecCourbes);
    });
}

IssueRarefaction CommandeRarefaction(const DecompteMatrice& m, std::int32_t n, const Progression& progression, bool avecCourbes)
{
    return issueDe(m.fichier, [&](IssueRarefaction& r, IssueCourbes& issue) { deMatrice(r, issue, m, n, progression, avecCourbes); });
}

IssueRarefaction CommandeRarefaction(const std::function<DecompteMatrice()>& decompte, const std::string& nom, std::int32_t n,
                                     const Progression& progression, bool avecCourbes)
{
    // decompte runs inside the lambda, so that its exceptions are caught like those of the
    // computation.
    return issueDe(nom, [&](IssueRarefaction& r, IssueCourbes& issue) { deMatrice(r, issue, decompte(), n, progression, avecCourbes); });
}

std::string EcrireRapport(DonneesAnalyse& donnees, const std::string& chemin)
{
    if (const std::string refus = cheminAvecNul(chemin); !refus.empty())
        return refus + ": no report was written.";
    ServicesSansFenetre services;
    donnees.FichierSortie = chemin;
    try {
        LancerAnalyse(donnees, services);
        return {};
    } catch (const std::bad_alloc&) {
        return "Not enough memory to write the report to " + TexteAffichable(chemin) + ".";
    } catch (const std::exception& e) {
        return AvecPointFinal(e.what());
    }
}
