/*
 * Tallies a 0/1 matrix and derives from the tallies the loci kept at each size and the size to
 * propose, or reads a counts file on request.
 */
#include "CommandeLecture.h"

Issue<MatriceLue> CommandeLecture(const std::string& fichier, const std::string& populations, bool lireComptes)
{
    return Executer<MatriceLue>(fichier, [&](Issue<MatriceLue>& issue) {
        std::optional<DecompteMatrice> m = LectureDecompte(fichier, populations);
        if (!m) {
            if (lireComptes) {
                auto d = std::make_shared<DonneesAnalyse>();
                LectureEntree(*d, fichier, {0, populations});
                issue.notices = d->NoticesLecture;
                issue.resultats.comptes = std::move(d);
            }
            return;
        }
        issue.notices = m->notices;
        issue.resultats.conservation = TableConservation(*m);
        issue.resultats.proposee = TailleProposee(issue.resultats.conservation);
        // The tallies are moved last, since the table above is computed from them.
        issue.resultats.matrice = std::make_shared<const DecompteMatrice>(std::move(*m));
    });
}
