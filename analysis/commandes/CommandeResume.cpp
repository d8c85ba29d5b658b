/*
 * Summarises an analysed data set as descriptors and a table, and renders the descriptors as text
 * or as a file. FormatDuResume reads the format off the path's ending, and the writing command
 * relies on it both to refuse a path and to choose the layout.
 */
#include "CommandeResume.h"

#include "Chemins.h"
#include "Fichier.h"
#include "TableauResume.h"

#include <cctype>

Issue<ResultatResume> CommandeResume(const DonneesAnalyse& donnees, const Courbes& table, const DecompteMatrice* matrice)
{
    return Executer<ResultatResume>(donnees.FichierEntree, [&](Issue<ResultatResume>& issue) {
        ResultatResume& r = issue.resultats;
        r.descripteurs = matrice ? ResumeDescripteurs(*matrice, donnees, table) : ResumeDescripteurs(donnees, table);
        r.tableau = TableauResume(r.descripteurs);
    });
}

Issue<ResultatResume> CommandeResume(const ResultatCourbes& resultats)
{
    return CommandeResume(*resultats.donnees, *resultats.courbes, resultats.matrice.get());
}

std::optional<FormatResume> FormatDuResume(const std::string& chemin)
{
    if (EstSortieStandard(chemin))
        return FormatResume::Csv;
    // The search stops at separators as well as at the dot, so a folder's dot is not taken for an
    // extension: "out.md/summary" stops at the slash and has no format, while "a.b.CSV" gives
    // ".csv" once in lower case.
    const std::size_t point = chemin.find_last_of("./\\");
    if (point == std::string::npos || chemin[point] != '.')
        return std::nullopt;
    std::string extension = chemin.substr(point);
    // tolower is undefined for a negative value other than EOF, which a non-ASCII byte gives where
    // char is signed, hence the cast.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".csv")
        return FormatResume::Csv;
    if (extension == ".md")
        return FormatResume::Markdown;
    if (extension == ".tex")
        return FormatResume::Latex;
    return std::nullopt;
}

Issue<std::string> CommandeTexteResume(const Descripteurs& r, FormatResume format, int decimales)
{
    return Executer<std::string>({}, [&](Issue<std::string>& issue) { issue.resultats = TexteResume(r, format, decimales); });
}

Issue<Ecrit> CommandeEcritureResume(const Descripteurs& r, const std::string& chemin, const FichiersDuRun& fichiers, int decimales)
{
    const std::optional<FormatResume> format = FormatDuResume(chemin);
    // Standard output has a format (CSV), so it needs its own test to be refused here. Past this
    // point format holds a value.
    if (!format || EstSortieStandard(chemin))
        return {{}, {}, Refus(GenreErreur::SortieRefusee,
                              "The summary file " + TexteAffichable(chemin) +
                                  " does not tell its format: give a name ending in .csv (CSV), .md (Markdown) or .tex (LaTeX).",
                              chemin)};
    const char* nature = *format == FormatResume::Markdown ? "Markdown file"
                         : *format == FormatResume::Latex  ? "LaTeX file"
                                                           : "CSV file";
    return EcritureSortie("summary", chemin, fichiers,
                          [&](FichierRemplacant& f) { EcrireResume(r, *format, f, decimales); }, nature);
}
