#pragma once
// One run's outputs: the report appended to its file and the CSV files replaced, committed together.
//
// Every CSV file is first written whole as a temporary beside its target (Fichier.h), then the
// report is appended, under its lock, and only then do the temporaries replace their targets. So
// whatever stops the run before the report is in (an error, lack of memory, a signal) leaves every
// file as it was: the report cut back, the temporaries removed. Once the report is in it cannot be
// taken back (another run may append after it), so a CSV that then cannot be put in place is
// reported as missing, with the report named as appended.

#include "Fichier.h"

#include <functional>
#include <string>
#include <vector>

// A CSV file of the run: what asks for it, as the messages name it ("--table"), its path ("-":
// standard output), what writes its text into the prepared file, and what the file is, as the
// messages name it ("Markdown file": a summary table in another format than CSV).
struct SortieCsv {
    std::string option;
    std::string chemin;
    std::function<void(FichierRemplacant&)> ecrire;
    std::string nature = "CSV file";
};

// A file that an output of the run may not replace, and how a refusal names it ("the population
// table"). Every front end refuses an output target against the same list, in the same words.
struct FichierProtege {
    std::string chemin;
    std::string role;
};

// The files of a run that its outputs may not replace: the data file, the population table (empty:
// none), the report (empty: none) and the groups table (empty: none).
std::vector<FichierProtege> FichiersProteges(const std::string& entree, const std::string& populations,
                                             const std::string& rapport, const std::string& groupes = {});

// The protected file that writing to cible would replace, or none: the same file under any name, a
// link or a hard link, or for a file not yet there the same path once links are followed (a dangling
// link included). Standard output and an empty path replace none.
const FichierProtege* FichierProtegeAtteint(const std::string& cible, const std::vector<FichierProtege>& proteges);

// Why cible may not be written, as designation ("The CSV file \"t.csv\"", as the front end names its
// target) followed by " is the population table; choose another file."; empty when it may.
std::string RefusDeCible(const std::string& cible, const std::string& designation, const std::vector<FichierProtege>& proteges);

// Why a run reading entree (and the population table at populations and the groups table at
// groupes, empty for none) may not write
// its report to rapport (empty: no report) and its CSV files to csv, as a message for the user;
// empty when it may. Checked before anything is read or written: a report or a CSV file that is
// the data file, the population table or the groups table, a CSV file that is the report or another
// CSV file of the run (the same file under any name: same device and inode; for files not yet
// there, the same path), two CSV files on standard output, a report to "-" (reports are appended to
// a file, never to standard output), a path left empty.
std::string RefusDesSorties(const std::string& entree, const std::string& populations, const std::string& rapport,
                            const std::vector<SortieCsv>& csv, const std::string& groupes = {});

// Writes one run's files: each CSV prepared beside its target, then ecrireRapport() (when rapport
// is not empty; it appends the report to rapport), then each CSV put in place, those written in
// place (standard output, a FIFO, a device) last. Before the report is in, a failure raises its own
// error with every file as it was. After, every CSV that can be put in place is, and those that
// cannot raise ECsvManquants (with the signal when a stop was asked meanwhile).
void EcrireSortiesDuRun(const std::string& rapport, const std::vector<SortieCsv>& csv,
                        const std::function<void()>& ecrireRapport);
