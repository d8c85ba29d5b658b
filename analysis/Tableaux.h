#pragma once
// The CSV tables as columns of values, for a front end that hands them to its user as data frames
// (R, Python) rather than as files: the same columns, the same doubles, read from the same figures.

#include "ColonnesCourbes.h"
#include "Courbes.h"
#include "LociConserves.h"

#include <cstdint>
#include <string>
#include <vector>

struct Colonne {
    using Genre = GenreColonne;
    std::string nom;
    Genre genre = Genre::Reel;
    std::vector<std::int64_t> entiers;
    std::vector<double> reels; // NaN where the CSV field is empty (a spread of one locus, private bands beyond the smallest N)
    std::vector<std::string> textes;
    // For whole numbers whose CSV field may be empty (the pooled row's population number, its
    // private bands): 1 at the rows where it is, 0 elsewhere; no element when none may be.
    std::vector<std::uint8_t> vides;

    std::size_t lignes() const { return genre == Genre::Entier ? entiers.size() : genre == Genre::Reel ? reels.size() : textes.size(); }
};
using Tableau = std::vector<Colonne>;

// The columns of EcrireCsvTable, EcrireCsvCourbe and EcrireCsvLoci (Courbes.h), row for row.
Tableau TableauTable(const Courbes& c);
Tableau TableauCourbe(const Courbes& c);
Tableau TableauLoci(const DonneesAnalyse& d);
// The columns of TexteCsvConservation (n, loci_kept, limiting_population; the name empty where
// every locus is kept).
Tableau TableauConservation(const DecompteMatrice& m, const std::vector<ConservationLoci>& table);
