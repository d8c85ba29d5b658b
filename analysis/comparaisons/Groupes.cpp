/*
 * Assigns each population of a data set to a group, by name. GroupesDesPopulations checks the
 * table against the data in both directions, then lists one group name per population in data
 * order; GroupesDepuisNoms starts from such a list directly. Both pass it to regrouper, which does
 * the numbering, and then refuse a result with fewer than two groups.
 */
#include "Groupes.h"

#include "Enregistrements.h"

#include <unordered_map>

namespace {

// The groups from the name of each population's group, numbered in the order they first come.
Groupes regrouper(const std::vector<std::string>& nomDuGroupe, const std::vector<std::string>& nomsPop)
{
    Groupes g;
    std::unordered_map<std::string, std::size_t> numero;
    for (std::size_t j = 0; j < nomDuGroupe.size(); ++j) {
        // The number offered is the next free one, and emplace ignores it if the name is already
        // known. Names N, S, N give groupeDe = 0, 1, 0 and membres = {1, 3}, {2}.
        const auto [it, nouveau] = numero.emplace(nomDuGroupe[j], g.noms.size());
        if (nouveau) {
            g.noms.push_back(nomDuGroupe[j]);
            g.membres.emplace_back();
        }
        g.groupeDe.push_back(it->second);
        g.membres[it->second].push_back(j + 1);
    }
    for (std::size_t k = 0; k < g.noms.size(); ++k)
        if (g.membres[k].size() == 1)
            g.notices.push_back("The group " + EntreGuillemets(g.noms[k]) + " has a single population, " +
                                EntreGuillemets(nomsPop[g.membres[k][0] - 1]) +
                                ": its standard error is undefined, and it weighs on the group tests as one population");
    return g;
}

} // namespace

Groupes GroupesDesPopulations(const TableGroupes& table, const DonneesAnalyse& d)
{
    // A negative count would become huge as a size_t, so it is taken as 0.
    const std::size_t P = d.NbPop > 0 ? static_cast<std::size_t>(d.NbPop) : 0;
    std::unordered_map<std::string, std::size_t> population;
    std::vector<std::string> noms(P);
    for (std::size_t j = 1; j <= P; ++j) {
        noms[j - 1] = d.nomPop(j);
        population.emplace(noms[j - 1], j);
    }
    const std::string fichier = TexteAffichable(table.fichier);
    // First direction: a table entry unknown to the data stops the reading, at its own line. This
    // comes before the search for missing populations, so a misspelt name is reported where it was
    // typed.
    for (std::size_t k = 0; k < table.populations.size(); ++k)
        if (population.find(table.populations[k]) == population.end())
            throw ETableGroupes(table.fichier, table.lignes[k], table.colonnePopulation,
                                "Line " + std::to_string(table.lignes[k]) + ", column " + std::to_string(table.colonnePopulation) +
                                    " of " + fichier + " (group table): the population " + EntreGuillemets(table.populations[k]) +
                                    " is not in " + TexteAffichable(d.FichierEntree));
    std::vector<std::string> groupe(P);
    for (std::size_t j = 1; j <= P; ++j) {
        const auto it = table.index.find(noms[j - 1]);
        // Second direction: a population absent from the table has no position in it, so line and
        // column are given as 0.
        if (it == table.index.end())
            throw ETableGroupes(table.fichier, 0, 0,
                                "The population " + EntreGuillemets(noms[j - 1]) + " of " + TexteAffichable(d.FichierEntree) +
                                    " is not in the group table " + fichier + ": every population needs a group");
        groupe[j - 1] = table.groupes[it->second];
    }
    Groupes g = regrouper(groupe, noms);
    // With no populations there are no groups either, so the message must test for an empty list
    // before quoting the first name.
    if (g.noms.size() < 2)
        throw ETableGroupes(table.fichier, 0, 0,
                            "The group table " + fichier + " puts every population in one group" +
                                (g.noms.empty() ? std::string() : ", " + EntreGuillemets(g.noms[0])) +
                                ": the groups are compared, so two are needed at least");
    return g;
}

Groupes LectureGroupes(const std::string& chemin, const DonneesAnalyse& d, bool parIndividu)
{
    return GroupesDesPopulations(LectureTableGroupes(chemin, parIndividu), d);
}

Groupes GroupesDepuisNoms(const std::vector<std::string>& groupeDe)
{
    // Callers give no population names, so the numbers 1 to P stand in for them in the notices
    // about groups of one.
    std::vector<std::string> noms;
    for (std::size_t j = 1; j <= groupeDe.size(); ++j)
        noms.push_back(std::to_string(j));
    Groupes g = regrouper(groupeDe, noms);
    if (g.noms.size() < 2)
        throw EIntervalle("The populations are in " + std::to_string(g.noms.size()) +
                          " group: the groups are compared, so two are needed at least");
    return g;
}
