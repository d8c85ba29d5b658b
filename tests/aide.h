#pragma once
// Small helpers shared by the engine's tests.

#include "DonneesAnalyse.h"
#include "EcritureResultats.h"
#include "LectureDonnees.h"
#include "Rarefaction.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

// Runs f, expects it to raise exactly an E (or a subclass) and returns it so the test can read its
// fields and message. A wrong error type fails the test with the message it carried.
template <typename E>
E attendreErreur(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "raised a different error: " << e.what();
        throw;
    }
    ADD_FAILURE() << "raised nothing";
    throw std::logic_error("no error");
}

inline std::string lireTout(const std::filesystem::path& chemin)
{
    std::ifstream f(chemin, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void ecrireTout(const std::filesystem::path& chemin, const std::string& texte)
{
    std::ofstream f(chemin, std::ios::binary | std::ios::trunc);
    f << texte;
}

inline std::uint64_t bits(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A path as the engine takes it, in UTF-8 (string() gives the ANSI code page on Windows).
inline std::string utf8(const std::filesystem::path& chemin)
{
    const std::u8string u = chemin.u8string();
    return std::string(u.begin(), u.end());
}

// A fresh empty folder for one test, removed afterwards.
class DossierTemporaire {
public:
    DossierTemporaire()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string nom = "raremark-" + std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : nom)
            if (c == '/')
                c = '_';
        chemin_ = std::filesystem::temp_directory_path() / nom;
        std::filesystem::remove_all(chemin_);
        std::filesystem::create_directories(chemin_);
    }
    ~DossierTemporaire() { std::filesystem::remove_all(chemin_); }
    std::filesystem::path operator/(const std::string& nom) const { return chemin_ / nom; }
    const std::filesystem::path& chemin() const { return chemin_; }

private:
    std::filesystem::path chemin_;
};

// The worked example: two loci, one population of 4, n = 2, counts 1 and 4; and its report, byte
// for byte.
inline const std::string ExempleTraite = "2 1 2\n4\n1\n4\n";
inline const std::string RapportExempleTraite =
    "\t    RESULTS OF THE ANALYSIS OF DIVERSITY\r\r\n"
    "\r\n"
    "  Nb loci=  2  Nb Pop=   1\r\n"
    "Results per population\r\n"
    "Rarefaction to:  2\r\n"
    "\r\n"
    " Pop   Eff_Pop  Pb[  2]    PLP5%    PLP1%     Mrk 1  Mrk 2\r\n"
    "  1      4      1.250     0.500    0.500     1.500  1.000\r\n"
    "\r\n";

// The report of a data set as read, and of a counts file given as text.
inline std::string rapportDe(DonneesAnalyse& d)
{
    d.creerResultats();
    CalculRarefaction(d);
    CalculPolymorphisme(d);
    std::string r = TexteRapport(d);
    d.libererResultats();
    return r;
}

inline std::string rapportDeComptes(const std::string& comptes)
{
    DonneesAnalyse d;
    LectureDonneesTexte(d, comptes, "counts.txt");
    return rapportDe(d);
}

#ifndef RAREMARK_LANCEUR
#define RAREMARK_LANCEUR ""
#endif

// What a program run by a test did.
struct Execution {
    int statut;
    std::string sortie, erreurs;
};

// Runs programme with its arguments, without a shell (so no path is ever reinterpreted), standard
// input empty, its two output streams caught in files of dossier; environnement adds "NAME=value"s.
// Arguments are UTF-8. A cross build's tests start it under the emulator RAREMARK_LANCEUR names.
#ifdef _WIN32
// (Windows: the command line in UTF-16, each argument quoted as the C runtime reads it back; the
// environment is inherited as it is.)
inline Execution executerProgramme(const std::string& programme, const std::vector<std::string>& arguments,
                                   const DossierTemporaire& dossier, const std::vector<std::string>& = {})
{
    const auto out = dossier / "stdout.txt", err = dossier / "stderr.txt";
    auto large = [](const std::string& t) { return std::filesystem::path(std::u8string(t.begin(), t.end())).wstring(); };
    std::wstring ligne;
    std::vector<std::string> textes{programme};
    textes.insert(textes.end(), arguments.begin(), arguments.end());
    for (const std::string& t : textes) {
        const std::wstring w = large(t);
        if (!ligne.empty())
            ligne += L' ';
        ligne += L'"';
        std::size_t barres = 0;
        for (wchar_t c : w) {
            if (c == L'\\') {
                ++barres;
                continue;
            }
            ligne.append(c == L'"' ? 2 * barres + 1 : barres, L'\\');
            barres = 0;
            ligne += c;
        }
        ligne.append(2 * barres, L'\\');
        ligne += L'"';
    }
    SECURITY_ATTRIBUTES heritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const DWORD partage = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE entree = ::CreateFileW(L"NUL", GENERIC_READ, partage, &heritable, OPEN_EXISTING, 0, nullptr);
    HANDLE sortie = ::CreateFileW(out.wstring().c_str(), GENERIC_WRITE, partage, &heritable, CREATE_ALWAYS, 0, nullptr);
    HANDLE erreurs = ::CreateFileW(err.wstring().c_str(), GENERIC_WRITE, partage, &heritable, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW demarrage{};
    demarrage.cb = sizeof demarrage;
    demarrage.dwFlags = STARTF_USESTDHANDLES;
    demarrage.hStdInput = entree;
    demarrage.hStdOutput = sortie;
    demarrage.hStdError = erreurs;
    PROCESS_INFORMATION processus{};
    const bool lance = ::CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &demarrage, &processus);
    ::CloseHandle(entree);
    ::CloseHandle(sortie);
    ::CloseHandle(erreurs);
    if (!lance)
        return {-1, "", "cannot run " + programme};
    ::WaitForSingleObject(processus.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(processus.hProcess, &code);
    ::CloseHandle(processus.hProcess);
    ::CloseHandle(processus.hThread);
    return {static_cast<int>(code), lireTout(out), lireTout(err)};
}
#else
inline Execution executerProgramme(const std::string& programme, const std::vector<std::string>& arguments,
                                   const DossierTemporaire& dossier, const std::vector<std::string>& environnement = {})
{
    const auto out = dossier / "stdout.txt", err = dossier / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> textes;
    std::istringstream lanceur(RAREMARK_LANCEUR);
    for (std::string mot; lanceur >> mot;)
        textes.push_back(mot);
    textes.push_back(programme);
    textes.insert(textes.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& t : textes)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables(environnement);
    for (char** e = environ; *e; ++e)
        variables.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // The emulator is looked for in PATH; a program's path has a slash and is taken as it is.
    const int erreur = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int brut = 0;
    if (erreur != 0 || ::waitpid(pid, &brut, 0) != pid)
        return {-1, "", "cannot run " + programme};
    return {WIFEXITED(brut) ? WEXITSTATUS(brut) : -1, lireTout(out), lireTout(err)};
}
#endif
