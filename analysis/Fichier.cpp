/*
 * Writes the new content of a file so that its path gets all of it at once or keeps what it had.
 * The constructor resolves the target and opens a temporary beside it; ecrire() fills that
 * temporary, terminer() closes it and remplacer() renames it over the target, in that order. For
 * standard output and targets that are not regular files, the text gathers in texte_ and goes out
 * in remplacer(). The path helpers build and recognise the temporaries' names.
 */
#include "Fichier.h"

#include "Erreurs.h"
#include "FichierSysteme.h"

#include <atomic>
#include <cerrno>
#include <utility>

// The system's half of each operation is in FichierPosix.cpp or FichierWindows.cpp.
using namespace systeme;

namespace systeme {

std::string nomTemporaire(const std::string& chemin, unsigned long processus)
{
    static std::atomic<unsigned> compteur{0};
    return chemin + MarqueTemporaire + std::to_string(processus) + "-" + std::to_string(compteur++);
}

unsigned long processusDuTemporaire(const std::string& entree, const std::string& nom)
{
    const std::string debut = nom + MarqueTemporaire;
    // The number after the prefix must end with a dash: "123-0" there gives 123, while "123" alone
    // gives 0, as does another file's name. The bound stops after nine digits, so the value fits
    // 32 bits and a longer number yields 0.
    if (entree.compare(0, debut.size(), debut) != 0)
        return 0;
    unsigned long processus = 0;
    std::size_t k = debut.size();
    for (; k < entree.size() && entree[k] >= '0' && entree[k] <= '9' && processus < 100000000; ++k)
        processus = processus * 10 + static_cast<unsigned long>(entree[k] - '0');
    return k < entree.size() && entree[k] == '-' ? processus : 0;
}

std::size_t finDuDossier(const std::string& chemin)
{
    std::size_t k = chemin.size();
    while (k > 0 && !separateur(chemin[k - 1]))
        --k;
    return k; // 0: no folder; else just past the last separator
}

std::string dossierDe(const std::string& chemin)
{
    const std::size_t k = finDuDossier(chemin);
    // "a.csv" gives ".", "/a.csv" keeps its "/", and "out/a.csv" (k = 4) gives "out".
    return k == 0 ? "." : k == 1 ? chemin.substr(0, 1) : chemin.substr(0, k - 1);
}

std::string nomDe(const std::string& chemin) { return chemin.substr(finDuDossier(chemin)); }

} // namespace systeme

// ---- Replacing, on every system ---------------------------------------------------------------

FichierRemplacant::FichierRemplacant(const std::string& chemin, std::string prefixe)
    : chemin_(chemin), prefixe_(std::move(prefixe)), fd_()
{
    if (EstSortieStandard(chemin_)) {
        enPlace_ = true;
        return;
    }
    Cible cible;
    if (const int code = examinerCible(chemin_, cible))
        echec(code);
    cible_ = cible.chemin;
    if (cible.dossier)
        echec(EISDIR);
    if (!cible.modifiable)
        echec(EACCES, "the file is read-only; nothing was written");
    if (cible.existe && !cible.reguliere) {
        enPlace_ = true;
        return;
    }
    const std::string dossier = dossierDe(cible_);
    retirerAbandonnes(dossier, nomDe(cible_));
    // Each try draws a new number from the counter, so a name already taken (EEXIST) is passed
    // over, up to 101 tries.
    for (int essai = 0;; ++essai) {
        const std::string nom = nomTemporaire(cible_, processusCourant());
        const int code = creerTemporaire(nom, fd_);
        if (code == 0) {
            temporaire_ = nom;
            break;
        }
        if (code == ENOENT)
            echec(code); // the folder is missing
        if (code != EEXIST || essai == 100)
            echec(code, "cannot create a file in its folder " + TexteAffichable(dossier) + " (" + TexteErreur(code) + ")");
    }
    // Set before the rights are adopted, so that echec() closes the descriptor if that fails.
    ouvert_ = true;
    if (cible.existe)
        if (const int code = adopterDroits(fd_, cible))
            echec(code);
}

FichierRemplacant::~FichierRemplacant()
{
    // Left by an error (or never put in place): the error on its way says why.
    if (ouvert_)
        fermer(fd_);
    if (!temporaire_.empty())
        supprimer(temporaire_);
}

void FichierRemplacant::ecrire(const char* octets, std::size_t taille)
{
    VerifierArret();
    if (enPlace_) {
        texte_.append(octets, taille);
        return;
    }
    if (const int code = ecrireTout(fd_, octets, taille)) {
        VerifierArret();
        echec(code);
    }
}

void FichierRemplacant::terminer()
{
    VerifierArret();
    if (!ouvert_)
        return;
    // Cleared before the close, so that neither echec() nor the destructor closes the descriptor a
    // second time.
    ouvert_ = false;
    if (const int code = fermerSurDisque(fd_))
        echec(code);
}

void FichierRemplacant::remplacer()
{
    VerifierArret();
    int code = 0;
    if (!enPlace_) {
        code = renommer(temporaire_, cible_);
        // The temporary's name is gone after the rename; emptied, it leaves the destructor nothing
        // to remove.
        if (code == 0)
            temporaire_.clear();
    } else {
        // cible_ is empty only for standard output, where the constructor returns before setting
        // it.
        code = cible_.empty() ? ecrireDescripteur(sortieStandard(), texte_) : ecrireEnPlace(cible_, texte_);
        if (code == EINTR)
            VerifierArret();
    }
    if (code != 0)
        echec(code);
}

void FichierRemplacant::valider()
{
    terminer();
    remplacer();
}

// Cleans up itself because a constructor that throws never gets its destructor run.
void FichierRemplacant::echec(int code, const std::string& detail)
{
    if (ouvert_) {
        fermer(fd_);
        ouvert_ = false;
    }
    if (!temporaire_.empty()) {
        supprimer(temporaire_);
        temporaire_.clear();
    }
    throw EEntreeSortie(code, chemin_, prefixe_ + (detail.empty() ? TexteErreur(code) : detail));
}
