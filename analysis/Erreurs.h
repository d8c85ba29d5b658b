#pragma once
// The engine's errors. Every failure is raised as one of these and travels up to the front end,
// which shows what() to the user; callers and tests read the fields, never parse the text.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Bytes as they can be shown in a message: printable ASCII and well-formed UTF-8 as they are,
// every other byte (a control byte, a UTF-16 file's zeros, a stray byte) as \xHH.
std::string TexteAffichable(std::string_view octets);

// Base of every error the engine raises.
class Erreur : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The input file could not be opened (missing, no access, a folder). Carries no message: the
// analysis command shows its own text for it.
class EFichierEntreeEronne : public Erreur {
public:
    EFichierEntreeEronne() : Erreur("") {}
};

// A failure of reading or writing a file. code is the operating system's error number of the
// failed call, or CodeEntreeNumeriqueInvalide when a value's text is not a number of the kind expected.
class EEntreeSortie : public Erreur {
public:
    static constexpr int CodeEntreeNumeriqueInvalide = 106;

    EEntreeSortie(int code, std::string chemin, const std::string& message)
        : Erreur(message), code_(code), chemin_(std::move(chemin)) {}

    int code() const { return code_; }
    const std::string& chemin() const { return chemin_; }

private:
    int code_;
    std::string chemin_;
};

// The data file is well formed but cannot be analysed: it ends before every declared value was
// read, or a value makes the rarefaction meaningless (a count above its sample size, ...).
// ligne and colonne are the 1-based line and cell of the file the message points at (0: none).
class EDonneesRefusees : public Erreur {
public:
    EDonneesRefusees(std::string chemin, std::int64_t ligne, const std::string& message, std::int64_t colonne = 0)
        : Erreur(message), chemin_(std::move(chemin)), ligne_(ligne), colonne_(colonne) {}

    const std::string& chemin() const { return chemin_; }
    std::int64_t ligne() const { return ligne_; }
    std::int64_t colonne() const { return colonne_; }

private:
    std::string chemin_;
    std::int64_t ligne_;
    std::int64_t colonne_;
};

// A dimension that no array can have (below -1, or more values than the file can hold).
class EIntervalle : public Erreur {
public:
    using Erreur::Erreur;
};

// A floating-point overflow: a sample size too large for a double. The reader's checks keep every
// other floating-point fault out of the statistics.
class EVirguleFlottante : public Erreur {
public:
    using Erreur::Erreur;
};

// Not enough memory for the arrays of a data set.
class EMemoire : public Erreur {
public:
    using Erreur::Erreur;
};

// The run was asked to stop (Interruption.h) by signal, a number above 0: the files were put back
// as they were before the run.
class EInterrompu : public Erreur {
public:
    explicit EInterrompu(int signal)
        : Erreur("Stopped by signal " + std::to_string(signal) + "; every file was left as it was before the run"),
          signal_(signal) {}

    int signal() const { return signal_; }

private:
    int signal_;
};

// The report was appended but some CSV files of the same run could not be put in place (a failed
// replacement, or a stop asked after the report was in). manquants: their paths. signal: the
// signal that stopped the run, or 0; code: the system's error number of the failure, or 0.
class ECsvManquants : public Erreur {
public:
    ECsvManquants(std::string rapport, std::vector<std::string> manquants, int code, int signal, const std::string& message)
        : Erreur(message), rapport_(std::move(rapport)), manquants_(std::move(manquants)), code_(code), signal_(signal) {}

    const std::string& rapport() const { return rapport_; }
    const std::vector<std::string>& manquants() const { return manquants_; }
    int code() const { return code_; }
    int signal() const { return signal_; }

private:
    std::string rapport_;
    std::vector<std::string> manquants_;
    int code_, signal_;
};
