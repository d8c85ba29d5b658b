#pragma once
// Small helpers shared by the engine's tests.

#include "DonneesAnalyse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

#ifndef _WIN32
#include <sys/wait.h>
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

// Runs a command line through the system's shell (cmd on Windows) and returns its exit status,
// -1 when it did not exit. Command lines redirect their input from EntreeVide.
#ifdef _WIN32
inline constexpr const char* EntreeVide = "NUL";
// The command line is UTF-8: system() would read it in the ANSI code page.
inline int lancer(const std::string& commande)
{
    const std::u8string u(commande.begin(), commande.end());
    return _wsystem(std::filesystem::path(u).wstring().c_str());
}
#else
inline constexpr const char* EntreeVide = "/dev/null";
inline int lancer(const std::string& commande)
{
    const int brut = std::system(commande.c_str());
    return WIFEXITED(brut) ? WEXITSTATUS(brut) : -1;
}
#endif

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

// What a program run by a test did.
struct Execution {
    int statut;
    std::string sortie, erreurs;
};

// Runs programme with its arguments, without a shell (so no path is ever reinterpreted), standard
// input empty, its two output streams caught in files of dossier; environnement adds "NAME=value"s.
#ifdef _WIN32
inline Execution executerProgramme(const std::string& programme, const std::vector<std::string>& arguments,
                                   const DossierTemporaire& dossier, const std::vector<std::string>& = {})
{
    // Every argument quoted for the command interpreter; the tests' paths hold no quote.
    const auto out = dossier / "stdout.txt", err = dossier / "stderr.txt";
    std::string commande = "\"\"" + programme + "\"";
    for (const std::string& a : arguments)
        commande += " \"" + a + "\"";
    commande += " >\"" + out.string() + "\" 2>\"" + err.string() + "\" <" + EntreeVide + "\"";
    const int statut = lancer(commande);
    return {statut, lireTout(out), lireTout(err)};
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
    // programme may start with the emulator that runs it ("qemu-aarch64 -L ... path"): its words
    // come first, the first one looked up in PATH.
    std::vector<std::string> textes;
    std::istringstream mots(programme);
    for (std::string mot; mots >> mot;)
        textes.push_back(mot);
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
    const int erreur = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int brut = 0;
    if (erreur != 0 || ::waitpid(pid, &brut, 0) != pid)
        return {-1, "", "cannot run " + programme};
    return {WIFEXITED(brut) ? WEXITSTATUS(brut) : -1, lireTout(out), lireTout(err)};
}
#endif
