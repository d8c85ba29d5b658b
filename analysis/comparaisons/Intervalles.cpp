#include "Intervalles.h"

#include "Lois.h"
#include "ProduitsCourants.h"

#include <cmath>

namespace {

// As the table's pb_se: the square root, in double precision (correctly rounded everywhere), of
// the variance rounded once.
double racine(Extended variance) { return std::sqrt(variance.arrondi()); }

} // namespace

Extended QuantileIntervalle(std::int64_t loci)
{
    return QuantileStudent(Extended::depuisDecimal("0.975"), loci - 1);
}

Intervalle IntervalleAutour(double moyenne, double erreurType, Extended t)
{
    Intervalle i;
    i.bas = (Extended(moyenne) - t * Extended(erreurType)).arrondi();
    i.haut = (Extended(moyenne) + t * Extended(erreurType)).arrondi();
    i.defini = true;
    return i;
}

Moyenne MoyenneEtIntervalle(const std::vector<double>& valeurs, Extended t)
{
    Moyenne m;
    m.loci = static_cast<std::int64_t>(valeurs.size());
    if (m.loci == 0)
        return m;
    const Extended L(m.loci);
    SommeCompensee s1;
    for (const double v : valeurs)
        s1.ajouter(Extended(v));
    const Extended moyenne = s1.valeur() / L;
    m.moyenne = moyenne.arrondi();
    if (m.loci < 2)
        return m;
    SommeCompensee s2;
    for (const double v : valeurs) {
        const Extended e = Extended(v) - moyenne;
        s2.ajouter(e * e);
    }
    m.erreurType = racine(s2.valeur() / (L - Extended(1)) / L);
    m.erreurDefinie = true;
    m.intervalle = IntervalleAutour(m.moyenne, m.erreurType, t);
    return m;
}

Moyenne MoyenneDesSignes(std::int64_t loci, std::int64_t uns, std::int64_t moinsUns, Extended t)
{
    Moyenne m;
    m.loci = loci;
    if (loci == 0)
        return m;
    const Extended L(loci);
    const Extended somme(uns - moinsUns);
    m.moyenne = (somme / L).arrondi();
    if (loci < 2)
        return m;
    // sum (d - mean)^2 = sum d^2 - (sum d)^2 / L, exact from the counts: (k L - S^2) / L, k = the
    // non-zero values, S their sum (integers far below 2^64 for any number of loci read).
    const Extended carres = (Extended(uns + moinsUns) * L - somme * somme) / L;
    m.erreurType = racine(carres / (L - Extended(1)) / L);
    m.erreurDefinie = true;
    m.intervalle = IntervalleAutour(m.moyenne, m.erreurType, t);
    return m;
}

std::vector<IntervallesPopulation> IntervallesDesPopulations(const Courbes& table, std::int64_t loci)
{
    std::vector<IntervallesPopulation> r(table.points.size());
    if (loci < 2)
        return r;
    const Extended t = QuantileIntervalle(loci);
    const Extended L(loci);
    const auto fraction = [&](double plp) {
        // plp = k / L rounded once: k is the nearest integer to plp L.
        const Extended k = (Extended(plp) * L).entierLePlusProche();
        const double erreur = racine(k * (L - k) / (L * L * (L - Extended(1))));
        return IntervalleAutour(plp, erreur, t);
    };
    for (std::size_t j = 0; j < table.points.size(); ++j) {
        const PointCourbe* p = PointAuRang(table, j);
        if (!p)
            continue;
        if (p->ecartTypeDefini)
            r[j].pb = IntervalleAutour(p->pb, p->pbErreurType, t);
        r[j].plp5 = fraction(p->plp5);
        r[j].plp1 = fraction(p->plp1);
    }
    return r;
}
