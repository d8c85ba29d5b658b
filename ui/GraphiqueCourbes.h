#pragma once
// What the plot of the results window is drawn with: each population's pen, the figures it can
// plot and their values, the steps of its axes, and where the legend goes below the plot. The
// plot itself, in the window and in the exports, is drawn by TFResultats (GraphiqueCourbes.cpp).

#include "TFResultats.h"

#include <QPen>

#include <cstddef>
#include <optional>

namespace dessin {

// Line colours told apart with the common forms of colour blindness (Okabe & Ito 2008); beyond eight
// populations the colours come back with another dash pattern.
QPen styloPopulation(std::size_t k);

// The plotted figure of one point, when it is defined there.
std::optional<double> valeurDe(const PointCourbe& p, TFResultats::Figure figure);

struct DescriptionFigure {
    TFResultats::Figure figure;
    const char* choix;  // in the figure list
    const char* axe;    // the vertical axis's title
    const char* nom;    // in the tooltip of a point
};

// The figures in the order of the figure list and the View menu.
extern const DescriptionFigure Figures[4];
const DescriptionFigure& description(TFResultats::Figure figure);

// A step of 1, 2 or 5 times a power of ten, at least the given one.
double pasRond(double auMoins);

// Populations listed by the chart's own legend, a single column on the right; beyond, a legend of
// several columns below the plot lists them all.
inline constexpr std::size_t LegendeDuGraphiqueJusquA = 12;

// Points drawn as dots on every line while the longest has no more than this many: beyond, the dots
// thicken the lines, and a curve shows its points only while the pointer rests on it.
inline constexpr std::size_t PointsVisiblesJusquA = 15;

} // namespace dessin
