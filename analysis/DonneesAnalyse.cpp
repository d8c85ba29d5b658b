/*
 * Creates and frees the result arrays of a run, and moves the input group of a completed read into
 * the current data set.
 */
#include "DonneesAnalyse.h"

#include <utility>

void DonneesAnalyse::creerResultats()
{
    // Element 0 is unused, so 3 populations need 4 elements; adding 1 after widening keeps the
    // largest NbPop from overflowing.
    const std::size_t taille = NbPop >= 0 ? std::size_t{static_cast<std::uint32_t>(NbPop)} + 1 : 0;
    try {
        ProbCompte.creer(Effectifs);
        ProbAutre.creer(Effectifs);
        PbPop.assign(taille, 0.0);
        PLP5.assign(taille, 0.0);
        PLP1.assign(taille, 0.0);
    } catch (...) {
        libererResultats();
        throw;
    }
}

void DonneesAnalyse::libererResultats()
{
    ProbCompte.liberer();
    ProbAutre.liberer();
    // Emptied and freed (assigning {} would keep their memory: it assigns an empty list).
    PbPop = Rtens2();
    PLP5 = Rtens2();
    PLP1 = Rtens2();
}

// Arrays are swapped but counts are copied, so lu ends up with arrays that its counts may not
// match.
void DonneesAnalyse::remplacerEntree(DonneesAnalyse& lu)
{
    NbLoci = lu.NbLoci;
    NbPop = lu.NbPop;
    Rarefaction = lu.Rarefaction;
    std::swap(EffPop, lu.EffPop);
    std::swap(Effectifs, lu.Effectifs);
    std::swap(NomsPop, lu.NomsPop);
    std::swap(NomsLoci, lu.NomsLoci);
    std::swap(NumerosLoci, lu.NumerosLoci);
    std::swap(NoticesLecture, lu.NoticesLecture);
    NbLociLaisses = lu.NbLociLaisses;
    NbManquants = lu.NbManquants;
    std::swap(PremierManquant, lu.PremierManquant);
}
