/*
 * Turns the results of the pair comparisons, the group test and the groups' curves into tables
 * held by column. Each builder first declares its columns by name and kind, then walks the results
 * and pushes one value per row into the vector that matches the kind: textes, entiers or reels.
 * Columns are reached by position, so the list of headings and the indices in the loop below it
 * must change together. A row has to add a value to each column even where it has nothing to show,
 * or the columns would fall out of step.
 */
#include "TableauxComparaisons.h"

#include <initializer_list>
#include <limits>
#include <utility>

namespace {

// A gap in a real column lives in the value itself, so these columns need no marks in vides. NaN
// is unequal even to itself: find it with std::isnan, not with ==.
constexpr double Indefini = std::numeric_limits<double>::quiet_NaN();

using G = Colonne::Genre;

// The place of a pair in enTete becomes the column's index in the table; the value vectors start
// empty and the callers fill them.
Tableau colonnes(std::initializer_list<std::pair<const char*, G>> enTete)
{
    Tableau t;
    for (const auto& [nom, genre] : enTete)
        t.push_back({nom, genre, {}, {}, {}, {}});
    return t;
}

// Both arguments are evaluated before the call, so v must be readable even when defini is false.
double siDefini(bool defini, double v) { return defini ? v : Indefini; }

// A column that may hold empty fields marks every row.
void entierOuVide(Colonne& c, bool present, std::int64_t v)
{
    // The 0 is only a filler that keeps the rows aligned; the mark in vides tells it from a real
    // 0.
    c.entiers.push_back(present ? v : 0);
    c.vides.push_back(present ? 0 : 1);
}

} // namespace

Tableau TableauPaires(const std::vector<LignePaire>& lignes)
{
    Tableau t = colonnes({{"figure", G::Texte},
                          {"population_a", G::Entier},
                          {"name_a", G::Texte},
                          {"population_b", G::Entier},
                          {"name_b", G::Texte},
                          {"loci", G::Entier},
                          {"loci_nonzero", G::Entier},
                          {"difference", G::Reel},
                          {"se", G::Reel},
                          {"low", G::Reel},
                          {"high", G::Reel},
                          {"p", G::Reel},
                          {"p_holm", G::Reel},
                          {"method", G::Texte}});
    for (const LignePaire& l : lignes) {
        t[0].textes.push_back(NomFigure(l.figure));
        t[1].entiers.push_back(static_cast<std::int64_t>(l.a));
        t[2].textes.push_back(l.nomA);
        t[3].entiers.push_back(static_cast<std::int64_t>(l.b));
        t[4].textes.push_back(l.nomB);
        t[5].entiers.push_back(l.difference.loci);
        t[6].entiers.push_back(l.test.nonNuls);
        t[7].reels.push_back(l.difference.moyenne);
        // The error and the interval carry separate flags: a mean over one locus keeps its value
        // while its error becomes NaN.
        t[8].reels.push_back(siDefini(l.difference.erreurDefinie, l.difference.erreurType));
        t[9].reels.push_back(siDefini(l.difference.intervalle.defini, l.difference.intervalle.bas));
        t[10].reels.push_back(siDefini(l.difference.intervalle.defini, l.difference.intervalle.haut));
        t[11].reels.push_back(l.test.p);
        t[12].reels.push_back(l.pHolm);
        t[13].textes.push_back(NomMethode(l.test.methode));
    }
    return t;
}

Tableau TableauTestGroupes(const ResultatTestGroupes& r)
{
    Tableau t = colonnes({{"figure", G::Texte},
                          {"group_a", G::Texte},
                          {"group_b", G::Texte},
                          {"groups", G::Entier},
                          {"populations", G::Entier},
                          {"mean_a", G::Reel},
                          {"se_a", G::Reel},
                          {"mean_b", G::Reel},
                          {"se_b", G::Reel},
                          {"statistic", G::Reel},
                          {"p", G::Reel},
                          {"min_p", G::Reel},
                          {"permutations", G::Entier},
                          {"method", G::Texte},
                          {"seed", G::Entier}});
    // The two groups' columns are filled only when there are two groups; with more, one statistic
    // stands for all of them.
    const bool deux = r.nomsGroupes.size() == 2;
    for (const LigneTestGroupes& l : r.lignes) {
        t[0].textes.push_back(NomFigure(l.figure));
        t[1].textes.push_back(deux ? r.nomsGroupes[0] : std::string());
        t[2].textes.push_back(deux ? r.nomsGroupes[1] : std::string());
        t[3].entiers.push_back(static_cast<std::int64_t>(r.nomsGroupes.size()));
        t[4].entiers.push_back(static_cast<std::int64_t>(l.populations));
        for (std::size_t g = 0; g < 2; ++g) {
            // The columns go in pairs: g = 0 fills 5 and 6, g = 1 fills 7 and 8.
            t[5 + 2 * g].reels.push_back(deux ? l.groupes[g].moyenne : Indefini);
            t[6 + 2 * g].reels.push_back(siDefini(deux && l.groupes[g].erreurDefinie, l.groupes[g].erreurType));
        }
        t[9].reels.push_back(l.statistique);
        t[10].reels.push_back(l.p);
        t[11].reels.push_back(l.pMin);
        t[12].entiers.push_back(l.permutations);
        t[13].textes.push_back(l.exacte ? "exact" : "sampled");
        // The seeds of the commands that build these tables stop at 2^63 - 1 (CommandeComparaisons.h).
        entierOuVide(t[14], !l.exacte, static_cast<std::int64_t>(l.graine));
    }
    return t;
}

// One row per group and g, the groups outermost, both counted from 1. Curves of 3 and 2 values
// give (1,1), (1,2), (1,3), (2,1), (2,2), so lengths may differ; noms needs a name for each curve.
Tableau TableauCourbeGroupes(const CourbesPriveesGroupes& c)
{
    Tableau t = colonnes({{"group", G::Entier}, {"group_name", G::Texte}, {"g", G::Entier}, {"private", G::Reel}});
    for (std::size_t s = 0; s < c.prive.size(); ++s)
        for (std::size_t g = 0; g < c.prive[s].size(); ++g) {
            t[0].entiers.push_back(static_cast<std::int64_t>(s + 1));
            t[1].textes.push_back(c.noms[s]);
            t[2].entiers.push_back(static_cast<std::int64_t>(g + 1));
            t[3].reels.push_back(c.prive[s][g]);
        }
    return t;
}
