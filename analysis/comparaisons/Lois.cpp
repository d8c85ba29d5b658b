#include "Lois.h"

#include "FonctionsEtendues.h"

#include <initializer_list>

namespace {

const Extended Zero(0);
const Extended Un(1);

// From this many degrees of freedom on, Student's quantile comes from its expansion around the
// normal one: the finite sums' nu / 2 terms, each multiplied by the same rounded cos^2, drift by
// nu times the last place (6e-14 at 10^7), and cost as much.
constexpr std::int64_t ExpansionDes = 10000;

Extended densiteNormale(Extended z)
{
    static const Extended inverseRacineDeuxPi = Extended::depuisDecimal("0.3989422804014326779399460599343818684759");
    return inverseRacineDeuxPi * ExponentielleEtendue(Zero - Extended(0.5) * (z * z));
}

} // namespace

Extended QueueNormale(Extended z)
{
    if (z.negatif())
        return Un - QueueNormale(Zero - z);
    if (z < Extended(2)) {
        // 1/2 - phi(z) (z + z^3/3 + z^5/(3 x 5) + ...): at z < 2 the terms fall below 10^-21 of
        // the sum by the 120th, and the difference from 1/2 loses at most 22 times the last place.
        const Extended z2 = z * z;
        Extended terme = z, somme = z;
        for (int k = 1; k < 120; ++k) {
            terme = terme * z2 / Extended(2 * k + 1);
            somme = somme + terme;
        }
        return Extended(0.5) - densiteNormale(z) * somme;
    }
    Extended fraction = z;
    for (int k = 300; k >= 1; --k)
        fraction = z + Extended(k) / fraction;
    return densiteNormale(z) / fraction;
}

Extended CentreStudent(Extended t, std::int64_t nu)
{
    const Extended v(nu);
    const Extended r = RacineEtendue(v + t * t);
    const Extended sinus = t / r;
    const Extended cos2 = v / (v + t * t);
    if (nu % 2 == 0) {
        // sin(theta) (1 + cos^2/2 + (1 x 3)/(2 x 4) cos^4 + ... up to cos^(nu-2))
        Extended terme(1), somme(1);
        for (std::int64_t k = 1; k <= nu / 2 - 1; ++k) {
            terme = terme * cos2 * Extended(2 * k - 1) / Extended(2 * k);
            somme = somme + terme;
        }
        return sinus * somme;
    }
    const Extended theta = ArcTangenteEtendue(t / RacineEtendue(v));
    const Extended deuxSurPi = Extended(2) / PiEtendu();
    if (nu == 1)
        return deuxSurPi * theta;
    // (2/pi) (theta + sin(theta) (cos + (2/3) cos^3 + (2 x 4)/(3 x 5) cos^5 + ... up to cos^(nu-2)))
    const Extended cosinus = RacineEtendue(v) / r;
    Extended terme = cosinus, somme = cosinus;
    for (std::int64_t k = 1; k <= (nu - 3) / 2; ++k) {
        terme = terme * cos2 * Extended(2 * k) / Extended(2 * k + 1);
        somme = somme + terme;
    }
    return deuxSurPi * (theta + sinus * somme);
}

Extended QuantileNormal(Extended p)
{
    // Newton's steps on P(Z > x) = 1 - p from the quantile's double approximation: the tail's
    // slope is the density.
    const Extended queue = Un - p;
    Extended x(1.959963984540054);
    for (int k = 0; k < 60; ++k) {
        const Extended pas = (QueueNormale(x) - queue) / densiteNormale(x);
        x = x + pas;
        if (!(pas.absolu() > Extended(1e-21) * x.absolu()))
            break;
    }
    return x;
}

Extended QuantileStudent(Extended p, std::int64_t nu)
{
    if (nu >= ExpansionDes) {
        // A&S 26.7.5: t = x + g1/nu + g2/nu^2 + g3/nu^3 + g4/nu^4, x the normal quantile; the
        // first term left out is of order nu^-5, below 10^-19 here.
        const Extended x = QuantileNormal(p), x2 = x * x, v(nu);
        const auto polynome = [&x2](std::initializer_list<int> c) {
            Extended r(0);
            for (const int a : c)
                r = r * x2 + Extended(a);
            return r;
        };
        const Extended g1 = x * polynome({1, 1}) / Extended(4);
        const Extended g2 = x * polynome({5, 16, 3}) / Extended(96);
        const Extended g3 = x * polynome({3, 19, 17, -15}) / Extended(384);
        const Extended g4 = x * polynome({79, 776, 1482, -1920, -945}) / Extended(92160);
        return x + (g1 + (g2 + (g3 + g4 / v) / v) / v) / v;
    }
    const Extended cible = Extended(2) * p - Un;
    // A bracket: the centre grows with t; double the upper end until it holds the target.
    Extended bas(0), haut(2);
    Extended fBas = Zero - cible, fHaut = CentreStudent(haut, nu) - cible;
    while (fHaut.negatif()) {
        bas = haut;
        fBas = fHaut;
        haut = Extended(2) * haut;
        fHaut = CentreStudent(haut, nu) - cible;
    }
    // Illinois: false position, the weight of an end that stays twice in a row halved.
    int cote = 0;
    for (int k = 0; k < 200; ++k) {
        const Extended t = haut - fHaut * (haut - bas) / (fHaut - fBas);
        if (!(t > bas) || !(haut > t))
            break; // no extended value left between the ends
        const Extended f = CentreStudent(t, nu) - cible;
        if (f == Zero)
            return t;
        if (f.negatif()) {
            bas = t;
            fBas = f;
            if (cote == -1)
                fHaut = Extended(0.5) * fHaut;
            cote = -1;
        } else {
            haut = t;
            fHaut = f;
            if (cote == 1)
                fBas = Extended(0.5) * fBas;
            cote = 1;
        }
    }
    return (fHaut.absolu() < fBas.absolu()) ? haut : bas;
}
