/*
 * Compares populations two by two over the same loci and turns the results into CSV.
 * ComparerPaires first reduces each population to values per slot, so the loops over pairs only
 * look slots up and subtract. Those loops fill the mean differences and raw p-values, and a last
 * pass over each figure adjusts the p-values, which can start only once all the pairs are done.
 * The CSV functions build the whole text in memory before handing it to the file.
 */
#include "ComparaisonPaires.h"

#include "Csv.h"
#include "Holm.h"
#include "ProduitsCourants.h"

#include <algorithm>
#include <charconv>
#include <new>

namespace {

// The report's thresholds, as the table's PLP5 and PLP1 apply them to the extended values.
const Extended Seuil5 = Extended::depuisDecimal("1.05");
const Extended Seuil1 = Extended::depuisDecimal("1.01");

// What one population brings at n: the slot of each locus and, per slot, the per-marker value
// and whether it passes each threshold.
struct ValeursPopulation {
    // Entry i - 1 is for locus i, and its content indexes valeur, au5 and au1, which all have one
    // entry per slot.
    std::vector<std::uint32_t> slots; // [i - 1]
    std::vector<double> valeur;       // [s]
    std::vector<std::uint8_t> au5, au1;
};

// The products are computed once per slot of population j rather than once per locus, so loci that
// share a slot share the work and get identical values.
ValeursPopulation valeursDe(const DonneesAnalyse& d, std::size_t j)
{
    ValeursPopulation v;
    const std::size_t S = d.Effectifs.nbSlots(j);
    v.valeur.resize(S);
    v.au5.resize(S);
    v.au1.resize(S);
    for (std::size_t s = 0; s < S; ++s) {
        Produits p(d.effectifDuSlot(j, s), d.Effectifs.valeurDuSlot(j, s));
        // The product is carried forward one g at a time, and its value is read only after the
        // last step, at g = Rarefaction.
        for (int g = 1; g <= d.Rarefaction; ++g)
            p.avancer(g);
        const Extended x = p.valeur();
        v.valeur[s] = x.arrondi();
        // The thresholds test the extended x, not the rounded valeur[s]: a value very close to
        // 1.05 could change sides once rounded to a double.
        v.au5[s] = x > Seuil5;
        v.au1[s] = x > Seuil1;
    }
    const std::size_t L = d.loci();
    v.slots.resize(L);
    // The element type of the column is deduced, hence the cast to a common width. The column is
    // read from index 1, while slots starts at 0.
    d.Effectifs.slotsDe(j, [&](const auto* colonne) {
        for (std::size_t i = 1; i <= L; ++i)
            v.slots[i - 1] = static_cast<std::uint32_t>(colonne[i]);
    });
    return v;
}

// The differences of two populations' indicators: how many loci give +1 and -1.
void signes(const ValeursPopulation& A, const ValeursPopulation& B, const std::vector<std::uint8_t> ValeursPopulation::*seuil,
            std::int64_t& plus, std::int64_t& moins)
{
    const std::vector<std::uint8_t>& a = A.*seuil;
    const std::vector<std::uint8_t>& b = B.*seuil;
    plus = moins = 0;
    for (std::size_t i = 0; i < A.slots.size(); ++i) {
        // The bytes are promoted to int before the subtraction, so 0 - 1 gives -1 and not 255.
        const int e = a[A.slots[i]] - b[B.slots[i]];
        plus += e > 0;
        moins += e < 0;
    }
}

} // namespace

std::vector<LignePaire> ComparerPaires(const DonneesAnalyse& d, const Progression& progression)
{
    const std::size_t P = d.populations();
    const std::size_t L = d.loci();
    std::vector<LignePaire> lignes;
    if (P < 2 || L == 0)
        return lignes;
    try {
        // Entry 0 stays empty so that v is indexed by population number, from 1.
        std::vector<ValeursPopulation> v(P + 1);
        for (std::size_t j = 1; j <= P; ++j)
            v[j] = valeursDe(d, j);
        // With a single locus there are no degrees of freedom for a quantile. The 0 is never used
        // then, as the mean functions return before the interval when there are fewer than two
        // loci.
        const Extended t = L >= 2 ? QuantileIntervalle(static_cast<std::int64_t>(L)) : Extended(0);
        const std::size_t paires = P * (P - 1) / 2;
        const Figure figures[] = {Figure::pb, Figure::plp5, Figure::plp1};
        // One block of pairs per figure: figure f of pair k is at f * paires + k. With P = 4 there
        // are 6 pairs, (2, 3) is k = 3, and its plp1 row is 2 * 6 + 3 = 15 of 18. The size is
        // fixed here, so references to rows stay valid in the loops.
        lignes.resize(3 * paires);
        std::vector<double> ecarts(L), travail;
        travail.reserve(L);
        std::size_t k = 0;
        for (std::size_t a = 1; a <= P; ++a)
            for (std::size_t b = a + 1; b <= P; ++b, ++k) {
                const ValeursPopulation& A = v[a];
                const ValeursPopulation& B = v[b];
                // Both values lie in [1, 2]: their difference is exact (Sterbenz).
                for (std::size_t i = 0; i < L; ++i)
                    ecarts[i] = A.valeur[A.slots[i]] - B.valeur[B.slots[i]];
                for (std::size_t f = 0; f < 3; ++f) {
                    LignePaire& l = lignes[f * paires + k];
                    l.figure = figures[f];
                    l.a = a;
                    l.b = b;
                    l.nomA = d.nomPop(a);
                    l.nomB = d.nomPop(b);
                }
                LignePaire& pb = lignes[k];
                pb.difference = MoyenneEtIntervalle(ecarts, t);
                pb.test = TestWilcoxon(ecarts, travail);
                const std::vector<std::uint8_t> ValeursPopulation::*seuils[] = {&ValeursPopulation::au5, &ValeursPopulation::au1};
                // The indicator differences are only -1, 0 or 1, so their counts suffice for both
                // mean and test. With 10 loci, plus = 3 and moins = 1, the mean is 0.2 and 6
                // differences are zero.
                for (std::size_t f = 1; f < 3; ++f) {
                    std::int64_t plus = 0, moins = 0;
                    signes(A, B, seuils[f - 1], plus, moins);
                    LignePaire& l = lignes[f * paires + k];
                    l.difference = MoyenneDesSignes(static_cast<std::int64_t>(L), plus, moins, t);
                    l.test = TestWilcoxonSignes(plus, moins, static_cast<std::int64_t>(L) - plus - moins);
                }
                // k + 1 pairs are complete here, so the last call reports exactly 1.
                if (progression && !progression(static_cast<double>(k + 1) / static_cast<double>(paires)))
                    throw EAnnule();
            }
        // Each figure is its own family of tests: the Holm factor starts at the number of pairs,
        // not at three times that.
        for (std::size_t f = 0; f < 3; ++f) {
            std::vector<double> p(paires);
            for (std::size_t q = 0; q < paires; ++q)
                p[q] = lignes[f * paires + q].test.p;
            const std::vector<double> holm = AjustementHolm(p);
            for (std::size_t q = 0; q < paires; ++q)
                lignes[f * paires + q].pHolm = holm[q];
        }
    } catch (const std::bad_alloc&) {
        throw EMemoire("Not enough memory to compare the " + std::to_string(P) + " populations over " + std::to_string(L) +
                       " loci");
    }
    return lignes;
}

std::string TexteCsvPaires(const std::vector<LignePaire>& lignes)
{
    std::string t = "figure,population_a,name_a,population_b,name_b,loci,loci_nonzero,difference,se,low,high,p,p_holm,method\n";
    for (const LignePaire& l : lignes) {
        t += NomFigure(l.figure);
        t += ',';
        AjouterEntierCsv(t, static_cast<long long>(l.a));
        t += ',';
        AjouterChampCsv(t, l.nomA);
        t += ',';
        AjouterEntierCsv(t, static_cast<long long>(l.b));
        t += ',';
        AjouterChampCsv(t, l.nomB);
        t += ',';
        AjouterEntierCsv(t, l.difference.loci);
        t += ',';
        AjouterEntierCsv(t, l.test.nonNuls);
        t += ',';
        AjouterNombreCsv(t, l.difference.moyenne);
        t += ',';
        // An undefined error or bound leaves its field empty, but the comma is still written, so
        // the columns stay aligned.
        if (l.difference.erreurDefinie)
            AjouterNombreCsv(t, l.difference.erreurType);
        t += ',';
        if (l.difference.intervalle.defini)
            AjouterNombreCsv(t, l.difference.intervalle.bas);
        t += ',';
        if (l.difference.intervalle.defini)
            AjouterNombreCsv(t, l.difference.intervalle.haut);
        t += ',';
        AjouterNombreCsv(t, l.test.p);
        t += ',';
        AjouterNombreCsv(t, l.pHolm);
        t += ',';
        t += NomMethode(l.test.methode);
        t += '\n';
    }
    return t;
}

// This overload finishes the writing but does not call remplacer; that step is left to the caller
// who owns fichier.
void EcrireCsvPaires(const std::vector<LignePaire>& lignes, FichierRemplacant& fichier)
{
    const std::string t = TexteCsvPaires(lignes);
    fichier.ecrire(t.data(), t.size());
    fichier.terminer();
}

void EcrireCsvPaires(const std::vector<LignePaire>& lignes, const std::string& chemin)
{
    FichierRemplacant fichier(chemin, MessageCsv(chemin));
    EcrireCsvPaires(lignes, fichier);
    // Reached only if nothing above threw, so a failed write does not get as far as the
    // replacement.
    fichier.remplacer();
}
