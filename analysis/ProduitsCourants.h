#pragma once
// The running products of the per-marker values, shared by the curves (Courbes.cpp) and the
// comparisons of populations (comparaisons/), so that both compute the same bits.

#include "Extended.h"

#include <cstdint>

// The two running products of one distinct count x of a population of N, advanced one size at a
// time: at size g they hold exactly what the report computes for n = g,
//   absenceCompte = C(N - x, g) / C(N, g)   (0 once N - x < g)
//   absenceAutre  = C(x, g) / C(N, g)       (0 once x < g)
// each product (A/N) * ((A-1)/(N-1)) * ... rounded to double after every factor.
class Produits {
public:
    Produits(double N, std::int32_t x) : N_(N), x_(x), reste_(Extended(N) - Extended(x)) {}

    // Moves to size g: g = 1 first, then each next size in turn.
    void avancer(int g)
    {
        const Extended N(N_);
        if (reste_ < Extended(g))
            compte_ = 0.0;
        else if (g == 1)
            compte_ = (reste_ / N).arrondi();
        else
            compte_ = (((reste_ - Extended(g - 1)) * Extended(compte_)) / (N - Extended(g - 1))).arrondi();
        if (x_ < g)
            autre_ = 0.0;
        else if (g == 1)
            autre_ = (Extended(x_) / N).arrondi();
        else
            autre_ = ((Extended(x_ - (g - 1)) * Extended(autre_)) / (N - Extended(g - 1))).arrondi();
    }

    double absenceCompte() const { return compte_; }
    // The report's probabilities that the subsample holds each class, and their extended sum,
    // the per-marker value (1 <= value <= 2).
    double presenceCompte() const { return (Extended(1) - Extended(compte_)).arrondi(); }
    double presenceAutre() const { return (Extended(1) - Extended(autre_)).arrondi(); }
    Extended valeur() const { return Extended(presenceCompte()) + Extended(presenceAutre()); }

private:
    double N_;
    std::int32_t x_;
    Extended reste_;
    double compte_ = 1.0, autre_ = 1.0;
};

// Neumaier's compensated sum: the rounding error of every addition is kept and added back at the
// end, so the result is within a few units of the last place of the exact sum whatever the
// number of terms and their signs.
class SommeCompensee {
public:
    void ajouter(Extended v)
    {
        const Extended t = somme_ + v;
        if (somme_.absolu() >= v.absolu())
            correction_ = correction_ + ((somme_ - t) + v);
        else
            correction_ = correction_ + ((v - t) + somme_);
        somme_ = t;
    }
    Extended valeur() const { return somme_ + correction_; }

private:
    Extended somme_, correction_;
};

