/*
 * Computes, for each group of populations and each sample size g, the sum over loci of the
 * probability that the group shows the band while no population outside it does, and writes these
 * curves as CSV. The sizes are taken in runs: tables of absence probabilities are filled for a
 * run, then the loci go through them block by block. Each cell of the data is reduced to an index
 * into those tables, so a probability is computed once per distinct count and not once per locus.
 * Totals stay in extended precision until the end.
 */
#include "BandesPriveesGroupes.h"

#include "Csv.h"
#include "ProduitsCourants.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <new>

namespace {

std::size_t taille(int v) { return static_cast<std::size_t>(v); }

// As the curves: loci by blocks of 256, whose terms are summed apart and then added to the totals.
constexpr std::size_t LociParBloc = 256;

// The tables of a run of sizes g0 .. g0 + nbTailles - 1, per distinct count c of every population.
struct Tables {
    int g0 = 0, nbTailles = 0;
    std::size_t nbComptes = 0;
    std::vector<double> absence;   // [t][c]: absence probability, or 1 where it is 0
    std::vector<Extended> rapport; // [t][c]: presence / absence, or 0 where the absence is 0
    std::vector<std::uint8_t> nulle; // [t][c]: the absence is 0
};

// The four partial products of the curves over the populations' factors.
template <typename Facteur>
Extended produit(std::size_t P, Facteur facteur)
{
    // With P = 10, factors 0 to 7 are spread over the four products, and 8 and 9 go into p0.
    // Another grouping may round differently in the last bits.
    Extended p0(1), p1(1), p2(1), p3(1);
    std::size_t j = 0;
    for (; j + 3 < P; j += 4) {
        p0 = p0 * Extended(facteur(j));
        p1 = p1 * Extended(facteur(j + 1));
        p2 = p2 * Extended(facteur(j + 2));
        p3 = p3 * Extended(facteur(j + 3));
    }
    for (; j < P; ++j)
        p0 = p0 * Extended(facteur(j));
    return (p0 * p1) * (p2 * p3);
}

// The fewest individuals scored at any locus of population j: the last size of its curve.
double dernierRang(const DonneesAnalyse& d, std::size_t j)
{
    // For example, a population of 12 whose slots have 12, 10 and 9.5 individuals gives 9.
    double N = d.EffPop[j];
    for (std::size_t s = 0; s < d.Effectifs.nbSlots(j); ++s)
        N = std::min(N, d.effectifDuSlot(j, s));
    return std::floor(N);
}

} // namespace

CourbesPriveesGroupes CalculPriveesGroupes(const DonneesAnalyse& d, const Groupes& groupes, const Progression& progression)
{
    CourbesPriveesGroupes c;
    c.noms = groupes.noms;
    const std::size_t K = groupes.noms.size();
    c.prive.resize(K);
    const std::size_t P = d.populations();
    const std::size_t L = d.loci();
    if (P == 0 || L == 0)
        return c;
    double Gmin = dernierRang(d, 1);
    for (std::size_t j = 2; j <= P; ++j)
        Gmin = std::min(Gmin, dernierRang(d, j));
    // Written as a negation so that a NaN is refused along with a size above INT_MAX; converting
    // either to int would be undefined.
    if (!(Gmin <= static_cast<double>(INT_MAX)))
        throw EIntervalle("The smallest sample size is too large for a curve of private bands");
    const int G = static_cast<int>(Gmin);
    c.tailleMax = G;
    // Each group then keeps an empty curve, and the CSV text is the heading line alone.
    if (G < 1)
        return c;
    // groupeDe is indexed from 0, whereas groupes.membres holds population numbers from 1, as the
    // accessors of d expect; hence the - 1 applied to members below.
    const std::vector<std::size_t>& groupeDe = groupes.groupeDe;
    std::vector<std::uint8_t> seul(K); // a group of one population
    for (std::size_t s = 0; s < K; ++s)
        seul[s] = groupes.membres[s].size() == 1;

    try {
        // debut[j] is the position of population j's first slot in produits, and so in each row of
        // the tables. If populations 1 and 2 have 3 and 2 slots, debut is 0 and 3, and slot 1 of
        // population 2 is at 4.
        std::vector<std::size_t> debut(P + 1, 0);
        std::vector<Produits> produits;
        for (std::size_t j = 1; j <= P; ++j) {
            debut[j] = produits.size();
            for (std::size_t s = 0; s < d.Effectifs.nbSlots(j); ++s)
                produits.emplace_back(d.effectifDuSlot(j, s), d.Effectifs.valeurDuSlot(j, s));
        }
        Tables t;
        t.nbComptes = produits.size();
        const std::size_t parTaille = t.nbComptes * (sizeof(double) + sizeof(Extended) + 1);
        // A run takes as many sizes as fit in about 8 MiB of tables, at least 1 and at most G: at
        // 100000 bytes per size, 8388608 / 100000 gives 83 sizes.
        const int tailleRun = static_cast<int>(std::clamp<std::size_t>((std::size_t{8} << 20) / std::max<std::size_t>(parTaille, 1), 1, taille(G)));
        // Laid out group by group: the total of group s at size g is at s * G + g - 1.
        std::vector<Extended> totaux(K * taille(G));
        std::vector<std::uint32_t> comptes;
        std::vector<std::uint8_t> bande;
        std::vector<Extended> T, rapports;   // per locus of the block; rapports [b][s]
        std::vector<std::uint32_t> tous, un; // loci with no absence 0, with all of them in one group
        std::vector<std::size_t> groupeNul;  // [b]: that group
        // Counted in loci x populations x sizes, in double so that the product cannot overflow an
        // integer.
        const double travail = static_cast<double>(L) * static_cast<double>(P) * G;
        double fait = 0;

        // The runs must go upward: the Produits objects outlive a run and are advanced in place,
        // through sizes 1 to G in order.
        for (int g0 = 1; g0 <= G; g0 += tailleRun) {
            t.g0 = g0;
            t.nbTailles = std::min(tailleRun, G - g0 + 1);
            // resize does not clear old values; the loop below writes each entry of the run,
            // including a shorter last one.
            t.absence.resize(taille(t.nbTailles) * t.nbComptes);
            t.rapport.resize(t.absence.size());
            t.nulle.resize(t.absence.size());
            for (std::size_t q = 0; q < t.nbComptes; ++q)
                for (int k = 0; k < t.nbTailles; ++k) {
                    Produits& p = produits[q];
                    p.avancer(g0 + k);
                    const std::size_t e = taille(k) * t.nbComptes + q;
                    const double absence = p.absenceCompte();
                    t.nulle[e] = absence == 0.0;
                    if (absence != 0.0) {
                        t.absence[e] = absence;
                        t.rapport[e] = Extended(p.presenceCompte()) / Extended(absence);
                    } else {
                        // These values never enter a term: a locus of tous has no absence 0, and
                        // in a locus of un the populations with one belong to the group whose
                        // factors are replaced by 1.
                        t.absence[e] = 1.0;
                        t.rapport[e] = Extended(0);
                    }
                }
            for (std::size_t i0 = 1; i0 <= L; i0 += LociParBloc) {
                // Loci are numbered from 1: with L = 600 the blocks start at 1, 257 and 513 and
                // hold 256, 256 and 88 loci.
                const std::size_t nb = std::min(LociParBloc, L + 1 - i0);
                comptes.resize(nb * P);
                bande.assign(nb, 0);
                // The data is read population by population but stored locus by locus, so that the
                // products below find a locus's P indexes side by side.
                for (std::size_t j = 1; j <= P; ++j)
                    d.Effectifs.slotsDe(j, [&](const auto* colonne) {
                        for (std::size_t b = 0; b < nb; ++b) {
                            const auto s = static_cast<std::uint32_t>(colonne[i0 + b]);
                            comptes[b * P + (j - 1)] = static_cast<std::uint32_t>(debut[j]) + s;
                            if (s != 0) // slot 0 is the count 0
                                bande[b] = 1;
                        }
                    });
                T.resize(nb);
                rapports.resize(nb * K);
                groupeNul.resize(nb);
                for (int k = 0; k < t.nbTailles; ++k) {
                    const int g = g0 + k;
                    const double* absence = t.absence.data() + taille(k) * t.nbComptes;
                    const Extended* rapport = t.rapport.data() + taille(k) * t.nbComptes;
                    const std::uint8_t* nulle = t.nulle.data() + taille(k) * t.nbComptes;
                    tous.clear();
                    un.clear();
                    for (std::size_t b = 0; b < nb; ++b) {
                        // A band that no population carries goes into neither list and adds
                        // nothing.
                        if (!bande[b])
                            continue;
                        const std::uint32_t* cb = comptes.data() + b * P;
                        // With groups {1, 2} and {3}: absences 0 in populations 1 and 2 put the
                        // locus in un for the first group, absences 0 in 1 and 3 drop it, and none
                        // puts it in tous.
                        std::size_t groupe = K; // the group of the absences 0 seen so far; K: none
                        bool plusieurs = false;
                        for (std::size_t j = 0; j < P && !plusieurs; ++j)
                            if (nulle[cb[j]]) {
                                if (groupe == K)
                                    groupe = groupeDe[j];
                                else if (groupeDe[j] != groupe)
                                    plusieurs = true;
                            }
                        if (plusieurs)
                            continue; // no group has the band to itself for sure
                        if (groupe == K) {
                            tous.push_back(static_cast<std::uint32_t>(b));
                        } else {
                            un.push_back(static_cast<std::uint32_t>(b));
                            groupeNul[b] = groupe;
                        }
                    }
                    for (const std::uint32_t b : tous) {
                        const std::uint32_t* cb = comptes.data() + b * P;
                        // T is the product of the absences of all populations; multiplied by a
                        // group's presence / absence, it gives that group's term. With absences
                        // 0.5 and 0.8 in one group and 0.5 in the other, T = 0.2; the first group
                        // has A = 0.4 and ratio 1.5, so its term is 0.3, which is 0.6 x 0.5.
                        T[b] = produit(P, [&](std::size_t j) { return absence[cb[j]]; });
                        // Per group, presence / absence of the group as a whole: the table's for a
                        // group of one, (1 - A) / A for A the product of its members' absences.
                        Extended* r = rapports.data() + std::size_t{b} * K;
                        for (std::size_t s = 0; s < K; ++s) {
                            if (seul[s]) {
                                r[s] = rapport[cb[groupes.membres[s][0] - 1]];
                                continue;
                            }
                            Extended A(1);
                            for (const std::size_t j : groupes.membres[s])
                                A = A * Extended(absence[cb[j - 1]]);
                            r[s] = (Extended(1) - A) / A;
                        }
                    }
                    // The group holding every absence 0 holds the band for sure: its term is the
                    // product of the others' absences, its own members' factors taken as 1.
                    for (const std::uint32_t b : un) {
                        const std::uint32_t* cb = comptes.data() + b * P;
                        const std::size_t s0 = groupeNul[b];
                        T[b] = produit(P, [&](std::size_t j) { return groupeDe[j] == s0 ? 1.0 : absence[cb[j]]; });
                    }
                    Extended* total = totaux.data() + taille(g - 1);
                    for (std::size_t s = 0; s < K; ++s) {
                        Extended somme(0);
                        for (const std::uint32_t b : tous)
                            somme = somme + rapports[std::size_t{b} * K + s] * T[b];
                        total[s * taille(G)] = total[s * taille(G)] + somme;
                    }
                    // Such a locus counts for one group alone: for another group, the product over
                    // the populations outside it would contain an absence 0.
                    for (const std::uint32_t b : un)
                        total[groupeNul[b] * taille(G)] = total[groupeNul[b] * taille(G)] + T[b];
                }
                fait += static_cast<double>(nb * P * taille(t.nbTailles));
                // Asked once per block of each run. The cap at 1 absorbs rounding in the division,
                // and EAnnule passes the handler below, which takes only std::bad_alloc.
                if (progression && !progression(std::min(fait / travail, 1.0)))
                    throw EAnnule();
            }
        }
        for (std::size_t s = 0; s < K; ++s) {
            c.prive[s].resize(taille(G));
            // Rounding to double happens here, once the loci are summed, and not at each addition.
            for (int g = 1; g <= G; ++g)
                c.prive[s][taille(g - 1)] = totaux[s * taille(G) + taille(g - 1)].arrondi();
        }
    } catch (const std::bad_alloc&) {
        throw EMemoire("Not enough memory for the private bands of " + std::to_string(K) + " groups over " + std::to_string(L) +
                       " loci");
    }
    return c;
}

std::string TexteCsvCourbeGroupes(const CourbesPriveesGroupes& c)
{
    std::string t = "group,group_name,g,private\n";
    for (std::size_t s = 0; s < c.prive.size(); ++s) {
        // The start of the line is the same for a group's whole curve, so it is built, and its
        // name put in CSV form, once per group.
        std::string debutLigne;
        AjouterEntierCsv(debutLigne, static_cast<long long>(s + 1));
        debutLigne += ',';
        AjouterChampCsv(debutLigne, c.noms[s]);
        debutLigne += ',';
        for (std::size_t g = 0; g < c.prive[s].size(); ++g) {
            t += debutLigne;
            AjouterEntierCsv(t, static_cast<long long>(g + 1));
            t += ',';
            AjouterNombreCsv(t, c.prive[s][g]);
            t += '\n';
        }
    }
    return t;
}

// Fills and finishes the file but leaves remplacer to the caller, who can then put several files
// in place together.
void EcrireCsvCourbeGroupes(const CourbesPriveesGroupes& c, FichierRemplacant& fichier)
{
    const std::string t = TexteCsvCourbeGroupes(c);
    fichier.ecrire(t.data(), t.size());
    fichier.terminer();
}

void EcrireCsvCourbeGroupes(const CourbesPriveesGroupes& c, const std::string& chemin)
{
    FichierRemplacant fichier(chemin, MessageCsv(chemin));
    EcrireCsvCourbeGroupes(c, fichier);
    // Comes last, so an exception while writing leaves before the replacement is asked for.
    fichier.remplacer();
}
