#pragma once
// The engine's file handling: the data file read piece by piece, the report file appended to
// as a whole or not at all, and the CSV files replaced whole. Every system call of the engine is
// here, for POSIX systems and for Windows. Paths are UTF-8 everywhere (converted to UTF-16 for
// Windows); error codes are errno values everywhere (Windows' own codes are mapped to them).

#include "Interruption.h"

#include <cstddef>
#include <cstdint>
#include <string>

#ifdef _WIN32
using Descripteur = void*; // a HANDLE
#else
using Descripteur = int;
#endif

// The text of an error code, the same on every system for the codes the engine meets
// ("No such file or directory", "Permission denied", ...).
std::string TexteErreur(int code);

// Whether the two paths reach one file (under any spelling, through a link or a hard link);
// false when either cannot be reached.
bool MemeFichier(const std::string& a, const std::string& b);

// The path the symbolic links of chemin lead to, link after link, even when no file stands there
// yet (a dangling link): two paths one of which will create the other's file end at the same path.
// chemin itself when it is no link, and on Windows, whose links are left to the system.
std::string FinDesLiens(const std::string& chemin);

// Whether chemin names this process's standard output: "-", and on POSIX systems /dev/stdout,
// /dev/fd/1 and /proc/self/fd/1 (written to the descriptor itself: opened again by name, a file
// behind it would be written from its start, over what is already there).
bool EstSortieStandard(const std::string& chemin);

// A data file open for reading: a regular file, or a pipe or device read as it streams in.
class FichierLecture {
public:
    // Raises EFichierEntreeEronne when chemin cannot be opened or is a folder.
    explicit FichierLecture(const std::string& chemin);
    ~FichierLecture();
    FichierLecture(const FichierLecture&) = delete;
    FichierLecture& operator=(const FichierLecture&) = delete;

    // Reads up to n bytes; 0 at the end. Raises EEntreeSortie on a read failure.
    std::size_t lire(char* destination, std::size_t n);
    // Reads on from byte `position` of a regular file. Raises EEntreeSortie on failure.
    void placer(std::uint64_t position);
    // The size of a regular file when it was opened; none for a pipe or a device.
    bool tailleConnue() const { return tailleConnue_; }
    std::uint64_t taille() const { return taille_; }

private:
    std::string chemin_;
    Descripteur fd_;
    bool tailleConnue_ = false;
    std::uint64_t taille_ = 0;
};

// The report file, opened for appending (created when missing, through a link the file it leads to,
// the link kept) and locked against every other
// run appending to it, so that reports follow one another whole. Until valider() succeeds the
// run may still fail: the destructor then cuts the file back, through the same descriptor, to
// the length it had when the lock was taken, or removes it again when this run created it.
class FichierAjout {
public:
    // Raises EEntreeSortie when chemin cannot be opened or created.
    explicit FichierAjout(const std::string& chemin);
    ~FichierAjout();
    FichierAjout(const FichierAjout&) = delete;
    FichierAjout& operator=(const FichierAjout&) = delete;

    // Raises EEntreeSortie, before anything is written, when the file system holding the file
    // has less than octets bytes free.
    void verifierPlace(std::uint64_t octets) const;
    // Raises EEntreeSortie when the write fails; the file is then cut back as above.
    void ecrire(const char* octets, std::size_t taille);
    // Closes the file, the report complete. Raises EEntreeSortie when the close fails (the file
    // is cut back first).
    void valider();

private:
    [[noreturn]] void echec(int code, const std::string& quoi);
    // Cuts the file back (or removes it); the text to add to a message saying so.
    std::string restaurer();

    EcritureEnCours ecriture_;
    std::string chemin_;
    std::string ouvre_; // the path opened: chemin_, or the file a link there leads to when it made it
    Descripteur fd_;
    bool ouvert_ = false;
    bool regulier_ = false;
    bool cree_ = false;
    std::uint64_t longueurAvant_ = 0;
};

// A file that replaces chemin whole or not at all, as a careful editor replaces it. The text is
// written to a temporary beside the file, "NAME.raremark-incomplete-PROCESS-N", which takes the
// file's permission bits (and its owner, where the process may set it) and is renamed over the
// file by remplacer(). Through a symbolic link, the file it leads to is replaced and the link kept.
// A path that exists and is not a regular file (a FIFO, a device), and standard output (see
// EstSortieStandard), are never renamed over: the text is held in memory and written to them in place by
// remplacer(). A file the process may not write is refused as read-only, before anything is
// created. Until remplacer() succeeds the destructor removes the temporary and chemin stays as it
// was; a temporary left by a process that no longer exists (killed outright) is removed by the
// next one written beside the same file.
// Every failure raises EEntreeSortie with message prefixe + what failed, and chemin as its path.
// A stop asked meanwhile (Interruption.h) raises EInterrompu.
class FichierRemplacant {
public:
    FichierRemplacant(const std::string& chemin, std::string prefixe);
    ~FichierRemplacant();
    FichierRemplacant(const FichierRemplacant&) = delete;
    FichierRemplacant& operator=(const FichierRemplacant&) = delete;

    void ecrire(const char* octets, std::size_t taille);
    // The text is complete: the temporary is flushed to the disk and closed.
    void terminer();
    // Puts the text in place (renames the temporary, or writes in place).
    void remplacer();
    // terminer() then remplacer().
    void valider();

    const std::string& chemin() const { return chemin_; }
    // Whether remplacer() writes the text itself (standard output, a FIFO, a device), which may
    // take time and fail part way, rather than rename a temporary.
    bool enPlace() const { return enPlace_; }

private:
    [[noreturn]] void echec(int code, const std::string& detail = {});

    EcritureEnCours ecriture_;
    std::string chemin_, cible_, temporaire_, prefixe_;
    std::string texte_; // the text written in place
    Descripteur fd_;
    bool ouvert_ = false, enPlace_ = false;
};
