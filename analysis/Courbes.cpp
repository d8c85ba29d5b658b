#include "Courbes.h"

#include "ColonnesCourbes.h"
#include "Csv.h"
#include "Fichier.h"
#include "ProduitsCourants.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <string_view>

namespace {

// The report's thresholds: the extended values nearest 1.05 and 1.01.
const Extended Seuil5 = Extended::depuisDecimal("1.05");
const Extended Seuil1 = Extended::depuisDecimal("1.01");

// A count or a number used as an index.
std::size_t enIndice(int v) { return static_cast<std::size_t>(v); }

// A square root in double precision, which IEEE 754 rounds correctly on every platform, of the
// variance rounded once: the spread needs 1e-12, not the last bits of the extended format.
double racine(Extended variance) { return std::sqrt(variance.arrondi()); }


// ---- The per-marker values at every size: Produits and SommeCompensee (ProduitsCourants.h) ---

// How many loci hold each slot of population j.
std::vector<std::int64_t> histogramme(const DonneesAnalyse& d, int j)
{
    const auto jj = enIndice(j);
    std::vector<std::int64_t> h(d.Effectifs.nbSlots(jj), 0);
    const auto L = enIndice(d.NbLoci);
    d.Effectifs.slotsDe(jj, [&](const auto* slots) {
        for (std::size_t i = 1; i <= L; ++i)
            ++h[slots[i]];
    });
    return h;
}

// Reports the fraction of the work done, and stops the computation when asked to.
class Avancement {
public:
    Avancement(const Progression& progression, double total) : progression_(progression), total_(std::max(total, 1.0)) {}
    void ajouter(double travail)
    {
        fait_ += travail;
        if (progression_ && !progression_(std::min(fait_ / total_, 1.0)))
            throw EAnnule();
    }

private:
    const Progression& progression_;
    double total_;
    double fait_ = 0;
};

// The figures of one population at size g from the per-marker values v[s] of its distinct counts,
// which h[s] loci hold; reference is a count that some locus holds.
PointCourbe pointDeTaille(int g, const std::vector<std::int64_t>& h, const std::vector<Extended>& v, std::size_t reference,
                          int nbLoci)
{
    const Extended L(nbLoci);
    std::int64_t au5 = 0, au1 = 0;
    for (std::size_t s = 0; s < h.size(); ++s) {
        if (v[s] > Seuil5)
            au5 += h[s];
        if (v[s] > Seuil1)
            au1 += h[s];
    }
    // Every value lies in [1, 2], so its difference from another is exact (Sterbenz): the
    // mean and the spread are taken on the differences from one of them, and the spread keeps
    // its full relative accuracy even when the values differ only in their last bits.
    const Extended c = v[reference];
    SommeCompensee s1;
    for (std::size_t s = 0; s < h.size(); ++s)
        if (h[s] != 0)
            s1.ajouter(Extended(h[s]) * (v[s] - c));
    const Extended ecartMoyen = s1.valeur() / L;
    SommeCompensee s2;
    for (std::size_t s = 0; s < h.size(); ++s)
        if (h[s] != 0) {
            const Extended e = (v[s] - c) - ecartMoyen;
            s2.ajouter(Extended(h[s]) * (e * e));
        }

    PointCourbe p;
    p.g = g;
    p.pb = (c + ecartMoyen).arrondi();
    p.plp5 = (Extended(au5) / L).arrondi();
    p.plp1 = (Extended(au1) / L).arrondi();
    if (nbLoci > 1) {
        const Extended variance = s2.valeur() / (L - Extended(1));
        p.pbEcartType = racine(variance);
        p.pbErreurType = racine(variance / L);
        p.ecartTypeDefini = true;
    }
    return p;
}

// The points of one population's curve at sizes 1 .. G, or at G alone: per size, the per-marker
// value of each distinct count weighted by how many loci hold it.
std::vector<PointCourbe> courbePopulation(const DonneesAnalyse& d, int j, int G, Avancement& avancement, bool seulementG = false)
{
    const auto jj = enIndice(j);
    const std::vector<std::int64_t> h = histogramme(d, j);
    std::vector<Produits> produits;
    produits.reserve(h.size());
    for (std::size_t s = 0; s < h.size(); ++s)
        produits.emplace_back(d.effectifDuSlot(jj, s), d.Effectifs.valeurDuSlot(jj, s));
    std::size_t reference = 0; // a count that some locus holds
    while (h[reference] == 0)
        ++reference;

    std::vector<Extended> v(h.size());
    std::vector<PointCourbe> points;
    points.reserve(seulementG ? 1 : enIndice(G));
    const double parTaille = static_cast<double>(h.size());
    for (int g = 1; g <= G; ++g) {
        // The running products reach g through every smaller size.
        for (std::size_t s = 0; s < h.size(); ++s)
            produits[s].avancer(g);
        if (seulementG && g < G)
            continue;
        for (std::size_t s = 0; s < h.size(); ++s)
            v[s] = produits[s].valeur();
        points.push_back(pointDeTaille(g, h, v, reference, d.NbLoci));
        avancement.ajouter(seulementG ? parTaille * G : parTaille);
    }
    return points;
}

// ---- Private bands --------------------------------------------------------------------------
//
// At size g, locus i adds to population j
//   presence_ij(g) x prod over k != j of absence_ik(g)
// which is r_ij(g) x T_i(g) with T_i = prod over all k of absence_ik and r = presence / absence,
// as long as no absence probability of the locus is 0. r depends only on the count, so it is
// tabled per distinct count; each locus and size then costs one product over the populations and
// one multiply-add per population. With exactly one population k0 whose absence is 0 (it holds
// the band for sure: presence 1), only k0 gets a term, the product of the others' absences; with
// two or more, no population has the band to itself. Terms of one block of loci are summed apart and
// the block's sum is added to the total (blocked summation: all terms are non-negative, so the
// error is within (B + L / B) units of the last place of the extended total).

constexpr std::size_t LociParBloc = 256;

// The tables of one run of sizes g0 .. g0 + nbTailles - 1, for every distinct count of every
// population, numbered population after population.
struct TablesPrivees {
    int g0 = 1, nbTailles = 0;
    std::size_t nbComptes = 0;
    std::vector<double> absence;   // [t][c]: absence probability, or 1 where it is 0
    std::vector<Extended> rapport; // [t][c]: presence / absence, or 0 where the absence is 0
    std::vector<int> derniere;     // [c]: the last size of the run whose absence is not 0 (g0 - 1 if none)
};

struct Bloc {
    std::vector<std::uint32_t> comptes; // [b * P + (j - 1)]: the number of the locus's count in j
    std::vector<std::uint8_t> bande;    // [b]: some population holds the band
    std::vector<int> m1, m2;            // [b]: the smallest and second smallest `derniere` of the locus
    std::vector<int> k0;                // [b]: the population (0-based) holding the smallest
    std::vector<Extended> produit;      // [b]: T at the current size
    std::vector<std::uint32_t> tous, un; // loci of the block with no absence 0, with exactly one
};

void remplirBloc(const DonneesAnalyse& d, const std::vector<std::size_t>& debut, const TablesPrivees& t,
                 std::size_t i0, std::size_t nb, Bloc& bloc)
{
    const auto P = enIndice(d.NbPop);
    bloc.comptes.resize(nb * P);
    bloc.bande.assign(nb, 0);
    for (std::size_t j = 1; j <= P; ++j) {
        d.Effectifs.slotsDe(j, [&](const auto* colonne) {
            const auto* slots = colonne + i0;
            const auto base = static_cast<std::uint32_t>(debut[j]);
            std::uint32_t* c = bloc.comptes.data() + (j - 1);
            for (std::size_t b = 0; b < nb; ++b) {
                const auto s = static_cast<std::uint32_t>(slots[b]);
                c[b * P] = base + s;
                if (s != 0) // slot 0 is the count 0
                    bloc.bande[b] = 1;
            }
        });
    }
    bloc.m1.resize(nb);
    bloc.m2.resize(nb);
    bloc.k0.resize(nb);
    for (std::size_t b = 0; b < nb; ++b) {
        int m1 = INT_MAX, m2 = INT_MAX, k0 = 0;
        const std::uint32_t* c = bloc.comptes.data() + b * P;
        for (std::size_t j = 0; j < P; ++j) {
            const int m = t.derniere[c[j]];
            if (m < m1) {
                m2 = m1;
                m1 = m;
                k0 = static_cast<int>(j);
            } else if (m < m2) {
                m2 = m;
            }
        }
        bloc.m1[b] = m1;
        bloc.m2[b] = m2;
        bloc.k0[b] = k0;
    }
}

// Adds the terms of one block of loci at the sizes of the tables to the totals [j - 1][g - premiere],
// nbTotaux sizes per population.
void ajouterBloc(const TablesPrivees& t, std::size_t P, int premiere, int nbTotaux, Bloc& bloc, std::size_t nb,
                 std::vector<Extended>& totaux)
{
    bloc.produit.resize(nb);
    for (int k = 0; k < t.nbTailles; ++k) {
        const int g = t.g0 + k;
        const double* absence = t.absence.data() + enIndice(k) * t.nbComptes;
        const Extended* rapport = t.rapport.data() + enIndice(k) * t.nbComptes;
        bloc.tous.clear();
        bloc.un.clear();
        for (std::size_t b = 0; b < nb; ++b) {
            if (!bloc.bande[b] || bloc.m2[b] < g)
                continue;
            (bloc.m1[b] >= g ? bloc.tous : bloc.un).push_back(static_cast<std::uint32_t>(b));
        }
        // Four partial products, so that the multiplications do not wait on each other (with the
        // four-population sums below: private bands 0.81-0.88 s against 1.05-1.10 s one at a time,
        // 10^6 x 50, N 20..40; bench/RESULTS.md).
        auto produit = [&](std::uint32_t b) {
            const std::uint32_t* c = bloc.comptes.data() + b * P;
            Extended p0(1), p1(1), p2(1), p3(1);
            std::size_t j = 0;
            for (; j + 3 < P; j += 4) {
                p0 = p0 * Extended(absence[c[j]]);
                p1 = p1 * Extended(absence[c[j + 1]]);
                p2 = p2 * Extended(absence[c[j + 2]]);
                p3 = p3 * Extended(absence[c[j + 3]]);
            }
            for (; j < P; ++j)
                p0 = p0 * Extended(absence[c[j]]);
            bloc.produit[b] = (p0 * p1) * (p2 * p3);
        };
        for (std::uint32_t b : bloc.tous)
            produit(b);
        for (std::uint32_t b : bloc.un)
            produit(b);

        // Four populations at a time: each locus's product is loaded once for four sums, and the
        // four sums do not wait on each other.
        Extended* total = totaux.data() + enIndice(g - premiere);
        const std::size_t pas = enIndice(nbTotaux);
        std::size_t j = 0;
        for (; j + 3 < P; j += 4) {
            Extended s0(0), s1(0), s2(0), s3(0);
            for (std::uint32_t b : bloc.tous) {
                const std::uint32_t* c = bloc.comptes.data() + b * P + j;
                const Extended T = bloc.produit[b];
                s0 = s0 + rapport[c[0]] * T;
                s1 = s1 + rapport[c[1]] * T;
                s2 = s2 + rapport[c[2]] * T;
                s3 = s3 + rapport[c[3]] * T;
            }
            total[j * pas] = total[j * pas] + s0;
            total[(j + 1) * pas] = total[(j + 1) * pas] + s1;
            total[(j + 2) * pas] = total[(j + 2) * pas] + s2;
            total[(j + 3) * pas] = total[(j + 3) * pas] + s3;
        }
        for (; j < P; ++j) {
            Extended s0(0);
            for (std::uint32_t b : bloc.tous)
                s0 = s0 + rapport[bloc.comptes[b * P + j]] * bloc.produit[b];
            total[j * pas] = total[j * pas] + s0;
        }
        for (std::uint32_t b : bloc.un) // the presence of k0 is 1
            total[enIndice(bloc.k0[b]) * pas] = total[enIndice(bloc.k0[b]) * pas] + bloc.produit[b];
    }
}

// The expected number of private bands of every population at sizes gDebut .. gFin:
// [j - 1][g - gDebut]. Each size's total takes the same terms in the same order whatever the
// range, so the table's figure at n alone has the bits of the curve's point at n.
// It runs on one thread, as do the curves. Shared out between two threads, by sizes (each total
// takes the terms of its own size) or by blocks of loci (the later blocks' terms kept and added in
// order afterwards), the private bands gave the same bits but took 1.58x the processor time and
// 1.30x the wall time of one thread on the benchmark machine, whose two processors seem to share
// the extended arithmetic this loop is bound by; the curves split by populations gained nothing
// measurable (bench/RESULTS.md).
std::vector<Extended> bandesPrivees(const DonneesAnalyse& d, int gDebut, int gFin, Avancement& avancement)
{
    const auto P = enIndice(d.NbPop);
    const auto L = enIndice(d.NbLoci);
    std::vector<std::size_t> debut(P + 1, 0);
    std::vector<Produits> produits;
    for (std::size_t j = 1; j <= P; ++j) {
        debut[j] = produits.size();
        for (std::size_t s = 0; s < d.Effectifs.nbSlots(j); ++s)
            produits.emplace_back(d.effectifDuSlot(j, s), d.Effectifs.valeurDuSlot(j, s));
    }
    if (produits.size() > UINT32_MAX)
        throw std::bad_alloc();
    for (Produits& p : produits) // the running products reach the first size through every smaller one
        for (int g = 1; g < gDebut; ++g)
            p.avancer(g);
    const int nbTotaux = gFin - gDebut + 1;

    TablesPrivees t;
    t.nbComptes = produits.size();
    t.derniere.assign(t.nbComptes, 0);
    // Runs of sizes whose tables take a few megabytes.
    const std::size_t parTaille = t.nbComptes * (sizeof(double) + sizeof(Extended));
    const int tailleRun = static_cast<int>(std::clamp<std::size_t>((std::size_t{8} << 20) / std::max<std::size_t>(parTaille, 1), 1, enIndice(nbTotaux)));

    std::vector<Extended> totaux(P * enIndice(nbTotaux));
    Bloc bloc;
    for (int g0 = gDebut; g0 <= gFin; g0 += tailleRun) {
        t.g0 = g0;
        t.nbTailles = std::min(tailleRun, gFin - g0 + 1);
        t.absence.resize(enIndice(t.nbTailles) * t.nbComptes);
        t.rapport.resize(t.absence.size());
        for (std::size_t c = 0; c < t.nbComptes; ++c) {
            int derniere = g0 - 1;
            for (int k = 0; k < t.nbTailles; ++k) {
                Produits& p = produits[c];
                p.avancer(g0 + k);
                const std::size_t e = enIndice(k) * t.nbComptes + c;
                const double absence = p.absenceCompte();
                if (absence != 0.0) {
                    derniere = g0 + k;
                    t.absence[e] = absence;
                    t.rapport[e] = Extended(p.presenceCompte()) / Extended(absence);
                } else {
                    t.absence[e] = 1.0;
                    t.rapport[e] = Extended(0);
                }
            }
            t.derniere[c] = derniere;
        }
        for (std::size_t i0 = 1; i0 <= L; i0 += LociParBloc) {
            const std::size_t nb = std::min(LociParBloc, L + 1 - i0);
            remplirBloc(d, debut, t, i0, nb, bloc);
            ajouterBloc(t, P, gDebut, nbTotaux, bloc, nb, totaux);
            avancement.ajouter(static_cast<double>(nb * P * enIndice(t.nbTailles)));
        }
    }
    return totaux;
}

} // namespace

namespace {

// The curves' description of the populations, no point computed yet.
Courbes sansPoints(const DonneesAnalyse& d)
{
    Courbes c;
    c.rarefaction = d.Rarefaction;
    c.loci = std::max(d.NbLoci, 0);
    c.nomsDuFichier = !d.NomsPop.empty();
    const int P = std::max(d.NbPop, 0);
    for (int j = 1; j <= P; ++j) {
        c.effectifs.push_back(d.EffPop[enIndice(j)]);
        c.noms.push_back(d.nomPop(enIndice(j)));
    }
    c.points.resize(enIndice(P));
    return c;
}

// The fewest individuals scored at any locus of population j (N_j for a data set without missing
// scores): the last size of its curve, whose every point is then over the same loci.
double dernierRang(const DonneesAnalyse& d, int j)
{
    double N = d.EffPop[enIndice(j)];
    for (std::size_t s = 0; s < d.Effectifs.nbSlots(enIndice(j)); ++s)
        N = std::min(N, d.effectifDuSlot(enIndice(j), s));
    return std::floor(N);
}

} // namespace

const PointCourbe* PointAuRang(const Courbes& c, std::size_t j)
{
    const std::vector<PointCourbe>& points = c.points[j];
    const auto n = static_cast<std::size_t>(std::max(c.rarefaction, 0));
    if (n >= 1 && points.size() >= n && points[n - 1].g == c.rarefaction)
        return &points[n - 1]; // a whole curve
    if (n >= 1 && points.size() == 1 && points[0].g == c.rarefaction)
        return &points[0]; // the table's point alone
    return nullptr;
}

Courbes CalculTable(const DonneesAnalyse& d, const Progression& progression)
{
    Courbes c = sansPoints(d);
    const int P = std::max(d.NbPop, 0);
    const int n = d.Rarefaction;
    if (d.NbLoci <= 0 || P == 0 || n < 1)
        return c;
    // As on the curves: a population reaches n when its curve does, and the private bands are
    // defined where every population's curve reaches n.
    std::vector<bool> atteint(enIndice(P) + 1);
    bool tous = true;
    double travail = 0;
    for (int j = 1; j <= P; ++j) {
        atteint[enIndice(j)] = dernierRang(d, j) >= n;
        tous = tous && atteint[enIndice(j)];
        travail += static_cast<double>(d.Effectifs.nbSlots(enIndice(j))) * n;
    }
    if (tous)
        travail += static_cast<double>(d.NbLoci) * P;
    try {
        Avancement avancement(progression, travail);
        for (int j = 1; j <= P; ++j)
            if (atteint[enIndice(j)])
                c.points[enIndice(j - 1)] = courbePopulation(d, j, n, avancement, true);
        if (!tous)
            return c;
        const std::vector<Extended> privees = bandesPrivees(d, n, n, avancement);
        for (int j = 1; j <= P; ++j) {
            PointCourbe& p = c.points[enIndice(j - 1)].front();
            p.prive = privees[enIndice(j - 1)].arrondi();
            p.priveDefini = true;
        }
    } catch (const std::bad_alloc&) {
        throw EMemoire("Not enough memory for the rarefaction table of " + std::to_string(d.NbLoci) + " loci x " +
                       std::to_string(d.NbPop) + " populations");
    }
    return c;
}

Courbes CalculCourbes(const DonneesAnalyse& d, const Progression& progression, bool avecPrive)
{
    Courbes c = sansPoints(d);
    const int P = std::max(d.NbPop, 0);
    if (d.NbLoci <= 0 || P == 0)
        return c;

    // The data were checked when read: 1 <= n <= every N.
    std::vector<int> G(enIndice(P) + 1);
    int Gmin = INT_MAX;
    double travail = 0;
    for (int j = 1; j <= P; ++j) {
        const double N = dernierRang(d, j);
        if (!(N <= static_cast<double>(INT_MAX)))
            throw EIntervalle("The sample size " + TexteNombreCsv(N) + " of population " + std::to_string(j) +
                              " is too large for a rarefaction curve (at most " + std::to_string(INT_MAX) + " sizes)");
        G[enIndice(j)] = static_cast<int>(N);
        Gmin = std::min(Gmin, G[enIndice(j)]);
        travail += static_cast<double>(d.Effectifs.nbSlots(enIndice(j))) * G[enIndice(j)];
    }
    if (avecPrive)
        travail += static_cast<double>(d.NbLoci) * P * Gmin;

    try {
        Avancement avancement(progression, travail);
        for (int j = 1; j <= P; ++j)
            c.points[enIndice(j - 1)] = courbePopulation(d, j, G[enIndice(j)], avancement);
        if (!avecPrive)
            return c;
        const std::vector<Extended> privees = bandesPrivees(d, 1, Gmin, avancement);
        for (int j = 1; j <= P; ++j)
            for (int g = 1; g <= Gmin; ++g) {
                PointCourbe& p = c.points[enIndice(j - 1)][enIndice(g - 1)];
                p.prive = privees[enIndice(j - 1) * enIndice(Gmin) + enIndice(g - 1)].arrondi();
                p.priveDefini = true;
            }
    } catch (const std::bad_alloc&) {
        throw EMemoire("Not enough memory for the rarefaction curves of " + std::to_string(d.NbLoci) + " loci x " +
                       std::to_string(d.NbPop) + " populations");
    }
    return c;
}

// ---- CSV files ------------------------------------------------------------------------------

namespace {

// The text of a CSV file, handed to its file a megabyte at a time; the caller puts the file in place.
class FichierCsv {
public:
    explicit FichierCsv(FichierRemplacant& fichier) : fichier_(fichier) { texte_.reserve(Capacite); }

    // The text written so far; the caller appends to it and calls suite() now and then.
    std::string& texte() { return texte_; }
    void suite()
    {
        if (texte_.size() >= Capacite)
            vider();
    }
    void terminer()
    {
        vider();
        fichier_.terminer();
    }

private:
    static constexpr std::size_t Capacite = std::size_t{1} << 20;

    void vider()
    {
        fichier_.ecrire(texte_.data(), texte_.size());
        texte_.clear();
    }

    FichierRemplacant& fichier_;
    std::string texte_;
};

// A CSV file written alone, replaced as soon as its text is complete.
void ecrireSeul(const std::string& chemin, const std::function<void(FichierRemplacant&)>& ecrire)
{
    FichierRemplacant fichier(chemin, MessageCsv(chemin));
    ecrire(fichier);
    fichier.remplacer();
}

std::string nomDe(const Courbes& c, std::size_t j) { return j < c.noms.size() ? c.noms[j] : std::to_string(j + 1); }

// The figures of a point, the end of a row of the table (with the interval of its pb) and of the
// curve (intervalle nullptr).
void ajouterFigures(std::string& t, const PointCourbe& p, const Intervalle* intervalle = nullptr)
{
    for (const ColonneFigure& f : ColonnesFigures) {
        if (&f != ColonnesFigures)
            t += ',';
        if (FigureDefinie(p, f))
            AjouterNombreCsv(t, p.*f.valeur);
        if (intervalle && &f == AvantIntervalleTable)
            for (const ColonneIntervalle& c : ColonnesIntervalleTable) {
                t += ',';
                if (intervalle->defini)
                    AjouterNombreCsv(t, (*intervalle).*c.valeur);
            }
    }
    t += '\n';
}

// The first line: the names of the leading columns, then of the figures (with the interval's in
// the table).
template <std::size_t N>
void ajouterEnTete(std::string& t, const ColonneEnTete (&enTete)[N], bool avecIntervalle)
{
    for (const ColonneEnTete& c : enTete) {
        t += c.nom;
        t += ',';
    }
    for (const ColonneFigure& f : ColonnesFigures) {
        if (&f != ColonnesFigures)
            t += ',';
        t += f.nom;
        if (avecIntervalle && &f == AvantIntervalleTable)
            for (const ColonneIntervalle& c : ColonnesIntervalleTable) {
                t += ',';
                t += c.nom;
            }
    }
    t += '\n';
}

} // namespace

void EcrireCsvTable(const Courbes& c, FichierRemplacant& fichier)
{
    FichierCsv f(fichier);
    std::string& t = f.texte();
    ajouterEnTete(t, ColonnesTable, true);
    const std::vector<IntervallesPopulation> intervalles = IntervallesDesPopulations(c, c.loci);
    for (std::size_t j = 0; j < c.points.size(); ++j) {
        const PointCourbe* p = PointAuRang(c, j);
        if (!p)
            continue; // nothing computed (no loci)
        AjouterEntierCsv(t, static_cast<long long>(j + 1));
        t += ',';
        AjouterChampCsv(t, nomDe(c, j));
        t += ',';
        AjouterNombreCsv(t, c.effectifs[j]);
        t += ',';
        AjouterEntierCsv(t, c.rarefaction);
        t += ',';
        ajouterFigures(t, *p, &intervalles[j].pb);
    }
    f.terminer();
}

void EcrireCsvCourbe(const Courbes& c, FichierRemplacant& fichier)
{
    FichierCsv f(fichier);
    std::string& t = f.texte();
    ajouterEnTete(t, ColonnesCourbe, false);
    for (std::size_t j = 0; j < c.points.size(); ++j) {
        std::string nom;
        AjouterChampCsv(nom, nomDe(c, j));
        for (const PointCourbe& p : c.points[j]) {
            AjouterEntierCsv(t, static_cast<long long>(j + 1));
            t += ',';
            t += nom;
            t += ',';
            AjouterEntierCsv(t, p.g);
            t += ',';
            ajouterFigures(t, p);
            f.suite();
        }
    }
    f.terminer();
}

std::vector<std::vector<double>> ValeursDesSlots(const DonneesAnalyse& d)
{
    const std::size_t P = d.populations();
    std::vector<std::vector<double>> valeurs(P + 1);
    for (std::size_t j = 1; j <= P; ++j) {
        valeurs[j].resize(d.Effectifs.nbSlots(j));
        for (std::size_t s = 0; s < valeurs[j].size(); ++s) {
            Produits p(d.effectifDuSlot(j, s), d.Effectifs.valeurDuSlot(j, s));
            for (int g = 1; g <= d.Rarefaction; ++g)
                p.avancer(g);
            valeurs[j][s] = p.valeur().arrondi();
        }
    }
    return valeurs;
}

void EcrireCsvLoci(const DonneesAnalyse& d, FichierRemplacant& fichier)
{
    const int P = std::max(d.NbPop, 0);
    const int L = std::max(d.NbLoci, 0);
    FichierCsv f(fichier);
    std::string& t = f.texte();
    t += "locus,locus_name";
    for (int j = 1; j <= P; ++j) {
        t += ",pop";
        AjouterEntierCsv(t, j);
    }
    t += '\n';
    if (L == 0 || P == 0) {
        f.terminer();
        return;
    }

    // The text of each distinct count's value at n, then the rows, a block of loci at a time.
    const std::vector<std::vector<double>> valeurs = ValeursDesSlots(d);
    std::vector<std::vector<std::string>> textes(enIndice(P) + 1);
    for (std::size_t j = 1; j <= enIndice(P); ++j) {
        textes[j].resize(valeurs[j].size());
        for (std::size_t s = 0; s < valeurs[j].size(); ++s) {
            textes[j][s].assign(1, ',');
            AjouterNombreCsv(textes[j][s], valeurs[j][s]);
        }
    }
    std::vector<std::uint32_t> slots;
    for (std::size_t i0 = 1; i0 <= enIndice(L); i0 += LociParBloc) {
        const std::size_t nb = std::min(LociParBloc, enIndice(L) + 1 - i0);
        slots.resize(nb * enIndice(P));
        for (std::size_t j = 1; j <= enIndice(P); ++j)
            d.Effectifs.slotsDe(j, [&](const auto* colonne) {
                for (std::size_t b = 0; b < nb; ++b)
                    slots[b * enIndice(P) + (j - 1)] = static_cast<std::uint32_t>(colonne[i0 + b]);
            });
        for (std::size_t b = 0; b < nb; ++b) {
            AjouterEntierCsv(t, d.numeroLocus(i0 + b));
            t += ',';
            AjouterChampCsv(t, d.nomLocus(i0 + b));
            for (std::size_t j = 1; j <= enIndice(P); ++j)
                t += textes[j][slots[b * enIndice(P) + (j - 1)]];
            t += '\n';
        }
        f.suite();
    }
    f.terminer();
}

namespace {

// The counts file's text, handed to suite() now and then.
template <typename Suite>
void texteComptes(const DonneesAnalyse& d, std::string& t, Suite suite)
{
    if (d.NbManquants > 0)
        throw EDonneesRefusees(d.FichierEntree, 0,
                               "The matrix " + TexteAffichable(d.FichierEntree) + " has " + std::to_string(d.NbManquants) +
                                   " missing score" + (d.NbManquants > 1 ? "s" : "") + " (the first at " + d.PremierManquant +
                                   "), which a counts file cannot hold: no counts file was written");
    // Names go after the last value of their line, where the reader ignores the rest of the line;
    // the bytes that would end the line or the file there become spaces.
    const auto etiquette = [&t](const std::string& nom) {
        for (const char c : nom)
            t += static_cast<unsigned char>(c) < 32 && c != '\t' ? ' ' : c;
    };
    const int P = std::max(d.NbPop, 0);
    const int L = d.NbPop > 0 ? std::max(d.NbLoci, 0) : 0;
    AjouterEntierCsv(t, d.NbLoci);
    t += ' ';
    AjouterEntierCsv(t, d.NbPop);
    t += ' ';
    AjouterEntierCsv(t, d.Rarefaction);
    t += '\n';
    for (int j = 1; j <= P; ++j) {
        if (j > 1)
            t += ' ';
        AjouterNombreCsv(t, d.EffPop[enIndice(j)]);
    }
    if (!d.NomsPop.empty()) {
        t += "   ";
        for (int j = 1; j <= P; ++j) {
            if (j > 1)
                t += " | ";
            etiquette(d.NomsPop[enIndice(j)]);
        }
    }
    if (P > 0)
        t += '\n';
    for (int i = 1; i <= L; ++i) {
        for (int j = 1; j <= P; ++j) {
            if (j > 1)
                t += ' ';
            AjouterEntierCsv(t, d.Effectifs(enIndice(i), enIndice(j)));
        }
        if (!d.NomsLoci.empty()) {
            t += "   ";
            etiquette(d.NomsLoci[enIndice(i)]);
        }
        t += '\n';
        suite();
    }
}

} // namespace

void EcrireFichierComptes(const DonneesAnalyse& d, FichierRemplacant& fichier)
{
    FichierCsv f(fichier);
    texteComptes(d, f.texte(), [&f] { f.suite(); });
    f.terminer();
}

void EcrireFichierComptes(const DonneesAnalyse& d, const std::string& chemin)
{
    if (d.NbManquants > 0) { // refused before the file is created
        std::string t;
        texteComptes(d, t, [] {});
    }
    ecrireSeul(chemin, [&d](FichierRemplacant& f) { EcrireFichierComptes(d, f); });
}

void EcrireCsvTable(const Courbes& c, const std::string& chemin)
{
    ecrireSeul(chemin, [&c](FichierRemplacant& f) { EcrireCsvTable(c, f); });
}

void EcrireCsvCourbe(const Courbes& c, const std::string& chemin)
{
    ecrireSeul(chemin, [&c](FichierRemplacant& f) { EcrireCsvCourbe(c, f); });
}

void EcrireCsvLoci(const DonneesAnalyse& d, const std::string& chemin)
{
    ecrireSeul(chemin, [&d](FichierRemplacant& f) { EcrireCsvLoci(d, f); });
}

std::string MessageCsv(const std::string& chemin)
{
    return chemin == "-" ? "Cannot write the CSV text to standard output: "
                         : "Cannot write the CSV file " + TexteAffichable(chemin) + ": ";
}

std::string TexteFichierComptes(const DonneesAnalyse& d)
{
    std::string t;
    texteComptes(d, t, [] {});
    return t;
}
