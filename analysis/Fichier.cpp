#include "Fichier.h"

#include "Erreurs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <utility>

namespace {

std::string texteErreur(int code) { return std::strerror(code); }

bool memeFichier(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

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

std::size_t FichierLecture::lire(char* destination, std::size_t n)
{
    for (;;) {
        const ssize_t lu = ::read(fd_, destination, n);
        if (lu >= 0)
            return static_cast<std::size_t>(lu);
        if (errno != EINTR)
            throw EEntreeSortie(errno, chemin_, "Cannot read the data file " + TexteAffichable(chemin_) + ": " + texteErreur(errno));
    }
}

// ---- Appending -------------------------------------------------------------------------------

FichierAjout::FichierAjout(const std::string& chemin) : chemin_(chemin)
{
    for (;;) {
        fd_ = ::open(chemin.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        cree_ = fd_ >= 0;
        if (fd_ < 0 && errno == EEXIST) {
            fd_ = ::open(chemin.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (fd_ < 0 && errno == ENOENT)
                continue; // removed between the two openings
        }
        if (fd_ < 0) {
            const int code = errno;
            throw EEntreeSortie(code, chemin, "Cannot open the output file " + TexteAffichable(chemin) + ": " + texteErreur(code));
        }
        struct stat etat {};
        if (::fstat(fd_, &etat) != 0 || !S_ISREG(etat.st_mode))
            return; // a device or a pipe: nothing to lock or to cut back

        // Another run appending to the same file finishes first. Its file may have been removed
        // (a failed run that had created it) or replaced meanwhile: then open the path again.
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat sousLeNom {};
        if (::fstat(fd_, &etat) == 0 && ::stat(chemin.c_str(), &sousLeNom) == 0 && memeFichier(etat, sousLeNom)) {
            regulier_ = true;
            longueurAvant_ = static_cast<std::uint64_t>(etat.st_size);
            return;
        }
        ::close(fd_);
        fd_ = -1;
    }
}

FichierAjout::~FichierAjout()
{
    if (fd_ >= 0) { // left by an error, which already says why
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
    while (taille > 0) {
        const ssize_t ecrit = ::write(fd_, octets, taille);
        if (ecrit < 0 && errno == EINTR)
            continue;
        if (ecrit <= 0)
            echec(ecrit < 0 ? errno : ENOSPC, "Cannot write the report to ");
        octets += ecrit;
        taille -= static_cast<std::size_t>(ecrit);
    }
}

void FichierAjout::valider()
{
    // The close is made on a second descriptor of the same open file, so that a failing close can
    // still be undone through the first, under the lock both hold.
    const int autre = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (autre < 0)
        echec(errno, "Cannot close the output file ");
    if (::close(autre) != 0)
        echec(errno, "Cannot close the output file ");
    const int fd = std::exchange(fd_, -1);
    ::close(fd); // the report is complete; this lets go of the lock
}

void FichierAjout::echec(int code, const std::string& quoi)
{
    std::string message = quoi + TexteAffichable(chemin_) + ": " + texteErreur(code) + restaurer();
    ::close(fd_);
    fd_ = -1;
    throw EEntreeSortie(code, chemin_, message);
}

std::string FichierAjout::restaurer()
{
    if (!regulier_)
        return {};
    if (cree_) {
        struct stat etat {}, sousLeNom {};
        if (::fstat(fd_, &etat) == 0 && ::stat(chemin_.c_str(), &sousLeNom) == 0 && memeFichier(etat, sousLeNom) &&
            ::unlink(chemin_.c_str()) == 0)
            return "; the file, created by this run, was removed";
    }
    if (::ftruncate(fd_, static_cast<off_t>(longueurAvant_)) == 0)
        return "; the file was left as it was before the run";
    return "; the partial report could not be removed from the end of the file (" + texteErreur(errno) + ")";
}
