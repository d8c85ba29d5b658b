#include "CommandeLecture.h"

Issue<MatriceLue> CommandeLecture(const std::string& fichier, const std::string& populations)
{
    return Executer<MatriceLue>(fichier, [&](Issue<MatriceLue>& issue) {
        std::optional<DecompteMatrice> m = LectureDecompte(fichier, populations);
        if (!m)
            return;
        issue.resultats.conservation = TableConservation(*m);
        issue.resultats.proposee = TailleProposee(issue.resultats.conservation);
        issue.resultats.matrice = std::make_shared<const DecompteMatrice>(std::move(*m));
    });
}
