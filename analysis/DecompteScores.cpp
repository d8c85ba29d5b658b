/*
 * Checks a table of scores held in memory and completes the counts made from it. VerifierScores
 * has to pass first, because the other two functions index names and populations without testing
 * the bounds. Each refusal is an EDonneesRefusees with the table's name and a row counted from 1,
 * or 0 when no single row is to blame.
 */
#include "DecompteScores.h"

#include <charconv>

namespace detail {

// Takes k and i counted from 0 and shows them counted from 1. It always throws.
void ScoreRefuse(const ScoresEnMemoire& s, std::size_t k, std::size_t i, double valeur)
{
    // to_chars keeps the score short: 0.5 is shown as 0.5, where std::to_string would give
    // 0.500000.
    char tampon[32];
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, valeur);
    throw EDonneesRefusees(s.nom, static_cast<std::int64_t>(k + 1),
                           "The score \"" + std::string(tampon, r.ptr) + "\" at row " + std::to_string(k + 1) + ", column " +
                               std::to_string(i + 1) + " (locus \"" + TexteAffichable(s.nomsLoci[i]) + "\") of " + s.nom +
                               " is neither 0 nor 1 nor missing (NA)");
}

void VerifierScores(const ScoresEnMemoire& s)
{
    if (s.individus == 0)
        throw EDonneesRefusees(s.nom, 0, "The scores of " + s.nom + " have no rows: there is no individual to rarefy");
    if (s.loci == 0)
        throw EDonneesRefusees(s.nom, 0, "The scores of " + s.nom + " have no columns: there is no locus to rarefy");
    // This size test has to precede the loops below, which read population[k] for each row.
    if (s.population.size() != s.individus)
        throw EDonneesRefusees(s.nom, 0,
                               "The scores of " + s.nom + " have " + std::to_string(s.individus) + " rows but " +
                                   std::to_string(s.population.size()) + " populations are given: one per row is needed");
    if (s.nomsLoci.size() != s.loci)
        throw EDonneesRefusees(s.nom, 0,
                               "The scores of " + s.nom + " have " + std::to_string(s.loci) + " columns but " +
                                   std::to_string(s.nomsLoci.size()) + " locus names");
    for (std::size_t k = 0; k < s.individus; ++k)
        if (s.population[k] < 0 || static_cast<std::size_t>(s.population[k]) >= s.nomsPop.size())
            throw EDonneesRefusees(s.nom, static_cast<std::int64_t>(k + 1),
                                   "Row " + std::to_string(k + 1) + " of " + s.nom + " has no population");
    // A population written as a missing-score code ("NA", "-", ...) is no population's name, here as
    // in a file: refused, naming the first rows that carry it.
    for (std::size_t j = 0; j < s.nomsPop.size(); ++j) {
        // Blanks are stripped before the test, so a name made only of blanks is refused as empty.
        const std::string_view nom = SansEspacesUnicode(s.nomsPop[j]);
        if (!nom.empty() && !CodeManquant(nom))
            continue;
        std::vector<std::size_t> lignes;
        std::size_t nombre = 0;
        // The && raises nombre only for rows of population j, so it counts them all while lignes
        // keeps the first five. With seven such rows, the message lists five and ends with "and 2
        // more".
        for (std::size_t k = 0; k < s.individus; ++k)
            if (static_cast<std::size_t>(s.population[k]) == j && nombre++ < 5)
                lignes.push_back(k + 1);
        // CompleterDecompte refuses such a population later, as one without individuals.
        if (lignes.empty())
            continue; // named but given to no row
        std::string ou;
        for (std::size_t r = 0; r < lignes.size(); ++r)
            ou += (r ? ", " : "") + std::to_string(lignes[r]);
        if (nombre > lignes.size())
            ou += " and " + std::to_string(nombre - lignes.size()) + " more";
        throw EDonneesRefusees(s.nom, static_cast<std::int64_t>(lignes[0]),
                               "The population of row" + std::string(nombre > 1 ? "s " : " ") + ou + " of " + s.nom + " is " +
                                   (nom.empty() ? std::string("empty") : "\"" + TexteAffichable(s.nomsPop[j]) + "\", a missing-score code,") +
                                   " not a population name: give every individual its population");
    }
}

// The columns of m.manquants must already hold their final counts, since those with only zeros are
// emptied here.
void CompleterDecompte(const ScoresEnMemoire& s, DecompteMatrice& m)
{
    m.format = FormatEntree::MatriceDelimitee;
    m.fichier = s.nom;
    m.nomsLoci = s.nomsLoci;
    m.nomsPop = s.nomsPop;
    // Sized by the names rather than the rows, so a population without a row keeps a 0 that the
    // next loop finds.
    m.individus.assign(s.nomsPop.size(), 0);
    for (const std::int32_t j : s.population)
        ++m.individus[static_cast<std::size_t>(j)];
    for (std::size_t j = 0; j < m.individus.size(); ++j)
        if (m.individus[j] == 0)
            throw EDonneesRefusees(s.nom, 0,
                                   "Population " + std::to_string(j + 1) + " (\"" + TexteAffichable(s.nomsPop[j]) + "\") of " + s.nom +
                                       " has no individual");
    m.notices = s.notices;
    // As the file readers leave them: no missing scores in a population, no column for them.
    for (auto& colonne : m.manquants) {
        // An empty column thus stands for zero missing scores at each locus: 0, 0, 0 is emptied,
        // while 0, 2, 0 stays whole. Code reading a column must test for empty before indexing it.
        bool aucun = true;
        for (const std::int32_t v : colonne)
            aucun = aucun && v == 0;
        if (aucun)
            colonne.clear();
    }
}

} // namespace detail
