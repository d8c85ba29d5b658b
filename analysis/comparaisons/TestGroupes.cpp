/*
 * Tests whether groups of populations differ, by reassigning the populations to groups of the same
 * sizes and counting how often the statistic is at least as large as the observed one.
 * TesterGroupes gathers the values by figure from the table and hands them to TestPermutation,
 * which fixes a threshold per figure, then enumerates the assignments or samples them, and turns
 * the counts into p-values. The rows come back in the order of the values given, and TesterGroupes
 * then labels them with their figures. The CSV functions write the finished result.
 */
#include "TestGroupes.h"

#include "Alea.h"
#include "Csv.h"
#include "Enregistrements.h"
#include "ProduitsCourants.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The statistic of an assignment from its groups' sums of values.
class Statistique {
public:
    // The grand mean does not depend on the assignment, so it is computed once here. The sizes are
    // kept by reference: the caller's vector must outlive this object.
    Statistique(const std::vector<double>& valeurs, const std::vector<std::size_t>& tailles) : tailles_(tailles)
    {
        SommeCompensee s;
        for (const double v : valeurs)
            s.ajouter(Extended(v));
        moyenne_ = s.valeur() / Extended(static_cast<std::int64_t>(valeurs.size()));
    }

    // T, signed with two groups.
    Extended operator()(const std::vector<Extended>& sommes) const
    {
        // The sign shows which group is higher; the test itself takes the absolute value. Sums 6
        // and 9 over 3 populations each give 2 - 3 = -1.
        if (tailles_.size() == 2)
            return sommes[0] / taille(0) - sommes[1] / taille(1);
        Extended t(0);
        for (std::size_t g = 0; g < tailles_.size(); ++g) {
            // Sums 1, 2 and 7 over 1, 1 and 2 populations have the grand mean 2.5 and give 2.25 +
            // 0.25 + 2 x 1 = 4.5. The result is never negative, so the absolute value taken by the
            // caller leaves it as it is.
            const Extended e = sommes[g] / taille(g) - moyenne_;
            t = t + taille(g) * (e * e);
        }
        return t;
    }

private:
    Extended taille(std::size_t g) const { return Extended(static_cast<std::int64_t>(tailles_[g])); }

    const std::vector<std::size_t>& tailles_;
    Extended moyenne_;
};

// The number of distinct assignments, P! / prod m_g!, or plafond + 1 when it is larger.
std::int64_t nombreAssignations(const std::vector<std::size_t>& tailles, std::int64_t plafond)
{
    // The count is a product of binomials, each group choosing among the populations still left.
    // Sizes 3 and 3: c runs 6, 15, 20, then the last group has no choice and adds a factor 1,
    // total 20.
    std::int64_t total = 1;
    std::int64_t reste = 0;
    for (const std::size_t m : tailles)
        reste += static_cast<std::int64_t>(m);
    for (const std::size_t m : tailles) {
        // C(reste, m) one factor at a time; each partial value is itself a binomial coefficient.
        const std::int64_t k = std::min<std::int64_t>(static_cast<std::int64_t>(m), reste - static_cast<std::int64_t>(m));
        std::int64_t c = 1;
        for (std::int64_t i = 0; i < k; ++i) {
            // Multiplying before dividing keeps the division exact. As k is at most half of reste,
            // the partial values only grow, so one above plafond settles the answer before c can
            // become large.
            c = c * (reste - i) / (i + 1);
            if (c > plafond)
                return plafond + 1;
        }
        // Dividing plafond avoids forming a product that could overflow; for positive integers
        // this is the same test as total * c > plafond.
        if (total > plafond / c)
            return plafond + 1;
        total *= c;
        reste -= static_cast<std::int64_t>(m);
    }
    return total;
}

// Members are numbered from 1, hence j - 1, and the group must not be empty since the sum is
// divided by its size. Values 1, 2, 3 give mean 2, squares summing to 2 and the error sqrt(2 / 2 /
// 3) = 0.577. With one member the error stays undefined.
ResumeGroupe resumer(const std::vector<double>& valeurs, const std::vector<std::size_t>& membres)
{
    ResumeGroupe r;
    r.populations = membres.size();
    const Extended m(static_cast<std::int64_t>(membres.size()));
    SommeCompensee s1;
    for (const std::size_t j : membres)
        s1.ajouter(Extended(valeurs[j - 1]));
    const Extended moyenne = s1.valeur() / m;
    r.moyenne = moyenne.arrondi();
    if (membres.size() >= 2) {
        SommeCompensee s2;
        for (const std::size_t j : membres) {
            const Extended e = Extended(valeurs[j - 1]) - moyenne;
            s2.ajouter(e * e);
        }
        r.erreurType = std::sqrt((s2.valeur() / (m - Extended(1)) / m).arrondi());
        r.erreurDefinie = true;
    }
    return r;
}

} // namespace

// Needs one value per population in each valeurs[f], and groupeDe (groups from 0) in agreement
// with membres (populations from 1). The vector sommes is scratch space shared by the figures and
// the assignments: it must be refilled before each call of a statistic.
std::vector<LigneTestGroupes> TestPermutation(const std::vector<std::vector<double>>& valeurs, const Groupes& groupes,
                                              const OptionsTestGroupes& options)
{
    const std::size_t k = groupes.noms.size();
    const std::size_t P = groupes.groupeDe.size();
    std::vector<std::size_t> tailles(k);
    for (std::size_t g = 0; g < k; ++g)
        tailles[g] = groupes.membres[g].size();
    const std::size_t F = valeurs.size();

    std::vector<Statistique> statistiques;
    std::vector<Extended> observe(F), seuil(F), sommes(k);
    std::vector<std::int64_t> auDela(F, 0);
    statistiques.reserve(F);
    // The groups' sums of an assignment given by each population's group, in population order.
    const auto sommesParEtiquettes = [&](const std::vector<double>& v, const std::vector<std::size_t>& etiquettes) {
        std::fill(sommes.begin(), sommes.end(), Extended(0));
        for (std::size_t j = 0; j < P; ++j)
            sommes[etiquettes[j]] = sommes[etiquettes[j]] + Extended(v[j]);
    };
    for (std::size_t f = 0; f < F; ++f) {
        statistiques.emplace_back(valeurs[f], tailles);
        sommesParEtiquettes(valeurs[f], groupes.groupeDe);
        observe[f] = statistiques[f](sommes);
        const Extended a = observe[f].absolu();
        // The same populations added in another order can differ in the last places; the margin
        // keeps such ties counted. An observed T of 0 gives a threshold of 0, which each
        // assignment reaches, so p is 1.
        seuil[f] = a - Extended(1e-12) * a; // T* at least this counts as T* >= T
    }

    const std::int64_t nombre = nombreAssignations(tailles, options.enumerationJusqua);
    // Above the limit nombre is only plafond + 1, not the true count, so it may serve as a
    // denominator in the exact case alone.
    const bool exacte = nombre <= options.enumerationJusqua;
    if (exacte) {
        // Every distinct arrangement of the labels, from the smallest in lexicographic order.
        std::vector<std::size_t> etiquettes = groupes.groupeDe;
        // next_permutation stops after the largest arrangement, so an unsorted start would skip
        // the earlier ones. It does not repeat arrangements of equal labels, so the passes number
        // exactly nombre.
        std::sort(etiquettes.begin(), etiquettes.end());
        do
            for (std::size_t f = 0; f < F; ++f) {
                sommesParEtiquettes(valeurs[f], etiquettes);
                if (statistiques[f](sommes).absolu() >= seuil[f])
                    ++auDela[f];
            }
        while (std::next_permutation(etiquettes.begin(), etiquettes.end()));
    } else {
        // The populations in a shuffled order, group g taking the next m_g places: a shuffle of
        // any order is uniform over the orders, so each gives an assignment with the
        // probability that the label permutations give it.
        std::vector<std::size_t> ordre;
        for (std::size_t g = 0; g < k; ++g)
            ordre.insert(ordre.end(), groupes.membres[g].begin(), groupes.membres[g].end());
        // Members count from 1, the values from 0.
        for (std::size_t& j : ordre)
            --j;
        GenerateurAlea alea(options.graine);
        for (std::int64_t r = 0; r < options.tirages; ++r) {
            // One shuffle serves all the figures, and it starts from the order the last one left.
            // The draws follow a single seeded sequence, so changing their number or order changes
            // the sampled p for a given seed.
            for (std::size_t j = P - 1; j > 0; --j) // Fisher-Yates
                std::swap(ordre[j], ordre[alea.entierBorne(j + 1)]);
            for (std::size_t f = 0; f < F; ++f) {
                const double* v = valeurs[f].data();
                // The place carries on from group to group: with sizes 2 and 3, the first takes
                // places 0 and 1, the second 2 to 4.
                std::size_t place = 0;
                for (std::size_t g = 0; g < k; ++g) {
                    Extended somme(0);
                    for (const std::size_t fin = place + tailles[g]; place < fin; ++place)
                        somme = somme + Extended(v[ordre[place]]);
                    sommes[g] = somme;
                }
                if (statistiques[f](sommes).absolu() >= seuil[f])
                    ++auDela[f];
            }
        }
    }

    // Groups of equal sizes swapped give the same T: that many assignments at least reach it.
    double pMin = 1.0 / static_cast<double>(options.tirages + 1);
    if (exacte) {
        std::int64_t memes = 1;
        std::vector<std::size_t> triees = tailles;
        std::sort(triees.begin(), triees.end());
        // Each run of equal sizes multiplies memes by the factorial of its length. Sizes 2, 2, 2
        // give 6 among 90 assignments, so pMin = 0.067.
        for (std::size_t a = 0; a < triees.size();) {
            std::size_t b = a;
            while (b < triees.size() && triees[b] == triees[a])
                ++b;
            for (std::size_t i = 2; i <= b - a; ++i)
                memes *= static_cast<std::int64_t>(i);
            a = b;
        }
        pMin = (Extended(memes) / Extended(nombre)).arrondi();
    }
    std::vector<LigneTestGroupes> lignes(F);
    for (std::size_t f = 0; f < F; ++f) {
        LigneTestGroupes& l = lignes[f];
        l.populations = P;
        for (std::size_t g = 0; g < k; ++g)
            l.groupes.push_back(resumer(valeurs[f], groupes.membres[g]));
        l.statistique = observe[f].arrondi();
        l.exacte = exacte;
        l.pMin = pMin;
        if (exacte) {
            l.permutations = nombre;
            // The observed assignment is among those enumerated, so it is already in the count and
            // p cannot be 0.
            l.p = (Extended(auDela[f]) / Extended(nombre)).arrondi();
        } else {
            l.permutations = options.tirages;
            l.graine = options.graine;
            // The 1 added on both sides stands for the observed assignment: 499 hits in 99999
            // draws give 500 / 100000 = 0.005.
            l.p = (Extended(auDela[f] + 1) / Extended(options.tirages + 1)).arrondi();
        }
    }
    return lignes;
}

ResultatTestGroupes TesterGroupes(const Courbes& table, const Groupes& groupes, const OptionsTestGroupes& options)
{
    ResultatTestGroupes r;
    r.nomsGroupes = groupes.noms;
    r.notices = groupes.notices;
    const std::size_t P = table.points.size();
    std::vector<std::vector<double>> valeurs(4, std::vector<double>(P));
    bool prive = true;
    for (std::size_t j = 0; j < P; ++j) {
        const PointCourbe* p = PointAuRang(table, j);
        if (!p)
            throw EIntervalle("The population " + EntreGuillemets(table.noms[j]) + " has no figures at n = " +
                              std::to_string(table.rarefaction) + ": the groups cannot be compared");
        valeurs[0][j] = p->pb;
        valeurs[1][j] = p->plp5;
        valeurs[2][j] = p->plp1;
        valeurs[3][j] = p->prive;
        prive = prive && p->priveDefini;
    }
    // Private is dropped for the whole test as soon as one population lacks it. It must stay the
    // last row, both for pop_back and to keep the others aligned with the figures array below.
    if (!prive)
        valeurs.pop_back();
    r.lignes = TestPermutation(valeurs, groupes, options);
    const Figure figures[] = {Figure::pb, Figure::plp5, Figure::plp1, Figure::prive};
    for (std::size_t f = 0; f < r.lignes.size(); ++f)
        r.lignes[f].figure = figures[f];
    // pMin depends on the design and not on the figure, so the first row speaks for all.
    if (!r.lignes.empty() && r.lignes[0].pMin > 0.05) {
        std::string tailles;
        for (std::size_t g = 0; g < groupes.membres.size(); ++g)
            tailles += (g == 0 ? "" : g + 1 == groupes.membres.size() ? " and " : ", ") + std::to_string(groupes.membres[g].size());
        std::string p;
        // Four decimals are enough to read; the CSV file holds the exact figure.
        AjouterNombreCsv(p, std::round(r.lignes[0].pMin * 1e4) / 1e4);
        r.notices.push_back("With groups of " + tailles + " populations, the smallest p the group test can give is " + p +
                            ": no difference can reach the 0.05 level");
    }
    return r;
}

std::string TexteCsvTestGroupes(const ResultatTestGroupes& r)
{
    std::string t = "figure,group_a,group_b,groups,populations,mean_a,se_a,mean_b,se_b,statistic,p,min_p,permutations,method,seed\n";
    const bool deux = r.nomsGroupes.size() == 2;
    for (const LigneTestGroupes& l : r.lignes) {
        t += NomFigure(l.figure);
        t += ',';
        if (deux)
            AjouterChampCsv(t, r.nomsGroupes[0]);
        t += ',';
        if (deux)
            AjouterChampCsv(t, r.nomsGroupes[1]);
        t += ',';
        AjouterEntierCsv(t, r.nomsGroupes.size());
        t += ',';
        AjouterEntierCsv(t, l.populations);
        // The commas are written outside the conditions, so that an empty field still holds its
        // place and the later columns do not shift.
        for (std::size_t g = 0; g < 2; ++g) {
            t += ',';
            if (deux)
                AjouterNombreCsv(t, l.groupes[g].moyenne);
            t += ',';
            if (deux && l.groupes[g].erreurDefinie)
                AjouterNombreCsv(t, l.groupes[g].erreurType);
        }
        t += ',';
        AjouterNombreCsv(t, l.statistique);
        t += ',';
        AjouterNombreCsv(t, l.p);
        t += ',';
        AjouterNombreCsv(t, l.pMin);
        t += ',';
        AjouterEntierCsv(t, static_cast<unsigned long long>(l.permutations));
        // The comma after the method opens the seed field, which stays empty for an exact test.
        t += l.exacte ? ",exact," : ",sampled,";
        if (!l.exacte)
            AjouterEntierCsv(t, l.graine);
        t += '\n';
    }
    return t;
}

// Does not call remplacer: a caller that passes its own file does that itself.
void EcrireCsvTestGroupes(const ResultatTestGroupes& r, FichierRemplacant& fichier)
{
    const std::string t = TexteCsvTestGroupes(r);
    fichier.ecrire(t.data(), t.size());
    fichier.terminer();
}

void EcrireCsvTestGroupes(const ResultatTestGroupes& r, const std::string& chemin)
{
    FichierRemplacant fichier(chemin, MessageCsv(chemin));
    EcrireCsvTestGroupes(r, fichier);
    // Comes last, so an exception thrown while writing leaves before the replacement is reached.
    fichier.remplacer();
}
