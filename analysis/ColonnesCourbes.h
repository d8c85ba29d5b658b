#pragma once
// The columns of the table and curve CSV files (EcrireCsvTable, EcrireCsvCourbe) and of the same
// tables in memory (TableauTable, TableauCourbe, for R and Python), declared once so that a file
// and a data frame cannot disagree on a name, an order or an empty field. Each has its own leading
// columns, then the figures of one point of a curve.

#include "Courbes.h"
#include "Intervalles.h"

#include <string_view>

// What a column holds: integers, reals (an empty CSV field, NaN in memory, where undefined) or text.
enum class GenreColonne { Entier, Reel, Texte };

struct ColonneEnTete {
    const char* nom;
    GenreColonne genre;
};

// The table: one row per population, at the file's n.
inline constexpr ColonneEnTete ColonnesTable[] = {{"population", GenreColonne::Entier},
                                                  {"population_name", GenreColonne::Texte},
                                                  {"sample_size", GenreColonne::Reel},
                                                  {"n", GenreColonne::Entier}};
// The curve: one row per population and sample size g.
inline constexpr ColonneEnTete ColonnesCourbe[] = {
    {"population", GenreColonne::Entier}, {"population_name", GenreColonne::Texte}, {"g", GenreColonne::Entier}};

// A figure of a point: the real it is read from, and the flag that says it is defined (nullptr:
// always defined).
struct ColonneFigure {
    const char* nom;
    double PointCourbe::*valeur;
    bool PointCourbe::*definie;
};

// The figures closing every row of both, in this order. The spread of one locus has no standard
// deviation or error; private bands are counted only up to the smallest sample size.
inline constexpr ColonneFigure ColonnesFigures[] = {
    {"pb", &PointCourbe::pb, nullptr},
    {"pb_sd", &PointCourbe::pbEcartType, &PointCourbe::ecartTypeDefini},
    {"pb_se", &PointCourbe::pbErreurType, &PointCourbe::ecartTypeDefini},
    {"plp5", &PointCourbe::plp5, nullptr},
    {"plp1", &PointCourbe::plp1, nullptr},
    {"private", &PointCourbe::prive, &PointCourbe::priveDefini},
};

// The table's own figures, after pb_se (and only in the table: the curve keeps its columns): the
// 95 % interval of pb over the L loci, pb -+ t(0.975, L - 1) pb_se (Intervalles.h), empty where
// pb_se is.
struct ColonneIntervalle {
    const char* nom;
    double Intervalle::*valeur;
};
inline constexpr ColonneIntervalle ColonnesIntervalleTable[] = {{"pb_low", &Intervalle::bas}, {"pb_high", &Intervalle::haut}};
// The figure the table's interval follows.
inline constexpr const ColonneFigure* AvantIntervalleTable = &ColonnesFigures[2];
static_assert(std::string_view(ColonnesFigures[2].nom) == "pb_se");

// Whether the figure f of p is defined (its CSV field not empty).
inline bool FigureDefinie(const PointCourbe& p, const ColonneFigure& f) { return f.definie == nullptr || p.*f.definie; }
