#include "Fichier.h"

#include "Erreurs.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace {

// A name for the new file beside chemin that no other run of any process picks.
std::string nomTemporaire(const std::string& chemin, unsigned long processus)
{
    static std::atomic<unsigned> compteur{0};
    return chemin + ".tmp-" + std::to_string(processus) + "-" + std::to_string(compteur++);
}

} // namespace

#ifdef _WIN32

// ---- Windows ---------------------------------------------------------------------------------
//
// The same operations through the Win32 API: wide-character paths converted from UTF-8, the
// lock through LockFileEx, the cut back through SetEndOfFile. Windows' error codes are mapped
// to the errno values the POSIX build reports, with the same texts.

namespace {

std::wstring large(const std::string& chemin)
{
    if (chemin.empty())
        return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, chemin.data(), static_cast<int>(chemin.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, chemin.data(), static_cast<int>(chemin.size()), w.data(), n);
    return w;
}

int codeErrno(DWORD erreur)
{
    switch (erreur) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME: // also a path that is not valid UTF-8
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    default:
        return EIO;
    }
}

// The errno value of the last failed call; a folder where a file was expected is EISDIR, as on
// POSIX systems, rather than Windows' "access denied".
int derniereErreur(const std::wstring& chemin = {})
{
    const DWORD erreur = ::GetLastError();
    if (erreur == ERROR_ACCESS_DENIED && !chemin.empty()) {
        const DWORD attributs = ::GetFileAttributesW(chemin.c_str());
        if (attributs != INVALID_FILE_ATTRIBUTES && (attributs & FILE_ATTRIBUTE_DIRECTORY))
            return EISDIR;
    }
    return codeErrno(erreur);
}

bool identite(HANDLE h, BY_HANDLE_FILE_INFORMATION& info) { return ::GetFileInformationByHandle(h, &info) != 0; }

bool memeIdentite(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

// Whether the path still names the file open as h.
bool memeFichier(HANDLE h, const std::wstring& chemin)
{
    const HANDLE autre = ::CreateFileW(chemin.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (autre == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    const bool meme = identite(h, a) && identite(autre, b) && memeIdentite(a, b);
    ::CloseHandle(autre);
    return meme;
}

bool tailleDe(HANDLE h, std::uint64_t& taille)
{
    LARGE_INTEGER t{};
    if (!::GetFileSizeEx(h, &t))
        return false;
    taille = static_cast<std::uint64_t>(t.QuadPart);
    return true;
}

// Writes every byte; the errno value of the failure, or 0.
int ecrireTout(HANDLE h, const char* octets, std::size_t taille)
{
    while (taille > 0) {
        const DWORD morceau = static_cast<DWORD>(taille < (std::size_t{1} << 30) ? taille : (std::size_t{1} << 30));
        DWORD ecrit = 0;
        if (!::WriteFile(h, octets, morceau, &ecrit, nullptr))
            return derniereErreur();
        if (ecrit == 0)
            return ENOSPC;
        octets += ecrit;
        taille -= ecrit;
    }
    return 0;
}

// The folder holding chemin, for the free space check.
std::wstring dossierDe(const std::wstring& chemin)
{
    const std::size_t barre = chemin.find_last_of(L"\\/");
    if (barre == std::wstring::npos)
        return chemin.size() >= 2 && chemin[1] == L':' ? chemin.substr(0, 2) + L"." : L".";
    return chemin.substr(0, barre + 1);
}

} // namespace

std::string TexteErreur(int code)
{
    // The C library's texts differ between Windows runtimes: the engine's messages use one set.
    switch (code) {
    case ENOENT: return "No such file or directory";
    case EACCES: return "Permission denied";
    case EEXIST: return "File exists";
    case EISDIR: return "Is a directory";
    case ENOTDIR: return "Not a directory";
    case ENOSPC: return "No space left on device";
    case ENOMEM: return "Cannot allocate memory";
    case EROFS: return "Read-only file system";
    case ENAMETOOLONG: return "File name too long";
    case EPIPE: return "Broken pipe";
    case EBADF: return "Bad file descriptor";
    case EINVAL: return "Invalid argument";
    case EFBIG: return "File too large";
    case EIO: return "Input/output error";
    default: return std::strerror(code);
    }
}

bool MemeFichier(const std::string& a, const std::string& b)
{
    const std::wstring la = large(a);
    if (la.empty())
        return false;
    const HANDLE h = ::CreateFileW(la.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const std::wstring lb = large(b);
    const bool meme = !lb.empty() && memeFichier(h, lb);
    ::CloseHandle(h);
    return meme;
}

FichierLecture::FichierLecture(const std::string& chemin) : chemin_(chemin)
{
    const std::wstring w = large(chemin);
    fd_ = w.empty() ? INVALID_HANDLE_VALUE
                    : ::CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (fd_ == INVALID_HANDLE_VALUE)
        throw EFichierEntreeEronne(); // a folder too: it cannot be opened as a file
    if (::GetFileType(fd_) == FILE_TYPE_DISK)
        tailleConnue_ = tailleDe(fd_, taille_);
}

FichierLecture::~FichierLecture()
{
    ::CloseHandle(fd_); // nothing was written: a failed close loses nothing
}

std::size_t FichierLecture::lire(char* destination, std::size_t n)
{
    const DWORD morceau = static_cast<DWORD>(n < (std::size_t{1} << 30) ? n : (std::size_t{1} << 30));
    DWORD lu = 0;
    if (::ReadFile(fd_, destination, morceau, &lu, nullptr))
        return lu;
    const DWORD erreur = ::GetLastError();
    if (erreur == ERROR_BROKEN_PIPE || erreur == ERROR_HANDLE_EOF)
        return 0; // the writer has closed its end
    const int code = codeErrno(erreur);
    throw EEntreeSortie(code, chemin_, "Cannot read the data file " + TexteAffichable(chemin_) + ": " + TexteErreur(code));
}

FichierAjout::FichierAjout(const std::string& chemin) : chemin_(chemin)
{
    const std::wstring w = large(chemin);
    if (w.empty())
        throw EEntreeSortie(ENOENT, chemin, "Cannot open the output file " + TexteAffichable(chemin) + ": " + TexteErreur(ENOENT));
    // Written at the end, read for nothing; others may read, write, rename or remove it meanwhile,
    // as on POSIX systems (the lock keeps other runs out).
    const DWORD partage = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    for (;;) {
        fd_ = ::CreateFileW(w.c_str(), GENERIC_WRITE, partage, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        cree_ = fd_ != INVALID_HANDLE_VALUE;
        int code = cree_ ? 0 : derniereErreur(w);
        if (code == EEXIST) {
            fd_ = ::CreateFileW(w.c_str(), GENERIC_WRITE, partage, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            code = fd_ != INVALID_HANDLE_VALUE ? 0 : derniereErreur(w);
            if (code == ENOENT)
                continue; // removed between the two openings
        }
        if (code != 0)
            throw EEntreeSortie(code, chemin, "Cannot open the output file " + TexteAffichable(chemin) + ": " + TexteErreur(code));
        ouvert_ = true;
        if (::GetFileType(fd_) != FILE_TYPE_DISK)
            return; // a device or a pipe: nothing to lock or to cut back

        // Another run appending to the same file finishes first. Its file may have been removed
        // (a failed run that had created it) or replaced meanwhile: then open the path again.
        OVERLAPPED tout{};
        ::LockFileEx(fd_, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &tout);
        std::uint64_t longueur = 0;
        LARGE_INTEGER zero{};
        if (memeFichier(fd_, w) && tailleDe(fd_, longueur) && ::SetFilePointerEx(fd_, zero, nullptr, FILE_END)) {
            regulier_ = true;
            longueurAvant_ = longueur;
            return;
        }
        ::CloseHandle(fd_);
        ouvert_ = false;
    }
}

FichierAjout::~FichierAjout()
{
    if (ouvert_) { // left by an error, which already says why
        (void)restaurer();
        ::CloseHandle(fd_);
    }
}

void FichierAjout::verifierPlace(std::uint64_t octets) const
{
    if (!regulier_)
        return;
    ULARGE_INTEGER libres{};
    if (!::GetDiskFreeSpaceExW(dossierDe(large(chemin_)).c_str(), &libres, nullptr, nullptr))
        return; // unknown: the writes will tell
    if (octets > libres.QuadPart)
        throw EEntreeSortie(ENOSPC, chemin_,
                            "The report needs " + std::to_string(octets) + " bytes but the file system holding " +
                                TexteAffichable(chemin_) + " has only " + std::to_string(libres.QuadPart) +
                                " bytes free; nothing was written");
}

void FichierAjout::ecrire(const char* octets, std::size_t taille)
{
    if (const int code = ecrireTout(fd_, octets, taille))
        echec(code, "Cannot write the report to ");
}

void FichierAjout::valider()
{
    // As on POSIX systems, a second handle of the same open file is closed first, so that a
    // failing close can still be undone through the first, under the lock.
    HANDLE autre = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), fd_, ::GetCurrentProcess(), &autre, 0, FALSE, DUPLICATE_SAME_ACCESS))
        echec(derniereErreur(), "Cannot close the output file ");
    if (!::CloseHandle(autre))
        echec(derniereErreur(), "Cannot close the output file ");
    ouvert_ = false;
    ::CloseHandle(fd_); // the report is complete; this lets go of the lock
}

void FichierAjout::echec(int code, const std::string& quoi)
{
    std::string message = quoi + TexteAffichable(chemin_) + ": " + TexteErreur(code) + restaurer();
    ::CloseHandle(fd_);
    ouvert_ = false;
    throw EEntreeSortie(code, chemin_, message);
}

std::string FichierAjout::restaurer()
{
    if (!regulier_)
        return {};
    const std::wstring w = large(chemin_);
    // Removed while this handle stays open, the file disappears once it is closed.
    if (cree_ && memeFichier(fd_, w) && ::DeleteFileW(w.c_str()))
        return "; the file, created by this run, was removed";
    LARGE_INTEGER longueur{};
    longueur.QuadPart = static_cast<LONGLONG>(longueurAvant_);
    if (::SetFilePointerEx(fd_, longueur, nullptr, FILE_BEGIN) && ::SetEndOfFile(fd_))
        return "; the file was left as it was before the run";
    return "; the partial report could not be removed from the end of the file (" + TexteErreur(derniereErreur()) + ")";
}

FichierRemplacant::FichierRemplacant(const std::string& chemin, std::string prefixe)
    : chemin_(chemin), prefixe_(std::move(prefixe))
{
    for (int essai = 0;; ++essai) {
        temporaire_ = nomTemporaire(chemin_, ::GetCurrentProcessId());
        const std::wstring w = large(temporaire_);
        if (w.empty())
            echec(ENOENT);
        fd_ = ::CreateFileW(w.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (fd_ != INVALID_HANDLE_VALUE)
            break;
        const int code = derniereErreur();
        if (code != EEXIST || essai == 100)
            echec(code);
    }
    ouvert_ = true;
}

FichierRemplacant::~FichierRemplacant()
{
    if (ouvert_) { // left by an error: the error on its way says why
        ::CloseHandle(fd_);
        ::DeleteFileW(large(temporaire_).c_str());
    }
}

void FichierRemplacant::ecrire(const char* octets, std::size_t taille)
{
    if (const int code = ecrireTout(fd_, octets, taille))
        echec(code);
}

void FichierRemplacant::valider()
{
    ouvert_ = false;
    const std::wstring temporaire = large(temporaire_);
    if (!::CloseHandle(fd_)) {
        const int code = derniereErreur();
        ::DeleteFileW(temporaire.c_str());
        echec(code);
    }
    const std::wstring cible = large(chemin_);
    if (!::MoveFileExW(temporaire.c_str(), cible.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const int code = derniereErreur(cible);
        ::DeleteFileW(temporaire.c_str());
        echec(code);
    }
}

void EcrireSortieStandard(const char* octets, std::size_t taille, const std::string& prefixe)
{
    if (const int code = ecrireTout(::GetStdHandle(STD_OUTPUT_HANDLE), octets, taille))
        throw EEntreeSortie(code, "-", prefixe + TexteErreur(code));
}

#else

// ---- POSIX -----------------------------------------------------------------------------------

namespace {

bool memeFichier(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Writes every byte; the errno value of the failure, or 0.
int ecrireTout(int fd, const char* octets, std::size_t taille)
{
    while (taille > 0) {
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

} // namespace

std::string TexteErreur(int code) { return std::strerror(code); }

bool MemeFichier(const std::string& a, const std::string& b)
{
    struct stat ea {}, eb {};
    return ::stat(a.c_str(), &ea) == 0 && ::stat(b.c_str(), &eb) == 0 && memeFichier(ea, eb);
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
            throw EEntreeSortie(code, chemin, "Cannot open the output file " + TexteAffichable(chemin) + ": " + TexteErreur(code));
        }
        ouvert_ = true;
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
    if (const int code = ecrireTout(fd_, octets, taille))
        echec(code, "Cannot write the report to ");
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
        if (::fstat(fd_, &etat) == 0 && ::stat(chemin_.c_str(), &sousLeNom) == 0 && memeFichier(etat, sousLeNom) &&
            ::unlink(chemin_.c_str()) == 0)
            return "; the file, created by this run, was removed";
    }
    if (::ftruncate(fd_, static_cast<off_t>(longueurAvant_)) == 0)
        return "; the file was left as it was before the run";
    return "; the partial report could not be removed from the end of the file (" + TexteErreur(errno) + ")";
}

// ---- Replacing -------------------------------------------------------------------------------

FichierRemplacant::FichierRemplacant(const std::string& chemin, std::string prefixe)
    : chemin_(chemin), prefixe_(std::move(prefixe))
{
    for (int essai = 0;; ++essai) {
        temporaire_ = nomTemporaire(chemin_, static_cast<unsigned long>(::getpid()));
        fd_ = ::open(temporaire_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            break;
        if (errno != EEXIST || essai == 100)
            echec(errno);
    }
    ouvert_ = true;
}

FichierRemplacant::~FichierRemplacant()
{
    if (ouvert_) { // left by an error: the error on its way says why
        ::close(fd_);
        ::unlink(temporaire_.c_str());
    }
}

void FichierRemplacant::ecrire(const char* octets, std::size_t taille)
{
    if (const int code = ecrireTout(fd_, octets, taille))
        echec(code);
}

void FichierRemplacant::valider()
{
    ouvert_ = false;
    if (::close(fd_) != 0) {
        const int code = errno;
        ::unlink(temporaire_.c_str());
        echec(code);
    }
    if (::rename(temporaire_.c_str(), chemin_.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporaire_.c_str());
        echec(code);
    }
}

void EcrireSortieStandard(const char* octets, std::size_t taille, const std::string& prefixe)
{
    if (const int code = ecrireTout(STDOUT_FILENO, octets, taille))
        throw EEntreeSortie(code, "-", prefixe + TexteErreur(code));
}

#endif

void FichierRemplacant::echec(int code)
{
    throw EEntreeSortie(code, chemin_, prefixe_ + TexteErreur(code));
}
