// The engine's file handling on POSIX systems (FichierSysteme.h says what it shares with
// Fichier.cpp); nothing on Windows.

#ifndef _WIN32

#include "Fichier.h"

#include "Erreurs.h"
#include "FichierSysteme.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace systeme;

// ---- POSIX -----------------------------------------------------------------------------------

namespace {

bool memeFichier(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Follows the symbolic links of chemin as the system would, link after link: fin is the path the
// chain ends at (chemin itself when it is no link), which need not exist. existe says whether
// something stands at fin, described by etat. An errno value (ELOOP past 40 links), or 0.
int suivreLiens(const std::string& chemin, std::string& fin, struct stat& etat, bool& existe)
{
    fin = chemin;
    existe = false;
    for (int liens = 0;; ++liens) {
        if (::lstat(fin.c_str(), &etat) != 0)
            return 0; // missing, or beyond reach: whatever uses fin says why
        if (!S_ISLNK(etat.st_mode)) {
            existe = true;
            return 0;
        }
        if (liens == 40)
            return ELOOP;
        std::string lien(static_cast<std::size_t>(etat.st_size > 0 ? etat.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(fin.c_str(), lien.data(), lien.size());
        if (n < 0)
            return errno;
        lien.resize(static_cast<std::size_t>(n));
        if (lien.empty() || lien[0] != '/') {
            const std::string dossier = dossierDe(fin);
            lien = (dossier == "/" ? "" : dossier) + "/" + lien;
        }
        fin = lien;
    }
}

} // namespace

namespace systeme {

int ecrireTout(int fd, const char* octets, std::size_t taille)
{
    while (taille > 0) {
        if (ArretDemande())
            return EINTR; // the caller raises EInterrompu
        const ssize_t ecrit = ::write(fd, octets, taille);
        if (ecrit < 0 && errno == EINTR)
            continue;
        if (ecrit <= 0)
            return ecrit < 0 ? errno : ENOSPC;
        octets += ecrit;
        taille -= static_cast<std::size_t>(ecrit);
    }
    return 0;
}

bool separateur(char c) { return c == '/'; }

} // namespace systeme

std::string TexteErreur(int code) { return std::strerror(code); }

bool MemeFichier(const std::string& a, const std::string& b)
{
    struct stat ea {}, eb {};
    return ::stat(a.c_str(), &ea) == 0 && ::stat(b.c_str(), &eb) == 0 && memeFichier(ea, eb);
}

std::string FinDesLiens(const std::string& chemin)
{
    std::string fin;
    struct stat etat {};
    bool existe = false;
    return suivreLiens(chemin, fin, etat, existe) == 0 ? fin : chemin;
}

// ---- Reading ---------------------------------------------------------------------------------

FichierLecture::FichierLecture(const std::string& chemin) : chemin_(chemin)
{
    fd_ = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        throw EFichierEntreeEronne();
    struct stat etat {};
    if (::fstat(fd_, &etat) != 0 || S_ISDIR(etat.st_mode)) {
        ::close(fd_);
        throw EFichierEntreeEronne();
    }
    if (S_ISREG(etat.st_mode)) {
        tailleConnue_ = true;
        taille_ = static_cast<std::uint64_t>(etat.st_size);
    }
}

FichierLecture::~FichierLecture()
{
    ::close(fd_); // nothing was written: a failed close loses nothing
}

void FichierLecture::placer(std::uint64_t position)
{
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0)
        throw EEntreeSortie(errno, chemin_, "Cannot read the data file " + TexteAffichable(chemin_) + ": " + TexteErreur(errno));
}

std::size_t FichierLecture::lire(char* destination, std::size_t n)
{
    for (;;) {
        const ssize_t lu = ::read(fd_, destination, n);
        if (lu >= 0)
            return static_cast<std::size_t>(lu);
        if (errno != EINTR)
            throw EEntreeSortie(errno, chemin_, "Cannot read the data file " + TexteAffichable(chemin_) + ": " + TexteErreur(errno));
    }
}

// ---- Appending -------------------------------------------------------------------------------

FichierAjout::FichierAjout(const std::string& chemin) : chemin_(chemin), ouvre_(chemin)
{
    for (int essai = 0;; ++essai) {
        // A stop asked meanwhile (a FIFO waiting for its reader, another run holding the lock)
        // ends the wait: nothing is written yet.
        VerifierArret();
        fd_ = ::open(ouvre_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        cree_ = fd_ >= 0;
        if (fd_ < 0 && errno == EEXIST) {
            fd_ = ::open(ouvre_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (fd_ < 0 && errno == ENOENT) {
                // A link whose file is not there yet (which O_EXCL never creates): the file it
                // leads to is created, as an editor does, the link kept. Otherwise the file was
                // removed between the two openings.
                std::string fin;
                struct stat etat {};
                bool existe = false;
                int code = suivreLiens(ouvre_, fin, etat, existe);
                if (code == 0 && essai == 100) // never the same race a hundred times in a row
                    code = ENOENT;
                if (code != 0)
                    throw EEntreeSortie(code, chemin, "Cannot open the output file " + TexteAffichable(chemin) + ": " + TexteErreur(code));
                ouvre_ = fin;
                continue;
            }
        }
        if (fd_ < 0 && errno == EINTR)
            continue; // a signal while a FIFO waits for its reader: asked to stop, or not
        if (fd_ < 0) {
            const int code = errno;
            throw EEntreeSortie(code, chemin, "Cannot open the output file " + TexteAffichable(chemin) + ": " + TexteErreur(code));
        }
        ouvert_ = true;
        struct stat etat {};
        if (::fstat(fd_, &etat) != 0 || !S_ISREG(etat.st_mode))
            return; // a device or a pipe: nothing to lock or to cut back

        // Another run appending to the same file finishes first. Its file may have been removed
        // (a failed run that had created it) or replaced meanwhile: then open the path again.
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            if (ArretDemande()) { // nothing written yet; the other run holding the lock owns the file now
                ::close(fd_);
                ouvert_ = false;
                VerifierArret();
            }
        }
        struct stat sousLeNom {};
        if (::fstat(fd_, &etat) == 0 && ::stat(ouvre_.c_str(), &sousLeNom) == 0 && memeFichier(etat, sousLeNom)) {
            regulier_ = true;
            longueurAvant_ = static_cast<std::uint64_t>(etat.st_size);
            return;
        }
        ::close(fd_);
        ouvert_ = false;
    }
}

FichierAjout::~FichierAjout()
{
    if (ouvert_) { // left by an error, which already says why
        (void)restaurer();
        ::close(fd_);
    }
}

void FichierAjout::verifierPlace(std::uint64_t octets) const
{
    if (!regulier_)
        return;
    struct statvfs fs {};
    if (::fstatvfs(fd_, &fs) != 0)
        return; // unknown: the writes will tell
    const std::uint64_t libres = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
    if (octets > libres)
        throw EEntreeSortie(ENOSPC, chemin_,
                            "The report needs " + std::to_string(octets) + " bytes but the file system holding " +
                                TexteAffichable(chemin_) + " has only " + std::to_string(libres) +
                                " bytes free; nothing was written");
}

void FichierAjout::ecrire(const char* octets, std::size_t taille)
{
    // A stop raises EInterrompu here; the destructor then cuts the file back.
    VerifierArret();
    if (const int code = ecrireTout(fd_, octets, taille)) {
        VerifierArret();
        echec(code, "Cannot write the report to ");
    }
}

void FichierAjout::valider()
{
    VerifierArret(); // the last moment the report can still be taken back

    // The close is made on a second descriptor of the same open file, so that a failing close can
    // still be undone through the first, under the lock both hold.
    const int autre = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (autre < 0)
        echec(errno, "Cannot close the output file ");
    if (::close(autre) != 0)
        echec(errno, "Cannot close the output file ");
    ouvert_ = false;
    ::close(fd_); // the report is complete; this lets go of the lock
}

void FichierAjout::echec(int code, const std::string& quoi)
{
    std::string message = quoi + TexteAffichable(chemin_) + ": " + TexteErreur(code) + restaurer();
    ::close(fd_);
    ouvert_ = false;
    throw EEntreeSortie(code, chemin_, message);
}

std::string FichierAjout::restaurer()
{
    if (!regulier_)
        return {};
    if (cree_) {
        struct stat etat {}, sousLeNom {};
        if (::fstat(fd_, &etat) == 0 && ::stat(ouvre_.c_str(), &sousLeNom) == 0 && memeFichier(etat, sousLeNom) &&
            ::unlink(ouvre_.c_str()) == 0) // the file created, never the link that led to it
            return "; the file, created by this run, was removed";
    }
    if (::ftruncate(fd_, static_cast<off_t>(longueurAvant_)) == 0)
        return "; the file was left as it was before the run";
    return "; the partial report could not be removed from the end of the file (" + TexteErreur(errno) + ")";
}

// ---- Replacing -------------------------------------------------------------------------------

namespace systeme {

int examinerCible(const std::string& chemin, Cible& cible)
{
    // The link is kept and the file it leads to replaced: follow the chain to its end.
    struct stat etat {};
    bool existe = false;
    if (const int code = suivreLiens(chemin, cible.chemin, etat, existe))
        return code;
    if (!existe)
        return 0; // missing (created), or beyond reach: creating the temporary says why
    cible.existe = true;
    cible.dossier = S_ISDIR(etat.st_mode);
    cible.reguliere = S_ISREG(etat.st_mode);
    cible.proprietaire = etat.st_uid;
    cible.groupe = etat.st_gid;
    cible.droits = etat.st_mode & 07777;
    // The rights of this process as the system grants them (a privileged user may write anything);
    // renaming over the file would need only the folder's.
    if (::faccessat(AT_FDCWD, cible.chemin.c_str(), W_OK, AT_EACCESS) != 0) {
        if (errno != EACCES)
            return errno;
        cible.modifiable = false;
    }
    return 0;
}

int creerTemporaire(const std::string& chemin, Descripteur& fd)
{
    fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd < 0 ? errno : 0;
}

int adopterDroits(Descripteur fd, const Cible& cible)
{
    // The owner first: changing it clears the set-user and set-group bits. A file this process may
    // not give away (another user's, unprivileged) becomes its own, without those two bits.
    mode_t droits = cible.droits;
    if (::fchown(fd, cible.proprietaire, cible.groupe) != 0) {
        droits &= static_cast<mode_t>(~(S_ISUID | S_ISGID));
        if (::fchown(fd, static_cast<uid_t>(-1), cible.groupe) != 0) {
            // the group alone, where allowed; otherwise the file stays the process's own
        }
    }
    return ::fchmod(fd, droits) == 0 ? 0 : errno;
}

int fermerSurDisque(Descripteur fd)
{
    // On the disk before it takes the former file's name: a crash then leaves one or the other.
    const int code = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0)
        return errno;
    return code;
}

void fermer(Descripteur fd) { ::close(fd); }

void supprimer(const std::string& chemin) { ::unlink(chemin.c_str()); }

int renommer(const std::string& temporaire, const std::string& cible)
{
    return ::rename(temporaire.c_str(), cible.c_str()) == 0 ? 0 : errno;
}

int ecrireDescripteur(Descripteur fd, const std::string& texte) { return ecrireTout(fd, texte.data(), texte.size()); }

int ecrireEnPlace(const std::string& chemin, const std::string& texte)
{
    // No O_CREAT: what stands there is written, never replaced. A FIFO waits here for its reader.
    int fd = -1;
    while ((fd = ::open(chemin.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC)) < 0 && errno == EINTR)
        if (ArretDemande())
            return EINTR;
    if (fd < 0)
        return errno;
    const int code = ecrireDescripteur(fd, texte);
    if (::close(fd) != 0 && code == 0)
        return errno;
    return code;
}

Descripteur sortieStandard() { return STDOUT_FILENO; }

unsigned long processusCourant() { return static_cast<unsigned long>(::getpid()); }

void retirerAbandonnes(const std::string& dossier, const std::string& nom)
{
    DIR* d = ::opendir(dossier.c_str());
    if (!d)
        return;
    while (const dirent* entree = ::readdir(d)) {
        const unsigned long processus = processusDuTemporaire(entree->d_name, nom);
        if (processus == 0 || processus == processusCourant())
            continue;
        // A process that no longer exists writes nothing more: its temporary is a left-over. Only
        // this user's own: another user's process may run where this one cannot see it (another
        // machine sharing the folder, another container), under a number free here.
        struct stat etat {};
        if (::fstatat(::dirfd(d), entree->d_name, &etat, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(etat.st_mode) ||
            etat.st_uid != ::geteuid())
            continue;
        if (::kill(static_cast<pid_t>(processus), 0) != 0 && errno == ESRCH)
            (void)::unlinkat(::dirfd(d), entree->d_name, 0);
    }
    ::closedir(d);
}

} // namespace systeme

bool EstSortieStandard(const std::string& chemin)
{
    return chemin == "-" || chemin == "/dev/stdout" || chemin == "/dev/fd/1" || chemin == "/proc/self/fd/1";
}

#endif // !_WIN32
