#pragma once
// What every command returns to the front end that asked: its results, the notices the user is to
// read, and on failure one error, described by what it is rather than by its text, so that a front
// end tells a missing file from a refused line without reading the message.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class GenreErreur {
    CheminManquant,     // a path the command needs was not chosen
    EntreeIntrouvable,  // the data file cannot be opened: missing, a folder, no access
    SortieRefusee,      // an output would replace an input, the report or another output
    DonneesRefusees,    // the file was read but its content is refused (file, line, column)
    EntreeSortie,       // the system failed a read or a write (code: its error number)
    Memoire,            // not enough memory
    Annulee,            // the front end asked to stop: nothing to show
    Interrompue,        // a signal stopped the run, every file as it was (signal)
    CsvManquants,       // the report went in, some CSV files did not (manquants, signal)
    Autre,              // any other refusal of the engine
};

// The kind's name for a front end that hands the error on as data (R, Python, a web page):
// "input_not_found", "data_refused", ...
const char* NomDuGenre(GenreErreur genre);

struct ErreurCommande {
    GenreErreur genre = GenreErreur::Autre;
    std::string message;    // as the user is to read it, ending with a full stop
    std::string chemin;     // the file it is about; empty when none
    std::int64_t ligne = 0; // 1-based; 0 when it is about no line
    std::int64_t colonne = 0;
    int code = 0;           // the system's error number of a failed read or write
    int signal = 0;         // the signal that stopped the run
    std::vector<std::string> manquants; // the CSV files not put in place
    std::exception_ptr origine; // the engine's error itself, for the window's adapter, which raises it again
};

template <typename Resultats>
struct Issue {
    Resultats resultats;                 // meaningful only without erreur
    std::vector<std::string> notices;    // in the order the user is to read them, even on failure
    std::optional<ErreurCommande> erreur;

    bool reussie() const { return !erreur; }
};

// The error a command ends with for the exception e, raised while working on the data file at
// entree (named when it cannot be opened). The one place where the engine's errors become what a
// user reads.
ErreurCommande ErreurDe(std::exception_ptr e, const std::string& entree);

// A refusal the command makes itself, before reading or writing anything.
ErreurCommande Refus(GenreErreur genre, const std::string& message, const std::string& chemin = {});

// Runs travail, which fills the outcome; whatever it raises ends the outcome with ErreurDe, its
// results reset and its notices kept.
template <typename Resultats>
Issue<Resultats> Executer(const std::string& entree, const std::function<void(Issue<Resultats>&)>& travail)
{
    Issue<Resultats> issue;
    try {
        travail(issue);
    } catch (...) {
        issue.erreur = ErreurDe(std::current_exception(), entree);
        issue.resultats = Resultats{};
    }
    return issue;
}

// How an error's message is shown to the user: with a full stop added when it is not empty and
// its last character sorts after the full stop (nothing is added after ".", " " or "!").
std::string AvecPointFinal(const std::string& message);
