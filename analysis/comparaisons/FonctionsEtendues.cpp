#include "FonctionsEtendues.h"

#include <cmath>

namespace {

const Extended Un(1);
const Extended Demi(0.5);

} // namespace

Extended PiEtendu()
{
    static const Extended pi = Extended::depuisDecimal("3.141592653589793238462643383279502884197");
    return pi;
}

Extended RacineEtendue(Extended x)
{
    if (!(x > Extended(0)))
        return Extended(0);
    Extended y(std::sqrt(x.arrondi()));
    for (int k = 0; k < 2; ++k)
        y = Demi * (y + x / y);
    return y;
}

Extended ExponentielleEtendue(Extended x)
{
    // ln 2 = hi + lo; hi has 43 significant bits, so k hi is exact for |k| < 2^21.
    static const Extended ln2Haut(0.69314718036912381649017333984375);
    static const Extended ln2Bas = Extended::depuisDecimal("1.908214929270587816144265680755001343603e-10");
    const double xd = x.arrondi();
    if (xd < -12000.0)
        return Extended(0);
    const double k = std::nearbyint(xd / 0.6931471805599453);
    const Extended ke(k);
    const Extended r = (x - ke * ln2Haut) - ke * ln2Bas;
    // |r| <= 0.35: the 26th term is below 10^-38.
    Extended somme(1);
    for (int n = 26; n >= 1; --n)
        somme = Un + (r / Extended(n)) * somme;
    // 2^k in steps that doubles can hold exactly.
    int reste = static_cast<int>(k);
    while (reste != 0) {
        const int pas = reste > 1000 ? 1000 : reste < -1000 ? -1000 : reste;
        somme = somme * Extended(std::ldexp(1.0, pas));
        reste -= pas;
    }
    return somme;
}

Extended ArcTangenteEtendue(Extended x)
{
    if (x.negatif())
        return Extended(0) - ArcTangenteEtendue(Extended(0) - x);
    if (x > Un)
        return Demi * PiEtendu() - ArcTangenteEtendue(Un / x);
    for (int k = 0; k < 4; ++k)
        x = x / (Un + RacineEtendue(Un + x * x));
    // x <= tan(pi / 64) < 0.05: the terms fall by 400 each, 12 are far more than enough.
    const Extended x2 = x * x;
    Extended somme(0);
    for (int n = 12; n >= 0; --n) {
        const Extended terme = Un / Extended(2 * n + 1);
        somme = (n % 2 == 0 ? terme : Extended(0) - terme) + x2 * somme;
    }
    return Extended(16) * (x * somme);
}
