#pragma once
// The engine's errors. Every failure is raised as one of these and travels up to the front end,
// which shows what() to the user; callers and tests read the fields, never parse the text.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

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
// ligne is the 1-based line of the file the message points at.
class EDonneesRefusees : public Erreur {
public:
    EDonneesRefusees(std::string chemin, std::int64_t ligne, const std::string& message)
        : Erreur(message), chemin_(std::move(chemin)), ligne_(ligne) {}

    const std::string& chemin() const { return chemin_; }
    std::int64_t ligne() const { return ligne_; }

private:
    std::string chemin_;
    std::int64_t ligne_;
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
