#include "Descripteurs.h"

#include "Elementaires.h"
#include "ProduitsCourants.h"

#include <algorithm>
#include <functional>
#include <new>

namespace {

// ---- Sums and spreads over loci ------------------------------------------------------------------

// The mean of a per-locus value over loci and its standard error, from each distinct value and the
// number of loci that hold it.
class MoyenneSurLoci {
public:
    void ajouter(Extended v, std::int64_t loci)
    {
        if (loci > 0) {
            valeurs_.push_back(v);
            poids_.push_back(loci);
            nombre_ += loci;
        }
    }
    std::int64_t loci() const { return nombre_; }

    // Both sums are taken on the differences from one of the values, so that the spread keeps its
    // relative accuracy when the values lie close together.
    void calculer(std::optional<double>& moyenne, std::optional<double>& erreur) const
    {
        if (nombre_ == 0)
            return;
        const Extended L(nombre_);
        const Extended c = valeurs_.front();
        SommeCompensee s1;
        for (std::size_t k = 0; k < valeurs_.size(); ++k)
            s1.ajouter(Extended(poids_[k]) * (valeurs_[k] - c));
        const Extended ecartMoyen = s1.valeur() / L;
        moyenne = (c + ecartMoyen).arrondi();
        if (nombre_ < 2)
            return;
        SommeCompensee s2;
        for (std::size_t k = 0; k < valeurs_.size(); ++k) {
            const Extended e = (valeurs_[k] - c) - ecartMoyen;
            s2.ajouter(Extended(poids_[k]) * (e * e));
        }
        erreur = Racine(s2.valeur() / (L - Extended(1)) / L).arrondi();
    }

private:
    std::vector<Extended> valeurs_;
    std::vector<std::int64_t> poids_;
    std::int64_t nombre_ = 0;
};

// ---- The counts of every locus, population by population -------------------------------------------

// A locus's count x and missing scores m in one population, as one key: m << 32 | x, so that the
// keys sort by m (by N_ij), then by x.
std::uint64_t cle(std::int64_t x, std::int64_t m) { return (static_cast<std::uint64_t>(m) << 32) | static_cast<std::uint64_t>(x); }

// A distinct (x, m) pair and how many loci hold it.
struct Paire {
    std::int64_t x = 0, m = 0, loci = 0;
};

// The counts of every locus of a data file, population by population (j from 0, loci from 0).
struct Comptages {
    std::size_t L = 0, P = 0;
    std::vector<double> effectifs;   // [j]: N_j
    std::vector<std::string> noms; // [j]
    // The distinct pairs of population j over every locus, sorted by m then x.
    std::function<std::vector<Paire>(std::size_t j)> paires;
    // Adds population j's counts and missing scores to x[i] and m[i], and 1 to bandes[i] (up to 2)
    // where it has the band.
    std::function<void(std::size_t j, std::vector<std::int64_t>& x, std::vector<std::int64_t>& m,
                       std::vector<std::uint8_t>& bandes)>
        ajouter;
    // How many loci have the band in population j and in no other (bandes[i] == 1).
    std::function<std::int64_t(std::size_t j, const std::vector<std::uint8_t>& bandes)> privees;
    // The data set at n holds these very loci (nothing was left out): its pairs are the same.
    bool memesLociAuN = false;
};

// The distinct pairs of the keys, sorted by m then x: counted in a table when the pairs are few
// against the loci, else sorted (a counts file with large samples).
std::vector<Paire> histogramme(std::vector<std::uint64_t>& cles)
{
    std::vector<Paire> paires;
    if (cles.empty())
        return paires;
    std::uint64_t xMax = 0, mMax = 0;
    for (const std::uint64_t c : cles) {
        xMax = std::max(xMax, c & 0xFFFFFFFFu);
        mMax = std::max(mMax, c >> 32);
    }
    if ((xMax + 1) * (mMax + 1) <= 2 * cles.size() + 4096) {
        std::vector<std::int64_t> n((xMax + 1) * (mMax + 1), 0);
        for (const std::uint64_t c : cles)
            ++n[(c >> 32) * (xMax + 1) + (c & 0xFFFFFFFFu)];
        for (std::size_t k = 0; k < n.size(); ++k)
            if (n[k] != 0)
                paires.push_back({static_cast<std::int64_t>(k % (xMax + 1)), static_cast<std::int64_t>(k / (xMax + 1)), n[k]});
        return paires;
    }
    std::sort(cles.begin(), cles.end());
    for (std::size_t k = 0; k < cles.size();) {
        std::size_t fin = k;
        while (fin < cles.size() && cles[fin] == cles[k])
            ++fin;
        paires.push_back({static_cast<std::int64_t>(cles[k] & 0xFFFFFFFFu), static_cast<std::int64_t>(cles[k] >> 32),
                          static_cast<std::int64_t>(fin - k)});
        k = fin;
    }
    return paires;
}

// -p ln p for p = a / N (0 for a = 0).
Extended moinsPLnP(Extended a, Extended N)
{
    if (a == Extended(0))
        return Extended(0);
    const Extended p = a / N;
    return Extended(0) - p * Logarithme(p);
}

// Nei's h = 2q(1 - q) + 2 Var(q) from an estimate q of the null allele frequency and its variance.
Extended diversite(Extended q, Extended variance) { return Extended(2) * (q * (Extended(1) - q)) + Extended(2) * variance; }

// The raw figures of one row from the distinct pairs of its loci, N = base - m.
struct Bruts {
    std::int64_t loci = 0, bandes = 0, polymorphes = 0;
    MoyenneSurLoci shannon, hjBayes, hjLM;
};

Bruts figuresBrutes(double base, const std::vector<Paire>& paires)
{
    Bruts b;
    for (std::size_t k = 0; k < paires.size();) {
        // One N at a time: Zhivotovsky's q(x) = prod over t = 0 .. x of (N - t + 1/2) / (N - t + 1),
        // carried from x to x + 1 along the sorted counts.
        const std::int64_t m = paires[k].m;
        const Extended N = Extended(base) - Extended(m);
        const Extended demi(0.5);
        Extended q(1);
        std::int64_t t = 0; // the next factor
        for (; k < paires.size() && paires[k].m == m; ++k) {
            const Paire& p = paires[k];
            if (!(N >= Extended(1)))
                continue; // not scored in this population
            const Extended n0 = N - Extended(p.x);
            b.loci += p.loci;
            if (p.x > 0)
                b.bandes += p.loci;
            if (p.x > 0 && n0 > Extended(0))
                b.polymorphes += p.loci;

            // Both terms from the counts (1 - p is not taken from p), so that x and N - x give the
            // same bits.
            b.shannon.ajouter(moinsPLnP(Extended(p.x), N) + moinsPLnP(n0, N), p.loci);

            for (; t <= p.x; ++t)
                q = q * ((N - Extended(t) + demi) / (N - Extended(t) + Extended(1)));
            const Extended carre = (n0 + demi) / (N + Extended(1.5)); // E(q^2)
            b.hjBayes.ajouter(diversite(q, carre - q * q), p.loci);

            if (n0 >= Extended(4)) {
                // 1 - Var(xb) / (8 xb^2) = 1 - x / (8 N n0); Var(q) = x / (4 N^2).
                const Extended qLM = Racine(n0 / N) / (Extended(1) - Extended(p.x) / (Extended(8) * N * n0));
                b.hjLM.ajouter(diversite(qLM, Extended(p.x) / (Extended(4) * N * N)), p.loci);
            }
        }
    }
    return b;
}

// ---- At n ------------------------------------------------------------------------------------------

// The report's threshold of PLP5 and PLP1: the extended values nearest 1.05 and 1.01.
const Extended Seuil5 = Extended::depuisDecimal("1.05");
const Extended Seuil1 = Extended::depuisDecimal("1.01");

// The figures at n of a row from the distinct pairs of its loci kept at n (every N >= n). Per
// locus, the probabilities that a subsample of n holds no band carrier and no individual without
// the band, C(N - x, n) / C(N, n) and C(x, n) / C(N, n) (0 once N - x < n, x < n), are carried
// along the sorted counts of each N:
//   C(N - x - 1, n) / C(N - x, n) = (N - x - n) / (N - x),   C(x + 1, n) / C(x, n) = (x + 1) / (x + 1 - n),
// which costs the largest count of each N rather than n factors per pair (a pooled row with missing
// scores has some 10^5 pairs: that was 40 % of the descriptors of the 2,000 x 10^5 matrix with 5 %
// missing, bench/RESULTS.md). Each probability is within 2 (x + n) units of 2^-64.
struct FiguresAuN {
    SommeCompensee bandes;         // sum over loci of 1 - C(N - x, n) / C(N, n)
    MoyenneSurLoci pb;             // the sum of both presences
    std::int64_t au5 = 0, au1 = 0; // loci whose sum exceeds 1.05, 1.01
};

FiguresAuN figuresDesPaires(double base, const std::vector<Paire>& paires, std::int32_t n)
{
    FiguresAuN f;
    const Extended g(n);
    for (std::size_t k = 0; k < paires.size();) {
        const std::int64_t m = paires[k].m;
        const Extended N = Extended(base) - Extended(m);
        Extended sansBande(1), avecBande(0); // at the counts xSans and xAvec
        std::int64_t xSans = 0, xAvec = -1;   // xAvec: none computed yet
        for (; k < paires.size() && paires[k].m == m; ++k) {
            const Paire& p = paires[k];
            for (; xSans < p.x; ++xSans) {
                const Extended reste = N - Extended(xSans); // N - x individuals without the band, at x
                sansBande = reste - Extended(1) < g ? Extended(0) : sansBande * ((reste - g) / reste);
            }
            if (p.x >= n) {
                if (xAvec < 0) {
                    avecBande = Extended(1);
                    for (std::int32_t j = 0; j < n; ++j)
                        avecBande = avecBande * (Extended(n - j) / (N - Extended(j)));
                    xAvec = n;
                }
                for (; xAvec < p.x; ++xAvec)
                    avecBande = avecBande * (Extended(xAvec + 1) / (Extended(xAvec + 1) - g));
            }
            const Extended presence = Extended(1) - sansBande;
            const Extended valeur = presence + (Extended(1) - (p.x >= n ? avecBande : Extended(0)));
            f.bandes.ajouter(Extended(p.loci) * presence);
            f.pb.ajouter(valeur, p.loci);
            if (valeur > Seuil5)
                f.au5 += p.loci;
            if (valeur > Seuil1)
                f.au1 += p.loci;
        }
    }
    return f;
}

// The distinct (count, missing) pairs of population j of a data set, and how many loci hold each.
std::vector<Paire> pairesDesSlots(const DonneesAnalyse& d, std::size_t j)
{
    const std::size_t L = d.loci();
    std::vector<std::int64_t> h(d.Effectifs.nbSlots(j), 0);
    d.Effectifs.slotsDe(j, [&](const auto* slots) {
        for (std::size_t i = 1; i <= L; ++i)
            ++h[slots[i]];
    });
    std::vector<Paire> paires;
    for (std::size_t s = 0; s < h.size(); ++s)
        if (h[s] != 0)
            paires.push_back({d.Effectifs.valeurDuSlot(j, s), d.Effectifs.manquantsDuSlot(j, s), h[s]});
    std::sort(paires.begin(), paires.end(), [](const Paire& a, const Paire& b) { return a.m != b.m ? a.m < b.m : a.x < b.x; });
    return paires;
}

// Adds population j's counts and missing scores of a data set to x[i - 1] and m[i - 1], and 1 to
// bandes[i - 1] (up to 2) where it has the band, when bandes is given.
void ajouterDesSlots(const DonneesAnalyse& d, std::size_t j, std::vector<std::int64_t>& x, std::vector<std::int64_t>& m,
                     std::vector<std::uint8_t>* bandes)
{
    const std::size_t L = d.loci();
    std::vector<std::int32_t> valeurs(d.Effectifs.nbSlots(j)), manquants(valeurs.size());
    for (std::size_t s = 0; s < valeurs.size(); ++s) {
        valeurs[s] = d.Effectifs.valeurDuSlot(j, s);
        manquants[s] = d.Effectifs.manquantsDuSlot(j, s);
    }
    d.Effectifs.slotsDe(j, [&](const auto* slots) {
        for (std::size_t i = 1; i <= L; ++i) {
            const std::int32_t v = valeurs[slots[i]];
            x[i - 1] += v;
            m[i - 1] += manquants[slots[i]];
            if (bandes && v > 0 && (*bandes)[i - 1] < 2)
                ++(*bandes)[i - 1];
        }
    });
}

// The distinct pooled pairs of the loci, from their pooled counts.
std::vector<Paire> pairesRegroupees(const std::vector<std::int64_t>& x, const std::vector<std::int64_t>& m)
{
    std::vector<std::uint64_t> cles(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] > 0xFFFFFFFF || m[i] > 0xFFFFFFFF)
            throw EIntervalle("The pooled counts of locus " + std::to_string(i + 1) + " are beyond what Raremark can hold");
        cles[i] = cle(x[i], m[i]);
    }
    return histogramme(cles);
}

void figuresAuN(const PointCourbe* p, LigneDescripteurs& ligne)
{
    if (!p)
        return;
    ligne.pb = p->pb;
    if (p->ecartTypeDefini)
        ligne.pbErreur = p->pbErreurType;
    ligne.plp5 = p->plp5;
    ligne.plp1 = p->plp1;
    if (p->priveDefini)
        ligne.priveAuN = p->prive;
}

void remplirBruts(const Bruts& b, LigneDescripteurs& ligne)
{
    ligne.loci = b.loci;
    ligne.bandes = b.bandes;
    if (b.loci > 0)
        ligne.plp = (Extended(b.polymorphes) / Extended(b.loci)).arrondi();
    b.shannon.calculer(ligne.shannon, ligne.shannonErreur);
    b.hjBayes.calculer(ligne.hjBayes, ligne.hjBayesErreur);
    b.hjLM.calculer(ligne.hjLM, ligne.hjLMErreur);
    ligne.lociLM = b.hjLM.loci();
}

Descripteurs calculer(const Comptages& c, const DonneesAnalyse& aN, const Courbes& tableAuN)
{
    if (aN.populations() != 0 && (aN.populations() != c.P || tableAuN.points.size() != c.P))
        throw EDonneesRefusees(aN.FichierEntree, 0,
                               "The data set at n has " + std::to_string(aN.populations()) + " populations and its table " +
                                   std::to_string(tableAuN.points.size()) + ", but the file's tallies have " + std::to_string(c.P) +
                                   ": the descriptors need the data set made of those tallies");
    Descripteurs r;
    r.rarefaction = aN.Rarefaction;
    r.lociFichier = static_cast<std::int64_t>(c.L);
    r.lociAuN = static_cast<std::int64_t>(aN.loci());

    // The pooled counts, and in how many populations each locus has the band (up to 2).
    std::vector<std::int64_t> x(c.L, 0), m(c.L, 0);
    std::vector<std::uint8_t> avecBande(c.L, 0);
    Extended total(0);
    for (std::size_t j = 0; j < c.P; ++j) {
        total = total + Extended(c.effectifs[j]);
        c.ajouter(j, x, m, avecBande);
    }

    for (std::size_t j = 0; j < c.P; ++j) {
        LigneDescripteurs ligne;
        ligne.population = j + 1;
        ligne.nom = c.noms[j];
        ligne.individus = c.effectifs[j];
        ligne.bandesPrivees = c.privees(j, avecBande);
        const std::vector<Paire> paires = c.paires(j);
        remplirBruts(figuresBrutes(c.effectifs[j], paires), ligne);
        if (aN.loci() > 0) {
            const FiguresAuN f = figuresDesPaires(aN.EffPop[j + 1], c.memesLociAuN ? paires : pairesDesSlots(aN, j + 1),
                                                  aN.Rarefaction);
            ligne.bandesAuN = f.bandes.valeur().arrondi();
            figuresAuN(PointAuRang(tableAuN, j), ligne);
        }
        r.lignes.push_back(std::move(ligne));
    }

    LigneDescripteurs tous;
    tous.nom = "All";
    tous.individus = total.arrondi();
    const std::vector<Paire> regroupees = pairesRegroupees(x, m);
    remplirBruts(figuresBrutes(tous.individus, regroupees), tous);
    if (aN.loci() > 0 && c.P > 0) {
        std::vector<Paire> regroupeesAuN;
        if (!c.memesLociAuN) {
            std::vector<std::int64_t> xn(aN.loci(), 0), mn(aN.loci(), 0);
            for (std::size_t j = 1; j <= aN.populations(); ++j)
                ajouterDesSlots(aN, j, xn, mn, nullptr);
            regroupeesAuN = pairesRegroupees(xn, mn);
        }
        // The table's definitions on the pooled counts (Courbes.h).
        const FiguresAuN f = figuresDesPaires(tous.individus, c.memesLociAuN ? regroupees : regroupeesAuN, aN.Rarefaction);
        tous.bandesAuN = f.bandes.valeur().arrondi();
        f.pb.calculer(tous.pb, tous.pbErreur);
        tous.plp5 = (Extended(f.au5) / Extended(f.pb.loci())).arrondi();
        tous.plp1 = (Extended(f.au1) / Extended(f.pb.loci())).arrondi();
    }
    r.lignes.push_back(std::move(tous));
    return r;
}

template <typename F>
Descripteurs enMemoire(const std::string& fichier, F&& f)
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        throw EMemoire("Not enough memory for the descriptors of " + TexteAffichable(fichier));
    }
}

} // namespace

Descripteurs ResumeDescripteurs(const DecompteMatrice& m, const DonneesAnalyse& aN, const Courbes& tableAuN)
{
    return enMemoire(m.fichier, [&] {
        Comptages c;
        c.L = m.loci();
        c.P = m.populations();
        c.noms = m.nomsPop;
        c.effectifs.assign(m.individus.begin(), m.individus.end());
        c.paires = [&m](std::size_t j) {
            const std::vector<std::int32_t>& x = m.presents[j];
            const std::vector<std::int32_t>& manquants = m.manquants[j];
            std::vector<std::uint64_t> cles(x.size());
            for (std::size_t i = 0; i < cles.size(); ++i)
                cles[i] = cle(x[i], manquants.empty() ? 0 : manquants[i]);
            return histogramme(cles);
        };
        c.ajouter = [&m](std::size_t j, std::vector<std::int64_t>& x, std::vector<std::int64_t>& manque,
                         std::vector<std::uint8_t>& bandes) {
            const std::vector<std::int32_t>& presents = m.presents[j];
            const std::vector<std::int32_t>& manquants = m.manquants[j];
            for (std::size_t i = 0; i < presents.size(); ++i) {
                x[i] += presents[i];
                if (presents[i] > 0 && bandes[i] < 2)
                    ++bandes[i];
            }
            for (std::size_t i = 0; i < manquants.size(); ++i)
                manque[i] += manquants[i];
        };
        c.privees = [&m](std::size_t j, const std::vector<std::uint8_t>& bandes) {
            const std::vector<std::int32_t>& presents = m.presents[j];
            std::int64_t n = 0;
            for (std::size_t i = 0; i < presents.size(); ++i)
                n += presents[i] > 0 && bandes[i] == 1 ? 1 : 0;
            return n;
        };
        return calculer(c, aN, tableAuN);
    });
}

Descripteurs ResumeDescripteurs(const DecompteMatrice& m, const DonneesAnalyse& aN)
{
    return ResumeDescripteurs(m, aN, CalculTable(aN));
}

Descripteurs ResumeDescripteurs(const DonneesAnalyse& d, const Courbes& tableAuN)
{
    if (d.NbLociLaisses > 0)
        throw EDonneesRefusees(d.FichierEntree, 0,
                               "The summary takes every locus of " + TexteAffichable(d.FichierEntree) + ", but " +
                                   std::to_string(d.NbLociLaisses) + (d.NbLociLaisses == 1 ? " locus was" : " loci were") +
                                   " left out at n = " + std::to_string(d.Rarefaction) + " and " +
                                   (d.NbLociLaisses == 1 ? "its scores are" : "their scores are") +
                                   " no longer held: read the file again to summarise it");
    return enMemoire(d.FichierEntree, [&] {
        Comptages c;
        c.L = d.loci();
        c.P = d.populations();
        for (std::size_t j = 1; j <= c.P; ++j) {
            c.effectifs.push_back(d.EffPop[j]);
            c.noms.push_back(d.nomPop(j));
        }
        c.memesLociAuN = true;
        c.paires = [&d](std::size_t j) { return pairesDesSlots(d, j + 1); };
        c.ajouter = [&d](std::size_t j, std::vector<std::int64_t>& x, std::vector<std::int64_t>& m,
                         std::vector<std::uint8_t>& bandes) { ajouterDesSlots(d, j + 1, x, m, &bandes); };
        c.privees = [&d](std::size_t j, const std::vector<std::uint8_t>& bandes) {
            std::vector<std::uint8_t> avecBande(d.Effectifs.nbSlots(j + 1));
            for (std::size_t s = 0; s < avecBande.size(); ++s)
                avecBande[s] = d.Effectifs.valeurDuSlot(j + 1, s) > 0 ? 1 : 0;
            std::int64_t n = 0;
            d.Effectifs.slotsDe(j + 1, [&](const auto* slots) {
                for (std::size_t i = 0; i < bandes.size(); ++i)
                    n += avecBande[slots[i + 1]] & (bandes[i] == 1 ? 1 : 0);
            });
            return n;
        };
        return calculer(c, d, tableAuN);
    });
}

Descripteurs ResumeDescripteurs(const DonneesAnalyse& d) { return ResumeDescripteurs(d, CalculTable(d)); }

Descripteurs ResumeDescripteursDuFichier(const std::string& chemin, const OptionsLecture& options)
{
    const std::optional<DecompteMatrice> m = LectureDecompte(chemin, options.populations);
    DonneesAnalyse d;
    d.FichierEntree = chemin;
    if (!m) {
        LectureEntree(d, chemin, options);
        return ResumeDescripteurs(d);
    }
    DonneesDeMatrice(*m, options.rarefaction, d);
    return ResumeDescripteurs(*m, d);
}
