// R's tables (write.csv, write.table) and other matrices with label columns before the loci.
//
// R writes a first heading "" above its row names when it writes them: that column is then the
// individual's identifier. The label columns are those before the first locus column, a column
// whose cells are scores or missing codes; among them the identifier is the column headed id, ind,
// individual or sample (any case), else the first, and the population the column headed pop,
// population or group, else the last. A column of scores is never taken for a population: with
// none (only an identifier, or R's row names) the populations come from a population table.

#include "Formats.h"

#include "Erreurs.h"

#include <algorithm>

namespace {

std::string minuscules(std::string v)
{
    for (char& c : v)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return v;
}

bool nomIdentifiant(const std::string& h)
{
    const std::string m = minuscules(h);
    return m == "id" || m == "ind" || m == "individual" || m == "sample";
}

bool nomPopulation(const std::string& h)
{
    const std::string m = minuscules(h);
    return m == "pop" || m == "population" || m == "group";
}

} // namespace

Etiquettes ColonnesEtiquettes(const std::vector<std::string>& entete, const std::vector<std::string>& premiere,
                              std::size_t debutMin, const LecteurEnregistrements& lecteur)
{
    const std::size_t C = entete.size();
    // The last column named as a label (R's row names among them).
    std::size_t nommees = !entete.empty() && entete[0].empty() ? 1 : 0;
    for (std::size_t c = 0; c < C; ++c)
        if (nomIdentifiant(entete[c]) || nomPopulation(entete[c]))
            nommees = c + 1;
    Etiquettes e;
    // The first locus column: the first after them whose first cell is a score; without one,
    // the usual layout (identifier, population, loci), whose reading then says what is wrong.
    std::size_t premier = 0;
    for (std::size_t c = std::max(nommees, debutMin); c < C && c < premiere.size(); ++c)
        if (Score(premiere[c])) {
            premier = c + 1;
            break;
        }
    e.parContenu = premier != 0 && premier > nommees + 1;
    if (premier == 0)
        premier = std::max({nommees, std::size_t{2}, debutMin}) + 1;
    e.nombre = premier - 1;
    for (std::size_t c = 0; c < e.nombre && c < C; ++c) {
        if (!e.identifiant && nomIdentifiant(entete[c]))
            e.identifiant = c + 1;
        if (!e.population && nomPopulation(entete[c]))
            e.population = c + 1;
    }
    if (e.nombre == 0)
        lecteur.refuser(1, "the first column, " + EntreGuillemets(C ? entete[0] : "") +
                               ", holds scores: the file has no column identifying the individuals before its loci");
    if (!e.identifiant)
        e.identifiant = 1;
    if (!e.population && e.nombre >= 2 && e.nombre != e.identifiant)
        e.population = e.nombre;
    // A file read again over a column taken for a locus only when nothing else gives populations.
    e.parContenu = e.parContenu && e.population == 0;
    return e;
}

void RefuserSansPopulation(const std::vector<std::string>& entete, const Etiquettes& e, const LecteurEnregistrements& lecteur)
{
    const std::size_t premier = e.nombre + 1;
    const std::string colonne = premier <= entete.size()
                                    ? "column " + std::to_string(premier) + " (" + EntreGuillemets(entete[premier - 1]) + ")"
                                    : "the column after the identifier";
    throw EDonneesRefusees(lecteur.chemin(), 1,
                           "The matrix " + lecteur.nom() + " gives no populations: " + colonne +
                               " holds only scores, so it is a locus and not a population, and no column before it is "
                               "headed pop, population or group. Give the populations in a column headed pop before the "
                               "loci, or in a population table (raremark-cli --populations FILE)");
}
