#pragma once
// The analysis data set: the two chosen paths, the input group read from a data file and the
// result group of the run in progress. Every other engine header includes this one.
//
// Glossary (identifiers are French):
//   NbLoci, L            number of loci (markers), i = 1 .. L
//   NbPop, P             number of populations, j = 1 .. P
//   Rarefaction, n       rarefaction size: individuals in the random subsample
//   EffPop[j], N_j       sample size: individuals sampled in population j (a real; may be fractional)
//   Effectifs[i][j], x   count: individuals of population j showing the band at locus i (0 .. N_ij)
//   N_ij                 individuals of population j scored at locus i: N_j less its missing scores
//                        there (Effectifs.manquants(i, j)); only a 0/1 matrix has missing scores
//   ProbCompte[i][j]     probability that the subsample holds a band carrier (the counted class)
//   ProbAutre[i][j]      probability that it holds an individual without the band (the other class)
//   PbPop, PLP5, PLP1    per-population figures of the report
//   slot                 a population's number for one of its distinct (count, missing) pairs (Stockage.h)
//   NumerosLoci[i]       the locus's number in the file (its Mrk number): i itself, unless loci
//                        that could not be rarefied were left out of a matrix
//
// Every array is one larger than its count, and its element 0 (row 0, column 0) is never used.

#include "Erreurs.h"
#include "Extended.h"
#include "Stockage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Rtens2 = std::vector<double>;
using Rtens4 = Matrice<double>;

struct DonneesAnalyse {
    DonneesAnalyse() = default;
    // The result arrays refer to Effectifs: the data set stays where it was created.
    DonneesAnalyse(const DonneesAnalyse&) = delete;
    DonneesAnalyse& operator=(const DonneesAnalyse&) = delete;

    // Paths chosen by the user; empty until chosen.
    std::string FichierEntree;
    std::string FichierSortie;
    // The population table the matrix's populations were read from; empty for none.
    std::string FichierPopulations;
    // The rarefaction size chosen for a 0/1 matrix, which has none of its own; 0 for the default,
    // the smallest population. A counts file gives its own.
    std::int32_t RarefactionChoisie = 0;

    // Input group, replaced as a whole by each successful read of a data file.
    std::int32_t NbLoci = 0;
    std::int32_t NbPop = 0;
    std::int32_t Rarefaction = 0;
    Rtens2 EffPop;    // [j]
    Itens4 Effectifs; // [i][j]
    // What a 0/1 matrix adds; all empty for a counts file.
    std::vector<std::string> NomsPop;       // [j]: population names
    std::vector<std::string> NomsLoci;      // [i]: locus names
    std::vector<std::int32_t> NumerosLoci;  // [i]: the locus's number in the file
    std::vector<std::string> NoticesLecture; // what the read has to tell the user (loci left out)
    std::int32_t NbLociLaisses = 0;         // loci of the file left out at the size n
    std::int64_t NbManquants = 0;           // missing scores in the file
    std::string PremierManquant;            // where the first is ("line 5, column 12")

    // Result group, present only during a run.
    ProbParCompte ProbCompte; // [i][j]
    ProbParCompte ProbAutre;  // [i][j]
    Rtens2 PbPop;             // [j]: mean over loci of ProbCompte + ProbAutre, reported as Pb[n]
    Rtens2 PLP5;              // [j]: fraction of loci whose sum exceeds 1.05
    Rtens2 PLP1;              // [j]: the same above 1.01

    // N_ij for a slot of population j (Stockage.h), and for a cell: N_j itself, unchanged, where
    // nothing is missing.
    double effectifDuSlot(std::size_t j, std::size_t s) const
    {
        const std::int32_t m = Effectifs.manquantsDuSlot(j, s);
        return m == 0 ? EffPop[j] : EffPop[j] - m;
    }
    double effectif(std::size_t i, std::size_t j) const { return effectifDuSlot(j, Effectifs.slot(i, j)); }
    // The Mrk number of locus i and the names of population j and locus i, as the outputs show them.
    std::int64_t numeroLocus(std::size_t i) const
    {
        return NumerosLoci.empty() ? static_cast<std::int64_t>(i) : NumerosLoci[i];
    }
    std::string nomPop(std::size_t j) const { return NomsPop.empty() ? std::to_string(j) : NomsPop[j]; }
    std::string nomLocus(std::size_t i) const { return NomsLoci.empty() ? std::to_string(numeroLocus(i)) : NomsLoci[i]; }

    // The loop bounds of the statistics: L and P, or 0 when there is nothing to compute.
    std::size_t loci() const { return NbLoci > 0 && NbPop > 0 ? static_cast<std::size_t>(NbLoci) : 0; }
    std::size_t populations() const { return NbLoci > 0 && NbPop > 0 ? static_cast<std::size_t>(NbPop) : 0; }

    // Creates the result group for the current dimensions, zero-filled; on failure nothing of it
    // is left allocated.
    void creerResultats();
    void libererResultats();

    // Replaces the input group by that of another data set (a completed read).
    void remplacerEntree(DonneesAnalyse& lu);
};
