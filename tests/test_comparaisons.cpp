// The comparisons of populations: the statistics against R's (a fixture that
// donnees/comparaisons/references_r.R wrote), the pairs' table, the group tests against a direct
// enumeration, the groups' private bands against the curves' column, bit for bit.

#include "aide.h"

#include "Alea.h"
#include "ComparaisonPaires.h"
#include "Holm.h"
#include "Intervalles.h"
#include "Lois.h"
#include "Wilcoxon.h"

#include <charconv>
#include <cmath>

namespace {

const std::string Donnees = RAREMARK_DONNEES;

struct CasR {
    std::string nom;
    std::vector<double> valeurs, p;
    std::string bas, haut, moyenne;
};

std::vector<double> nombres(const std::string& texte)
{
    std::vector<double> v;
    std::istringstream in(texte);
    std::string mot;
    while (in >> mot) {
        double x = 0;
        std::from_chars(mot.data(), mot.data() + mot.size(), x);
        v.push_back(x);
    }
    return v;
}

std::vector<CasR> casR()
{
    std::istringstream in(lireTout(Donnees + "/comparaisons/references_r.csv"));
    std::vector<CasR> cas;
    std::string ligne;
    std::getline(in, ligne);
    while (std::getline(in, ligne)) {
        std::vector<std::string> c;
        std::size_t debut = 0;
        for (std::size_t k = 0; k <= ligne.size(); ++k)
            if (k == ligne.size() || ligne[k] == ',') {
                c.push_back(ligne.substr(debut, k - debut));
                debut = k + 1;
            }
        cas.push_back({c[0], nombres(c[1]), nombres(c[2]), c[4], c[5], c[3]});
    }
    return cas;
}

double nombre(const std::string& t) { return nombres(t).at(0); }

// |a - b| within tolerance relative to the reference's scale.
void proche(double calcule, double r, double echelle, double tolerance, const std::string& quoi)
{
    EXPECT_LE(std::fabs(calcule - r), tolerance * echelle) << quoi << ": " << calcule << " against R's " << r;
}

} // namespace

TEST(Comparaisons, WilcoxonEtIntervallesCommeR)
{
    int vus = 0;
    for (const CasR& c : casR()) {
        if (c.nom.rfind("qt ", 0) == 0 || c.nom.rfind("pnorm ", 0) == 0 || c.nom == "holm")
            continue;
        ++vus;
        const ResultatWilcoxon w = TestWilcoxon(c.valeurs);
        proche(w.p, c.p.at(0), c.p.at(0), 1e-12, c.nom + " p");
        const auto L = static_cast<std::int64_t>(c.valeurs.size());
        const Moyenne m = MoyenneEtIntervalle(c.valeurs, L >= 2 ? QuantileIntervalle(L) : Extended(0));
        proche(m.moyenne, nombre(c.moyenne), std::fabs(nombre(c.moyenne)) + 1e-300, 1e-14, c.nom + " mean");
        EXPECT_EQ(m.intervalle.defini, L >= 2) << c.nom;
        if (!c.bas.empty()) {
            const double largeur = nombre(c.haut) - nombre(c.bas);
            proche(m.intervalle.bas, nombre(c.bas), largeur, 1e-12, c.nom + " low");
            proche(m.intervalle.haut, nombre(c.haut), largeur, 1e-12, c.nom + " high");
        }
    }
    EXPECT_GE(vus, 20);
}

TEST(Comparaisons, QuantilesEtQueuesCommeR)
{
    for (const CasR& c : casR()) {
        if (c.nom.rfind("qt ", 0) == 0) {
            const auto nu = static_cast<std::int64_t>(nombre(c.nom.substr(3)));
            proche(QuantileStudent(Extended::depuisDecimal("0.975"), nu).arrondi(), c.p.at(0), c.p.at(0), 1e-14, c.nom);
        } else if (c.nom.rfind("pnorm ", 0) == 0) {
            proche(QueueNormale(Extended(nombre(c.nom.substr(6)))).arrondi(), c.p.at(0), c.p.at(0), 1e-13, c.nom);
        } else if (c.nom == "holm") {
            const std::vector<double> a = AjustementHolm(c.valeurs);
            ASSERT_EQ(a.size(), c.p.size());
            for (std::size_t k = 0; k < a.size(); ++k)
                proche(a[k], c.p[k], c.p[k], 1e-15, "holm " + std::to_string(k));
        }
    }
}

// Differences of -1, 0 and 1 counted without a sort give the test of the values themselves.
TEST(Comparaisons, SignesCommeValeurs)
{
    GenerateurAlea alea(7);
    for (int k = 0; k < 200; ++k) {
        const auto L = static_cast<std::size_t>(1 + alea.entierBorne(k < 100 ? 8 : 120));
        std::vector<double> d(L);
        std::int64_t plus = 0, moins = 0;
        for (double& x : d) {
            x = static_cast<double>(alea.entierBorne(3)) - 1;
            plus += x > 0;
            moins += x < 0;
        }
        const ResultatWilcoxon a = TestWilcoxon(d);
        const ResultatWilcoxon b = TestWilcoxonSignes(plus, moins, static_cast<std::int64_t>(L) - plus - moins);
        EXPECT_EQ(bits(a.p), bits(b.p)) << k;
        EXPECT_EQ(a.methode, b.methode) << k;
        EXPECT_EQ(a.nonNuls, b.nonNuls) << k;
    }
}
