#pragma once
// The summary table of a data set already analysed (Descripteurs.h), for a front end that shows it,
// copies it or hands it on as a data frame, and its text and file in CSV, Markdown or LaTeX.

#include "CommandeCourbes.h"
#include "CommandeEcriture.h"
#include "Descripteurs.h"
#include "Issue.h"
#include "Tableaux.h"
#include "TexteResume.h"

#include <optional>
#include <string>

struct ResultatResume {
    Descripteurs descripteurs;
    Tableau tableau; // the CSV's columns
};

// The descriptors of donnees at its n, from table (its table or whole curves at n). A matrix's raw
// figures need the tallies of every locus of its file (matrice, as CommandeLecture and
// CommandeCourbes keep them); without them only a data set that holds every locus of its file (a
// counts file, a matrix of which no locus was left out) can be summarised, others are refused.
Issue<ResultatResume> CommandeResume(const DonneesAnalyse& donnees, const Courbes& table, const DecompteMatrice* matrice);
Issue<ResultatResume> CommandeResume(const ResultatCourbes& resultats);

// The summary's format as its path ends (.csv, .md, .tex, any case; CSV for "-", standard output);
// none for another ending.
std::optional<FormatResume> FormatDuResume(const std::string& chemin);

// The text of the summary in one format, reals with decimales digits in the text tables (0 to 15).
Issue<std::string> CommandeTexteResume(const Descripteurs& r, FormatResume format, int decimales = 3);

// Writes the summary to chemin, in the format its name tells, whole or not at all; refused, in the
// words raremark-cli uses, where it would replace a file of the run, and when the name tells no
// format.
Issue<Ecrit> CommandeEcritureResume(const Descripteurs& r, const std::string& chemin, const FichiersDuRun& fichiers,
                                    int decimales = 3);
