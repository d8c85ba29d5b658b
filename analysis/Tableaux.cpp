/*
 * Turns curves, per-locus values and kept-loci counts into tables held by column. The two curve
 * tables are built by two walks over the same lists of figures: colonnesVides lays out the empty
 * columns, then ajouterFigures pushes one value per figure in the same order. Position alone ties
 * a value to its column, so the two walks must change together, and each row must push one value
 * to each column or the lengths drift apart.
 */
#include "Tableaux.h"

#include <cmath>
#include <limits>

namespace {

Colonne entiers(std::string nom) { return {std::move(nom), Colonne::Genre::Entier, {}, {}, {}, {}}; }
Colonne reels(std::string nom) { return {std::move(nom), Colonne::Genre::Reel, {}, {}, {}, {}}; }
Colonne textes(std::string nom) { return {std::move(nom), Colonne::Genre::Texte, {}, {}, {}, {}}; }

constexpr double Indefini = std::numeric_limits<double>::quiet_NaN();

// Falls back to the rank counted from 1 when the names run short: with two names, j = 2 gives "3".
std::string nomDe(const Courbes& c, std::size_t j) { return j < c.noms.size() ? c.noms[j] : std::to_string(j + 1); }

// The figures of a point, the columns from debut on: the table's with the interval of its pb, the
// curve's without (intervalle nullptr).
void ajouterFigures(Tableau& t, std::size_t debut, const PointCourbe& p, const Intervalle* intervalle = nullptr)
{
    std::size_t k = debut;
    for (const ColonneFigure& f : ColonnesFigures) {
        t[k++].reels.push_back(FigureDefinie(p, f) ? p.*f.valeur : Indefini);
        // Compares addresses, not contents, so f has to be a reference into ColonnesFigures: a
        // copy would never match and the interval's values would be left out.
        if (intervalle && &f == AvantIntervalleTable)
            for (const ColonneIntervalle& c : ColonnesIntervalleTable)
                t[k++].reels.push_back(intervalle->defini ? (*intervalle).*c.valeur : Indefini);
    }
}

// The empty columns of a table or a curve: its leading columns, then the figures (with the
// interval's in the table).
template <std::size_t N>
Tableau colonnesVides(const ColonneEnTete (&enTete)[N], bool avecIntervalle)
{
    Tableau t;
    for (const ColonneEnTete& c : enTete)
        t.push_back({c.nom, c.genre, {}, {}, {}, {}});
    // Must match the walk in ajouterFigures, including the place where the interval's columns are
    // inserted.
    for (const ColonneFigure& f : ColonnesFigures) {
        t.push_back(reels(f.nom));
        if (avecIntervalle && &f == AvantIntervalleTable)
            for (const ColonneIntervalle& c : ColonnesIntervalleTable)
                t.push_back(reels(c.nom));
    }
    return t;
}

} // namespace

Tableau TableauTable(const Courbes& c)
{
    Tableau t = colonnesVides(ColonnesTable, true);
    const std::vector<IntervallesPopulation> intervalles = IntervallesDesPopulations(c, c.loci);
    for (std::size_t j = 0; j < c.points.size(); ++j) {
        const PointCourbe* p = PointAuRang(c, j);
        if (!p)
            continue; // nothing computed (no loci)
        // The number is the population's own rank, not the row's: when population 2 is skipped,
        // the rows read 1, 3.
        t[0].entiers.push_back(static_cast<std::int64_t>(j + 1));
        t[1].textes.push_back(nomDe(c, j));
        t[2].reels.push_back(c.effectifs[j]);
        t[3].entiers.push_back(c.rarefaction);
        // The figures start at 4 because columns 0 to 3 were filled just above.
        ajouterFigures(t, 4, *p, &intervalles[j].pb);
    }
    return t;
}

Tableau TableauCourbe(const Courbes& c)
{
    Tableau t = colonnesVides(ColonnesCourbe, false);
    // Rows run population by population, each with its points in stored order; a population
    // without points gives no row.
    for (std::size_t j = 0; j < c.points.size(); ++j)
        for (const PointCourbe& p : c.points[j]) {
            t[0].entiers.push_back(static_cast<std::int64_t>(j + 1));
            t[1].textes.push_back(nomDe(c, j));
            t[2].entiers.push_back(p.g);
            ajouterFigures(t, 3, p);
        }
    return t;
}

Tableau TableauLoci(const DonneesAnalyse& d)
{
    // A negative NbPop is raised to 0 before the cast, which would otherwise wrap it to a huge
    // count.
    const auto P = static_cast<std::size_t>(std::max(d.NbPop, 0));
    const std::size_t L = d.loci();
    Tableau t{entiers("locus"), textes("locus_name")};
    for (std::size_t j = 1; j <= P; ++j)
        t.push_back(reels("pop" + std::to_string(j)));
    const std::vector<std::vector<double>> valeurs = ValeursDesSlots(d);
    t[0].entiers.reserve(L);
    t[1].textes.reserve(L);
    for (std::size_t i = 1; i <= L; ++i) {
        t[0].entiers.push_back(d.numeroLocus(i));
        t[1].textes.push_back(d.nomLocus(i));
    }
    for (std::size_t j = 1; j <= d.populations(); ++j) {
        // Two columns come before the populations', so population 1 fills t[2].
        std::vector<double>& colonne = t[j + 1].reels;
        colonne.resize(L);
        // Values are stored by slot rather than by locus, so each cell goes through Effectifs.slot
        // to find its own.
        for (std::size_t i = 1; i <= L; ++i)
            colonne[i - 1] = valeurs[j][d.Effectifs.slot(i, j)];
    }
    return t;
}

Tableau TableauConservation(const DecompteMatrice& m, const std::vector<ConservationLoci>& table)
{
    Tableau t{entiers("n"), entiers("loci_kept"), textes("limiting_population")};
    for (const ConservationLoci& ligne : table) {
        t[0].entiers.push_back(ligne.n);
        t[1].entiers.push_back(static_cast<std::int64_t>(ligne.lociConserves));
        t[2].textes.push_back(ligne.populationLimitante ? m.nomsPop[*ligne.populationLimitante] : std::string());
    }
    return t;
}
