#pragma once
// What the engine's file handling shares between Fichier.cpp (replacing a file, on every system)
// and the system's own half, FichierPosix.cpp or FichierWindows.cpp (each compiled to nothing on
// the other systems): the names of temporaries, the parts of a path, and the operations a
// replacement needs from the system. Internal to those three files.

#include "Fichier.h"

#include <cstddef>
#include <string>
#ifndef _WIN32
#include <sys/types.h>
#endif

namespace systeme {

// The mark of a temporary: "NAME.raremark-incomplete-PROCESS-N" says whose file it is, that it is
// unfinished, and which process may still be writing it.
inline constexpr const char* MarqueTemporaire = ".raremark-incomplete-";

// A name for the new file beside chemin that no other run of any process picks.
std::string nomTemporaire(const std::string& chemin, unsigned long processus);
// The process number in the name of a temporary of nom ("nom.raremark-incomplete-PROCESS-N"),
// or 0 when entree is no such name.
unsigned long processusDuTemporaire(const std::string& entree, const std::string& nom);

// Whether c separates the folders of a path ('/', and on Windows '\' too).
bool separateur(char c);
// The folder holding chemin ("." for a bare name) and the name in it.
std::size_t finDuDossier(const std::string& chemin);
std::string dossierDe(const std::string& chemin);
std::string nomDe(const std::string& chemin);

// What stands at the path a replacement writes to, links followed.
struct Cible {
    std::string chemin;
    bool existe = false, reguliere = false, dossier = false, modifiable = true;
#ifndef _WIN32
    uid_t proprietaire = 0;
    gid_t groupe = 0;
    mode_t droits = 0;
#endif
};

// The operations a replacement needs from the system, each returning an errno value or 0; in
// FichierPosix.cpp and in FichierWindows.cpp.
int examinerCible(const std::string& chemin, Cible& cible);
int creerTemporaire(const std::string& chemin, Descripteur& fd);
int adopterDroits(Descripteur fd, const Cible& cible);
int fermerSurDisque(Descripteur fd);
void fermer(Descripteur fd);
void supprimer(const std::string& chemin);
int renommer(const std::string& temporaire, const std::string& cible);
int ecrireEnPlace(const std::string& chemin, const std::string& texte);
int ecrireDescripteur(Descripteur fd, const std::string& texte);
// Writes every byte; the errno value of the failure, or 0.
int ecrireTout(Descripteur fd, const char* octets, std::size_t taille);
Descripteur sortieStandard();
unsigned long processusCourant();
// Removes the temporaries of nom in dossier whose process no longer exists.
void retirerAbandonnes(const std::string& dossier, const std::string& nom);

} // namespace systeme
