// The engine's file handling on Windows (FichierSysteme.h says what it shares with Fichier.cpp);
// nothing on other systems.

#ifdef _WIN32

#include "Fichier.h"

#include "Erreurs.h"
#include "FichierSysteme.h"

#include <cerrno>
#include <cstring>
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <aclapi.h>

using namespace systeme;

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

} // namespace

namespace systeme {

int ecrireTout(HANDLE h, const char* octets, std::size_t taille)
{
    while (taille > 0) {
        if (ArretDemande())
            return EINTR; // the caller raises EInterrompu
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

bool separateur(char c) { return c == '/' || c == '\\'; }

} // namespace systeme

namespace {

// The folder holding chemin, for the free space check.
std::wstring dossierLarge(const std::wstring& chemin)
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

// Windows' links are left to the system.
std::string FinDesLiens(const std::string& chemin) { return chemin; }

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

void FichierLecture::placer(std::uint64_t position)
{
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(position);
    if (!::SetFilePointerEx(fd_, distance, nullptr, FILE_BEGIN)) {
        const int code = codeErrno(::GetLastError());
        throw EEntreeSortie(code, chemin_, "Cannot read the data file " + TexteAffichable(chemin_) + ": " + TexteErreur(code));
    }
}

FichierAjout::FichierAjout(const std::string& chemin) : chemin_(chemin)
{
    const std::wstring w = large(chemin);
    if (w.empty())
        throw EEntreeSortie(ENOENT, chemin, "Cannot open the output file " + TexteAffichable(chemin) + ": " + TexteErreur(ENOENT));
    // Written at the end, read for nothing; others may read, write, rename or remove it meanwhile,
    // as on POSIX systems (the lock keeps other runs out).
    const DWORD partage = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    for (int essai = 0;; ++essai) {
        VerifierArret(); // nothing is written yet
        fd_ = ::CreateFileW(w.c_str(), GENERIC_WRITE, partage, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        cree_ = fd_ != INVALID_HANDLE_VALUE;
        int code = cree_ ? 0 : derniereErreur(w);
        if (code == EEXIST) {
            fd_ = ::CreateFileW(w.c_str(), GENERIC_WRITE, partage, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            code = fd_ != INVALID_HANDLE_VALUE ? 0 : derniereErreur(w);
            // A link (Windows' links are left to the system) whose file is missing stays so: refused.
            const DWORD attributs = code == ENOENT ? ::GetFileAttributesW(w.c_str()) : INVALID_FILE_ATTRIBUTES;
            if (attributs != INVALID_FILE_ATTRIBUTES && (attributs & FILE_ATTRIBUTE_REPARSE_POINT))
                throw EEntreeSortie(ENOENT, chemin, "Cannot open the output file " + TexteAffichable(chemin) +
                                                        ": it is a link to a file that does not exist; choose the file itself");
            if (code == ENOENT && essai < 100)
                continue; // removed between the two openings (never the same race a hundred times in a row)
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
    if (!::GetDiskFreeSpaceExW(dossierLarge(large(chemin_)).c_str(), &libres, nullptr, nullptr))
        return; // unknown: the writes will tell
    if (octets > libres.QuadPart)
        throw EEntreeSortie(ENOSPC, chemin_,
                            "The report needs " + std::to_string(octets) + " bytes but the file system holding " +
                                TexteAffichable(chemin_) + " has only " + std::to_string(libres.QuadPart) +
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

namespace systeme {

int examinerCible(const std::string& chemin, Cible& cible)
{
    // Windows' links are left to the system: the path itself is replaced.
    cible.chemin = chemin;
    const std::wstring w = large(chemin);
    if (w.empty())
        return ENOENT;
    const DWORD attributs = ::GetFileAttributesW(w.c_str());
    if (attributs == INVALID_FILE_ATTRIBUTES) {
        const int code = derniereErreur();
        return code == ENOENT ? 0 : code; // missing: created; a missing folder shows when it is
    }
    cible.existe = true;
    cible.dossier = (attributs & FILE_ATTRIBUTE_DIRECTORY) != 0;
    cible.modifiable = (attributs & FILE_ATTRIBUTE_READONLY) == 0;
    const HANDLE h = ::CreateFileW(w.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    cible.reguliere = h == INVALID_HANDLE_VALUE || ::GetFileType(h) == FILE_TYPE_DISK; // NUL, CON, a pipe: not
    if (h != INVALID_HANDLE_VALUE)
        ::CloseHandle(h);
    return 0;
}

int creerTemporaire(const std::string& chemin, Descripteur& fd)
{
    const std::wstring w = large(chemin);
    if (w.empty())
        return ENOENT;
    fd = ::CreateFileW(w.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    return fd == INVALID_HANDLE_VALUE ? derniereErreur() : 0;
}

// ReplaceFileW gives the new file the former one's attributes and access rights.
int adopterDroits(Descripteur, const Cible&) { return 0; }

int fermerSurDisque(Descripteur fd)
{
    const int code = ::FlushFileBuffers(fd) ? 0 : derniereErreur();
    if (!::CloseHandle(fd))
        return derniereErreur();
    return code;
}

void fermer(Descripteur fd) { ::CloseHandle(fd); }

void supprimer(const std::string& chemin) { ::DeleteFileW(large(chemin).c_str()); }

int renommer(const std::string& temporaire, const std::string& cible)
{
    const std::wstring t = large(temporaire), c = large(cible);
    // Over a file, ReplaceFileW; anything else (nothing there, a folder) is left to MoveFileExW,
    // which fails on a folder.
    const DWORD attributs = ::GetFileAttributesW(c.c_str());
    if (attributs != INVALID_FILE_ATTRIBUTES && !(attributs & FILE_ATTRIBUTE_DIRECTORY) &&
        ::ReplaceFileW(c.c_str(), t.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return 0;
    return ::MoveFileExW(t.c_str(), c.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : derniereErreur(c);
}

int ecrireDescripteur(Descripteur fd, const std::string& texte) { return ecrireTout(fd, texte.data(), texte.size()); }

int ecrireEnPlace(const std::string& chemin, const std::string& texte)
{
    const HANDLE h = ::CreateFileW(large(chemin).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return derniereErreur();
    const int code = ecrireDescripteur(h, texte);
    ::CloseHandle(h);
    return code;
}

Descripteur sortieStandard() { return ::GetStdHandle(STD_OUTPUT_HANDLE); }

unsigned long processusCourant() { return ::GetCurrentProcessId(); }

namespace {

// Whether the file belongs to the user this process runs as: another user's process may run where
// this one cannot see it (another machine sharing the folder), under a number free here.
bool aMoi(const std::wstring& chemin)
{
    PSID proprietaire = nullptr;
    PSECURITY_DESCRIPTOR descripteur = nullptr;
    if (::GetNamedSecurityInfoW(chemin.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &proprietaire, nullptr,
                                nullptr, nullptr, &descripteur) != ERROR_SUCCESS)
        return false;
    bool moi = false;
    HANDLE jeton = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &jeton)) {
        DWORD taille = 0;
        ::GetTokenInformation(jeton, TokenUser, nullptr, 0, &taille);
        std::string tampon(taille, '\0');
        if (taille > 0 && ::GetTokenInformation(jeton, TokenUser, tampon.data(), taille, &taille))
            moi = ::EqualSid(reinterpret_cast<TOKEN_USER*>(tampon.data())->User.Sid, proprietaire) != 0;
        ::CloseHandle(jeton);
    }
    ::LocalFree(descripteur);
    return moi;
}

} // namespace

void retirerAbandonnes(const std::string& dossier, const std::string& nom)
{
    WIN32_FIND_DATAW trouve{};
    const HANDLE h = ::FindFirstFileW(large(dossier + "\\" + nom + MarqueTemporaire + "*").c_str(), &trouve);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring entree(trouve.cFileName);
        const int n = ::WideCharToMultiByte(CP_UTF8, 0, entree.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string texte(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
        if (n > 1)
            ::WideCharToMultiByte(CP_UTF8, 0, entree.c_str(), -1, texte.data(), n, nullptr, nullptr);
        const unsigned long processus = processusDuTemporaire(texte, nom);
        if (processus == 0 || processus == processusCourant() || !aMoi(large(dossier + "\\" + texte)))
            continue;
        const HANDLE p = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processus));
        if (p != nullptr)
            ::CloseHandle(p);
        else if (::GetLastError() == ERROR_INVALID_PARAMETER) // no such process
            ::DeleteFileW(large(dossier + "\\" + texte).c_str());
    } while (::FindNextFileW(h, &trouve));
    ::FindClose(h);
}

} // namespace systeme

bool EstSortieStandard(const std::string& chemin) { return chemin == "-"; }

#endif // _WIN32
