// R's tables (write.csv, write.table) and other matrices with label columns before the loci.
//
// R writes a first heading "" above its row names when it writes them: that column is then the
// individual's identifier. The label columns are those before the first locus column, a column
// whose cells are scores or missing codes; among them the identifier is the column headed id, ind,
// individual or sample (any case), else the first, and the population the column headed pop,
// population or group, else the last besides the identifier. A column of scores is never taken
// for a population: with none (only an identifier, or R's row names) the populations come from a
// population table.
//
// Which columns are labels is told by the whole file, never by one line: a column is a locus when
// every cell of it is a score or a missing code, so that a population numbered 1, 2, ... is a label
// column wherever its first 2 stands, and a locus whose first score is mistyped is not dropped as a
// label (0 and 1 beside another value: a locus with a faulty score, refused there).

#include "Formats.h"

#include "Erreurs.h"

#include <algorithm>
#include <utility>

namespace {

std::string minuscules(std::string v)
{
    for (char& c : v)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return v;
}

} // namespace

bool TitreIdentifiant(const std::string& h)
{
    const std::string m = minuscules(h);
    return m == "id" || m == "ind" || m == "individual" || m == "sample";
}

bool TitrePopulation(const std::string& h)
{
    const std::string m = minuscules(h);
    return m == "pop" || m == "population" || m == "group";
}

namespace {

bool nomIdentifiant(const std::string& h) { return TitreIdentifiant(h); }

bool nomPopulation(const std::string& h) { return TitrePopulation(h); }

} // namespace

bool ContenuColonne::noter(std::string_view v, std::int64_t ligne)
{
    if (v == "0")
        return !std::exchange(zero, true);
    if (v == "1")
        return !std::exchange(un, true);
    if (CodeManquant(v) || autre)
        return false;
    autre = true;
    ligneAutre = ligne;
    valeurAutre.assign(v);
    return true;
}

Etiquettes ColonnesEtiquettes(const std::vector<std::string>& entete, const std::vector<ContenuColonne>& contenus,
                              const LecteurEnregistrements& lecteur)
{
    const std::size_t C = entete.size();
    const auto contenu = [&](std::size_t c) -> const ContenuColonne& {
        static const ContenuColonne vide;
        return c < contenus.size() ? contenus[c] : vide;
    };
    // The last column named as a label (R's row names among them). After a column of scores, a
    // column named so is a label only when it holds something else than scores: a locus may be
    // named Pop or sample.
    std::size_t nommees = !entete.empty() && entete[0].empty() ? 1 : 0;
    bool apresUnLocus = false;
    for (std::size_t c = 0; c < C; ++c) {
        const bool nommee = nomIdentifiant(entete[c]) || nomPopulation(entete[c]);
        if (nommee && (!apresUnLocus || contenu(c).autre))
            nommees = c + 1;
        else if (!nommee && c >= 1 && c <= EtiquettesMax && contenu(c).locus())
            apresUnLocus = true;
    }
    // The first column identifies the individuals, unless it holds nothing but scores in the whole
    // file (numbered individuals 1, 2, ... are an identifier).
    if (nommees == 0 && C > 0 && !contenu(0).autre)
        throw EDonneesRefusees(lecteur.chemin(), 1,
                               "Line 1, column 1 of " + lecteur.nom() + " (" + lecteur.format() + "): the first column, " +
                                   EntreGuillemets(entete[0]) + ", holds nothing but scores: the file has no column identifying "
                                   "the individuals before its loci");
    Etiquettes e;
    // The first locus column: the first after them whose cells are all scores; without one among
    // the first columns, the usual layout (identifier, population, loci), whose reading then says
    // what is wrong.
    std::size_t premier = 0;
    for (std::size_t c = std::max<std::size_t>(nommees, 1); c < C && c <= EtiquettesMax; ++c)
        if (contenu(c).locus()) {
            premier = c + 1;
            break;
        }
    if (premier == 0)
        premier = std::max<std::size_t>(nommees, 2) + 1;
    e.nombre = premier - 1;
    for (std::size_t c = 0; c < e.nombre && c < C; ++c) {
        if (!e.identifiant && nomIdentifiant(entete[c]))
            e.identifiant = c + 1;
        if (!e.population && nomPopulation(entete[c]))
            e.population = c + 1;
    }
    if (!e.identifiant)
        e.identifiant = 1;
    // Else the population is the last label column besides the identifier, unless it holds
    // nothing but scores.
    if (!e.population) {
        std::size_t c = e.nombre;
        if (c == e.identifiant)
            --c;
        if (c >= 1 && c <= C && contenu(c - 1).autre)
            e.population = c;
    }
    return e;
}

std::string TexteEtiquettes(const std::vector<std::string>& entete, const Etiquettes& e, bool parTable)
{
    // "2 "where"", or "1 (R's row names)" under R's empty heading.
    const auto numeroEtTitre = [&](std::size_t c) {
        const std::string h = c <= entete.size() ? entete[c - 1] : std::string();
        return std::to_string(c) + " " + (c == 1 && h.empty() ? std::string("(R's row names)") : EntreGuillemets(h));
    };
    std::string t = parTable ? "populations from the population table by the identifier in column " + numeroEtTitre(e.identifiant)
                             : "population column " + numeroEtTitre(e.population) + ", identifier column " +
                                   numeroEtTitre(e.identifiant);
    std::vector<std::string> autres;
    for (std::size_t c = 1; c <= e.nombre && c <= entete.size(); ++c)
        if (c != e.identifiant && (parTable || c != e.population))
            autres.push_back(numeroEtTitre(c));
    if (!autres.empty()) {
        t += autres.size() == 1 ? " (label column " : " (label columns ";
        for (std::size_t k = 0; k < autres.size(); ++k)
            t += (k ? ", " : "") + autres[k];
        t += " not used)";
    }
    return t;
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
                               "loci, or in a population table (a CSV file with columns id and pop) given with it");
}
