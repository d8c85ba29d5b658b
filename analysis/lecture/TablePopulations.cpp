/*
 * Reads which population each individual belongs to, then answers for the individuals of a score
 * file. Reading settles the line ending, separator and columns from the start of the text, then
 * enters each row in an index by identifier. PopulationParTable looks up one individual and marks
 * its row in a vector that the caller owns. NoticeTable counts the rows left unmarked, so it
 * belongs after the last lookup, with the same table and vector.
 */
#include "TablePopulations.h"

#include "Encodage.h"
#include "Enregistrements.h"
#include "Erreurs.h"
#include "Formats.h"

#include <algorithm>
#include <cstring>

namespace {

std::string minuscules(std::string_view v)
{
    std::string m(v);
    for (char& c : m)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return m;
}

} // namespace

// The index is keyed by std::string, hence the copy of the view. The pointer leads into the index
// itself and lasts only as long as that entry.
const std::size_t* TablePopulations::chercher(std::string_view id) const
{
    const auto it = index.find(std::string(id));
    return it == index.end() ? nullptr : &it->second;
}

TablePopulations LectureTablePopulations(SourceOctets& source)
{
    // The line ending and the separator must be known before the reader is built, so the start of
    // the source is buffered and examined here first.
    source.remplir(1 << 16);
    const std::string_view debut(source.debut(), source.taille());
    if (const char* encodage = EncodageLarge(debut))
        throw EDonneesRefusees(source.nom(), 1,
                               "The population table " + TexteAffichable(source.nom()) + " is " + encodage +
                                   " text, which Raremark does not read: save it as \"CSV UTF-8\" or as plain text (UTF-8)");
    // Lines end with LF or CR LF, or with a bare CR (old Mac spreadsheets) when the first line does.
    const std::size_t cr = debut.find('\r');
    // With "id,pop" followed by CR and "A1", the byte after the CR is not LF, so CR ends the
    // lines; with CR LF it is, and LF does. A CR that is the last byte buffered also leaves LF.
    const char finLigne = cr != std::string_view::npos && cr < debut.find('\n') && cr + 1 < debut.size() && debut[cr + 1] != '\n'
                              ? '\r'
                              : '\n';
    // Tab-separated when its header holds a tab, else comma-separated (semicolons for a
    // spreadsheet set to a decimal comma).
    const std::string_view premiere = debut.substr(0, debut.find_first_of("\r\n"));
    const char sep = premiere.find('\t') != std::string_view::npos                                          ? '\t'
                     : std::count(premiere.begin(), premiere.end(), ';') > std::count(premiere.begin(), premiere.end(), ',') ? ';'
                                                                                                             : ',';
    LecteurEnregistrements lecteur(source, sep, finLigne, "population table");
    TablePopulations t;
    t.fichier = source.nom();
    if (!lecteur.suivantNonVide())
        throw EDonneesRefusees(source.nom(), 1, "The population table " + lecteur.nom() + " is empty");
    Curseur c = lecteur.curseur();
    std::string_view v;
    // Columns count from 1 and 0 means not found. The first matching heading wins: in
    // "sample,id,pop" the identifier is column 1.
    std::size_t id = 0, pop = 0;
    std::int64_t colonnes = 0;
    while (lecteur.cellule(c, colonnes + 1, v)) {
        ++colonnes;
        const std::string m = minuscules(v);
        if (!id && (m == "id" || m == "ind" || m == "individual" || m == "sample"))
            id = static_cast<std::size_t>(colonnes);
        if (!pop && (m == "pop" || m == "population"))
            pop = static_cast<std::size_t>(colonnes);
    }
    if (!pop)
        lecteur.refuser(0, "no column is headed pop or population (the header names the columns: an identifier, "
                           "the population, then anything else)");
    // Without a known heading, the identifier is the first column that is not the population:
    // "name,pop" gives 1 and "pop,name" gives 2. A header with "pop" alone also gives 2, which the
    // next test refuses as beyond its single column.
    if (!id)
        id = pop == 1 ? 2 : 1;
    if (static_cast<std::int64_t>(id) > colonnes)
        lecteur.refuser(0, "the header has no column for the identifiers besides the population");
    std::string identifiant, population;
    while (lecteur.suivantNonVide()) {
        c = lecteur.curseur();
        identifiant.clear();
        population.clear();
        // Set when the row reaches the column, so that a row cut short is refused like one with an
        // empty cell.
        bool ident = false, popu = false;
        for (std::size_t k = 1; lecteur.cellule(c, static_cast<std::int64_t>(k), v); ++k) {
            // Trimmed of Unicode spaces as a matrix's names are, so that an identifier a spreadsheet
            // left a no-break space after still finds its individual.
            if (k == id) {
                identifiant.assign(SansEspacesUnicode(v));
                ident = true;
            } else if (k == pop) {
                population.assign(SansEspacesUnicode(v));
                popu = true;
            }
        }
        // The identifier is checked first because the messages about the population quote it.
        if (!ident || identifiant.empty())
            lecteur.refuser(static_cast<std::int64_t>(id), "the identifier is empty");
        if (!popu || population.empty())
            lecteur.refuser(static_cast<std::int64_t>(pop), "the population of " + EntreGuillemets(identifiant) + " is empty");
        if (CodeManquant(population))
            lecteur.refuser(static_cast<std::int64_t>(pop), "the population of " + EntreGuillemets(identifiant) + " is " +
                                                                EntreGuillemets(population) +
                                                                ", a missing-score code, not a population name");
        // Population names reach the outputs: in UTF-8, as a matrix's names are.
        if (!Utf8Valide(population)) {
            // Only the first place is kept; being non-empty, it is also what makes NoticeTable
            // report the conversion.
            if (t.premierWindows1252.empty())
                t.premierWindows1252 = Lieu{lecteur.ligne(), static_cast<std::int64_t>(pop)}.texte();
            population = DepuisWindows1252(population);
        }
        // An identifier already present leaves the index unchanged. The populations are compared
        // after conversion, so the same name in two encodings is no conflict, and a row that
        // agrees with the first is skipped.
        const auto [it, nouveau] = t.index.emplace(identifiant, t.identifiants.size());
        if (!nouveau) {
            if (t.populations[it->second] != population)
                lecteur.refuser(static_cast<std::int64_t>(pop),
                                "the individual " + EntreGuillemets(identifiant) + " is given two populations, " +
                                    EntreGuillemets(t.populations[it->second]) + " and " + EntreGuillemets(population));
            continue;
        }
        // An identifier in Windows-1252 is found as it is written in a matrix in either encoding.
        if (!Utf8Valide(identifiant))
            t.index.emplace(DepuisWindows1252(identifiant), t.identifiants.size());
        // Both vectors grow by one for each new individual, at the position just indexed. The
        // index may hold more keys than there are rows, as an identifier can have two spellings,
        // so individuals are counted from identifiants.
        t.identifiants.push_back(identifiant);
        t.populations.push_back(population);
    }
    // Asked once the rows are read, since the mark is met while reading; otherwise ligneMarque
    // stays 0, which NoticeTable takes as no mark.
    if (source.finParMarque())
        t.ligneMarque = source.ligneDeLaMarque();
    return t;
}

TablePopulations LectureTablePopulations(const std::string& chemin)
{
    try {
        SourceOctets source(chemin);
        return LectureTablePopulations(source);
    } catch (const EFichierEntreeEronne&) {
        // Not the input file: the front ends' message for it would mislead.
        throw EDonneesRefusees(chemin, 0, ProblemeDEntree(chemin, "The population table"));
    }
}

// An unknown individual is refused at the reader's current line and the given column; the code
// after relies on refuser not returning. The view returned points into the table, which must
// outlive it unchanged.
std::string_view PopulationParTable(const TablePopulations& table, std::vector<bool>& utilisees, std::string_view id,
                                    std::int64_t colonne, const LecteurEnregistrements& lecteur)
{
    const std::size_t* k = table.chercher(id);
    if (!k)
        lecteur.refuser(colonne, "the individual " + EntreGuillemets(id) + " is not in the population table " +
                                     TexteAffichable(table.fichier));
    // The caller may pass an empty vector: the first lookup gives it one false per individual. A
    // vector of another size is reset, losing its marks.
    if (utilisees.size() != table.identifiants.size())
        utilisees.assign(table.identifiants.size(), false);
    utilisees[*k] = true;
    return table.populations[*k];
}

void NoticeTable(const TablePopulations& table, const std::vector<bool>& utilisees, DecompteMatrice& m)
{
    if (!table.premierWindows1252.empty())
        m.notices.push_back("The population names in the population table " + TexteAffichable(table.fichier) +
                            " are not UTF-8 text: read as Windows-1252 (the first at " + table.premierWindows1252 +
                            "), and written in UTF-8");
    if (table.ligneMarque > 0)
        m.notices.push_back(NoticeMarqueFin("The population table " + TexteAffichable(table.fichier), table.ligneMarque));
    // An empty vector means that no lookup succeeded, so every individual counts as unused;
    // counting its false entries would give 0 and hide that. With 5 individuals and 3 marked, the
    // notice says "2 of the 5".
    const auto nonUtilisees = utilisees.empty() ? static_cast<std::ptrdiff_t>(table.identifiants.size())
                                                : std::count(utilisees.begin(), utilisees.end(), false);
    if (nonUtilisees > 0)
        m.notices.push_back(std::to_string(nonUtilisees) + " of the " + std::to_string(table.identifiants.size()) +
                            " individuals of the population table " + TexteAffichable(table.fichier) + " are not in " +
                            TexteAffichable(m.fichier));
}
