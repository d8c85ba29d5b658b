/*
 * Reads a table giving the group of each population and refuses one that is ambiguous or
 * incomplete. The start of the source is examined first, for its encoding and its separator,
 * because the record reader needs the separator when it is built. The header then fixes the two
 * columns, and each later row is trimmed, checked, converted to UTF-8 and entered in the index.
 * The index decides whether a row adds a population, repeats one or contradicts it.
 */
#include "TableGroupes.h"

#include "Encodage.h"
#include "Enregistrements.h"

#include <algorithm>

namespace {

// Only A to Z are folded, whatever the locale; accented letters and other bytes stay as they are.
std::string minuscules(std::string_view v)
{
    std::string m(v);
    for (char& c : m)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return m;
}

// Raises ETableGroupes, which keeps the column as well as the line. The first character of the
// location is overwritten by a capital, since the location opens the message; it must not be
// empty.
[[noreturn]] void refuser(const LecteurEnregistrements& lecteur, std::int64_t colonne, const std::string& quoi)
{
    std::string ici = lecteur.ou(colonne);
    ici[0] = 'L';
    throw ETableGroupes(lecteur.chemin(), lecteur.ligne(), colonne, ici + " (" + lecteur.format() + "): " + quoi);
}

} // namespace

TableGroupes LectureTableGroupes(SourceOctets& source, bool parIndividu)
{
    source.remplir(1 << 16);
    const std::string_view debut(source.debut(), source.taille());
    const char* format = parIndividu ? "population table" : "group table";
    if (const char* encodage = EncodageLarge(debut))
        throw ETableGroupes(source.nom(), 1, 0,
                            std::string(parIndividu ? "The population table " : "The group table ") + TexteAffichable(source.nom()) +
                                " is " + encodage + " text, which Raremark does not read: save it as \"CSV UTF-8\" or as plain text (UTF-8)");
    // Tab-separated when its header holds a tab, else comma-separated (semicolons for a
    // spreadsheet set to a decimal comma), as a population table.
    const std::string_view premiere = debut.substr(0, debut.find_first_of("\r\n"));
    // For example "pop;group" has one semicolon against no comma and gives a semicolon; a tie, or
    // a header of one column, gives the comma.
    const char sep = premiere.find('\t') != std::string_view::npos ? '\t'
                     : std::count(premiere.begin(), premiere.end(), ';') > std::count(premiere.begin(), premiere.end(), ',') ? ';'
                                                                                                             : ',';
    LecteurEnregistrements lecteur(source, sep, '\n', format);
    TableGroupes t;
    t.fichier = source.nom();
    if (!lecteur.suivantNonVide())
        throw ETableGroupes(source.nom(), 1, 0, std::string("The ") + format + " " + lecteur.nom() + " is empty");
    Curseur c = lecteur.curseur();
    std::string_view v;
    // Columns count from 1, so 0 means not found yet; the first matching heading wins.
    std::int64_t pop = 0, groupe = 0, colonnes = 0;
    while (lecteur.cellule(c, colonnes + 1, v)) {
        ++colonnes;
        const std::string m = minuscules(v);
        if (!pop && (m == "pop" || m == "population"))
            pop = colonnes;
        if (!groupe && m == "group")
            groupe = colonnes;
    }
    if (!pop)
        refuser(lecteur, 0, "no column is headed pop or population (the header names the columns: the population, its group)");
    if (!groupe)
        refuser(lecteur, 0, "no column is headed group (the header names the columns: the population, its group)");
    t.colonnePopulation = pop;
    std::string population, nomGroupe;
    while (lecteur.suivantNonVide()) {
        c = lecteur.curseur();
        // Cleared for each row: a row too short to reach a column would otherwise keep the name of
        // the row before, and pass the checks for empty names.
        population.clear();
        nomGroupe.clear();
        for (std::int64_t k = 1; lecteur.cellule(c, k, v); ++k) {
            if (k == pop)
                population.assign(SansEspacesUnicode(v));
            else if (k == groupe)
                nomGroupe.assign(SansEspacesUnicode(v));
        }
        if (population.empty())
            refuser(lecteur, pop, "the population is empty");
        if (nomGroupe.empty())
            refuser(lecteur, groupe, "the group of " + EntreGuillemets(population) + " is empty");
        // Names in another encoding than UTF-8 read as Windows-1252, as a population table's are,
        // so that they meet the data's names (converted the same way) and reach the outputs in UTF-8.
        if (!Utf8Valide(population))
            population = DepuisWindows1252(population);
        if (!Utf8Valide(nomGroupe))
            nomGroupe = DepuisWindows1252(nomGroupe);
        // The key is the converted name, so one population written in two encodings is one entry.
        // Its value is the position the push_backs below will fill: the third distinct population
        // gets 2.
        const auto [it, nouveau] = t.index.emplace(population, t.populations.size());
        if (!nouveau) {
            const std::size_t k = it->second;
            if (t.groupes[k] != nomGroupe)
                refuser(lecteur, groupe,
                        "the population " + EntreGuillemets(population) + " is given two groups, " + EntreGuillemets(t.groupes[k]) +
                            " (line " + std::to_string(t.lignes[k]) + ") and " + EntreGuillemets(nomGroupe));
            // Two different groups are refused in both modes above; a plain repetition is refused
            // only when rows stand for populations.
            if (!parIndividu)
                refuser(lecteur, pop,
                        "the population " + EntreGuillemets(population) + " is listed twice (first on line " +
                            std::to_string(t.lignes[k]) + ")");
            continue;
        }
        // The three vectors grow together, or the positions held in the index would no longer
        // match them.
        t.populations.push_back(population);
        t.groupes.push_back(nomGroupe);
        t.lignes.push_back(lecteur.ligne());
    }
    if (t.populations.empty())
        refuser(lecteur, 0, "the table has a header and no population");
    return t;
}

TableGroupes LectureTableGroupes(const std::string& chemin, bool parIndividu)
{
    try {
        SourceOctets source(chemin);
        return LectureTableGroupes(source, parIndividu);
    } catch (const EFichierEntreeEronne&) {
        throw EDonneesRefusees(chemin, 0, ProblemeDEntree(chemin, parIndividu ? "The population table" : "The group table"));
    }
}
