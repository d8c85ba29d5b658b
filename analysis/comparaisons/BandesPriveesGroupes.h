#pragma once
// The expected number of bands private to a group of populations S in subsamples of g
// individuals drawn from each population, for g = 1 up to the smallest sample size (as the
// curves' private column; Szpiech et al. 2008, Kalinowski 2004):
//   sum over loci i of [1 - prod over j in S of (1 - P_ij(g))] x prod over k not in S of (1 - P_ik(g))
// with P_ij(g) = 1 - C(N_ij - x_ij, g) / C(N_ij, g), the probability that g drawn from j hold the
// band: some population of S shows it, none outside S. The absence probabilities are the curves'
// running products (ProduitsCourants.h), taken in the same order with the same partial products
// and sums, so that a group of one population gets the curves' private column bit for bit.

#include "Courbes.h"
#include "DonneesAnalyse.h"
#include "Fichier.h"
#include "Groupes.h"

#include <string>
#include <vector>

struct CourbesPriveesGroupes {
    std::vector<std::string> noms;          // [s]: the groups
    int tailleMax = 0;                      // the last g: the smallest floor(N) of all populations
    std::vector<std::vector<double>> prive; // [s][g - 1]
};

// Costs L x P x tailleMax, as the curves' private column. Raises EAnnule when progression asks to
// stop, EMemoire when the tables do not fit.
CourbesPriveesGroupes CalculPriveesGroupes(const DonneesAnalyse& d, const Groupes& groupes, const Progression& progression = {});

// The CSV text, one row per group and size:
//   group,group_name,g,private
std::string TexteCsvCourbeGroupes(const CourbesPriveesGroupes& c);
void EcrireCsvCourbeGroupes(const CourbesPriveesGroupes& c, FichierRemplacant& fichier);
void EcrireCsvCourbeGroupes(const CourbesPriveesGroupes& c, const std::string& chemin);
