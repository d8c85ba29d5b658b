#include "EcritureResultats.h"

#include "Fichier.h"
#include "FormatNombres.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::string_view FinDeLigne = "\r\n";
constexpr std::string_view Titre = "\t    RESULTS OF THE ANALYSIS OF DIVERSITY\r\r\n";
// A marker's value lies in 1 .. 2 (0 .. 2 whatever the data), so its text is always
// two spaces and "d.ddd".
constexpr std::size_t LongueurMarqueur = 7;

// The report's bytes on their way to the sink, 1 MiB at a time.
class TamponSortie {
public:
    explicit TamponSortie(PuitsRapport& puits) : puits_(puits), octets_(new char[Capacite]) {}

    void ajouter(std::string_view texte)
    {
        for (;;) {
            const std::size_t n = std::min(texte.size(), Capacite - taille_);
            std::memcpy(octets_.get() + taille_, texte.data(), n);
            taille_ += n;
            texte.remove_prefix(n);
            if (texte.empty())
                return;
            vider();
        }
    }
    // Room for n more bytes (n <= Capacite) at the returned position; avancer() then says how
    // many were used.
    char* reserver(std::size_t n)
    {
        if (taille_ + n > Capacite)
            vider();
        return octets_.get() + taille_;
    }
    void avancer(const char* fin) { taille_ = static_cast<std::size_t>(fin - octets_.get()); }
    std::size_t place() const { return Capacite - taille_; }
    void vider()
    {
        if (taille_ > 0)
            puits_.ecrire(octets_.get(), taille_);
        ecrits_ += taille_;
        taille_ = 0;
    }
    std::uint64_t ecrits() const { return ecrits_; }

private:
    static constexpr std::size_t Capacite = std::size_t{1} << 20;
    PuitsRapport& puits_;
    std::unique_ptr<char[]> octets_;
    std::size_t taille_ = 0;
    std::uint64_t ecrits_ = 0;
};

// Fields 1 to 6 of population j's line: number, sample size, Pb[n], PLP5%, PLP1%.
void tetePopulation(std::string& t, const DonneesAnalyse& d, std::size_t j)
{
    t += ' ';
    AjouterEntier(t, static_cast<std::int64_t>(j), 2);
    t += "     ";
    AjouterReel(t, Extended(d.EffPop[j]), 2, 0);
    t += "      ";
    AjouterReel(t, Extended(d.PbPop[j]), 2, 3);
    t += "     ";
    AjouterReel(t, Extended(d.PLP5[j]), 1, 3);
    t += "    ";
    AjouterReel(t, Extended(d.PLP1[j]), 1, 3);
    t += "   ";
}

// The marker values of population j, one text per distinct count, each formatted from the
// extended sum of the two probabilities (never rounded to a double first) and copied to every
// locus with that count.
void ecrireMarqueurs(const DonneesAnalyse& d, std::size_t j, TamponSortie& sortie)
{
    struct Cellule {
        char octets[8];
    };
    std::vector<Cellule> textes(d.Effectifs.nbSlots(j));
    std::string texte;
    for (std::size_t s = 0; s < textes.size(); ++s) {
        texte = "  ";
        AjouterReel(texte, Extended(d.ProbCompte.parSlot(j, s)) + Extended(d.ProbAutre.parSlot(j, s)), 2, 3);
        if (texte.size() != LongueurMarqueur)
            throw std::logic_error("marker value \"" + texte + "\" outside 0..2");
        std::memcpy(textes[s].octets, texte.data(), LongueurMarqueur);
    }

    const auto L = static_cast<std::size_t>(d.NbLoci);
    d.Effectifs.slotsDe(j, [&](const auto* tous) {
        const auto* slots = tous + 1; // locus 1 first
        for (std::size_t i = 0; i < L;) {
            // Whole 8-byte cells are copied, each overlapping the next by one byte.
            if (sortie.place() < 64 * sizeof(Cellule))
                sortie.vider();
            const std::size_t bloc = std::min(L - i, sortie.place() / sizeof(Cellule) - 1);
            char* p = sortie.reserver((bloc + 1) * sizeof(Cellule));
            for (const std::size_t dernier = i + bloc; i < dernier; ++i) {
                std::memcpy(p, textes[slots[i]].octets, sizeof(Cellule));
                p += LongueurMarqueur;
            }
            sortie.avancer(p);
        }
    });
}

// Length of v written as an integer of width largeur.
std::uint64_t longueurEntier(std::int64_t v, int largeur)
{
    return FormatEntier(v, largeur).size();
}

// The sum of the lengths of "  Mrk" and i in width 2, for i = 1 .. L.
std::uint64_t longueurTetesMarqueurs(std::int64_t L)
{
    std::uint64_t total = 0;
    std::int64_t debut = 1, chiffres = 1;
    for (std::int64_t fin = 9; debut <= L; debut = fin + 1, fin = fin * 10 + 9, ++chiffres)
        total += static_cast<std::uint64_t>(std::min(fin, L) - debut + 1) *
                 static_cast<std::uint64_t>(5 + std::max<std::int64_t>(chiffres, 2));
    return total;
}

} // namespace

void ProduireRapport(const DonneesAnalyse& d, PuitsRapport& puits)
{
    TamponSortie sortie(puits);
    const std::int64_t L = d.NbLoci;
    const std::int64_t P = d.NbPop;
    std::string t(Titre);
    t += FinDeLigne;
    t += "  Nb loci= ";
    AjouterEntier(t, L, 2);
    t += "  Nb Pop= ";
    AjouterEntier(t, P, 3);
    t += FinDeLigne;
    t += "Results per population";
    t += FinDeLigne;
    t += "Rarefaction to:";
    AjouterEntier(t, d.Rarefaction, 3);
    t += FinDeLigne;
    t += FinDeLigne;
    t += " Pop   Eff_Pop  Pb[";
    AjouterEntier(t, d.Rarefaction, 3);
    t += "]    PLP5%    PLP1%   ";
    sortie.ajouter(t);
    for (std::int64_t i = 1; i <= L; ++i) {
        const std::int64_t numero = d.numeroLocus(static_cast<std::size_t>(i)); // i, unless loci were left out
        char* debut = sortie.reserver(32);
        std::memcpy(debut, "  Mrk", 5);
        char* p = debut + 5;
        if (numero >= 0 && numero < 10)
            *p++ = ' ';
        sortie.avancer(std::to_chars(p, debut + 32, numero).ptr);
    }
    if (L >= 1)
        sortie.ajouter(FinDeLigne);

    for (std::int64_t j = 1; j <= P; ++j) {
        t.clear();
        tetePopulation(t, d, static_cast<std::size_t>(j));
        sortie.ajouter(t);
        if (L >= 1) {
            ecrireMarqueurs(d, static_cast<std::size_t>(j), sortie);
            sortie.ajouter(FinDeLigne);
        }
    }
    sortie.ajouter(FinDeLigne);
    sortie.vider();
    if (sortie.ecrits() != TailleRapport(d))
        throw std::logic_error("the report's size differs from the size announced");
}

std::uint64_t TailleRapport(const DonneesAnalyse& d)
{
    const std::int64_t L = d.NbLoci;
    const std::int64_t P = d.NbPop;
    const std::uint64_t n = longueurEntier(d.Rarefaction, 3);
    std::uint64_t taille = Titre.size() + 2                                          // lines 1, 2
                           + 11 + longueurEntier(L, 2) + 10 + longueurEntier(P, 3) + 2 // line 3
                           + 22 + 2 + 15 + n + 2 + 2                                  // lines 4 to 6
                           + 19 + n + 22 + (L >= 1 ? 2 : 0)                           // line 7
                           + (d.NumerosLoci.empty() ? longueurTetesMarqueurs(L) : 0)
                           + 2;                                                       // line 9
    for (std::int64_t i = 1; i <= L && !d.NumerosLoci.empty(); ++i)
        taille += 5 + longueurEntier(d.NumerosLoci[static_cast<std::size_t>(i)], 2);
    // A population line: its number, its sample size as written, four fixed 5-byte figures
    // (Pb[n] and the fractions lie in 0 .. 2), the spaces between, then its markers.
    const std::uint64_t marqueurs = L >= 1 ? static_cast<std::uint64_t>(L) * LongueurMarqueur + 2 : 0;
    std::string effectif;
    for (std::int64_t j = 1; j <= P; ++j) {
        effectif.clear();
        AjouterReel(effectif, Extended(d.EffPop[static_cast<std::size_t>(j)]), 2, 0);
        taille += 1 + longueurEntier(j, 2) + 5 + effectif.size() + 6 + 5 + 5 + 5 + 4 + 5 + 3 + marqueurs;
    }
    return taille;
}

std::string TexteRapport(const DonneesAnalyse& d)
{
    struct PuitsTexte : PuitsRapport {
        std::string texte;
        void ecrire(const char* octets, std::size_t taille) override { texte.append(octets, taille); }
    } puits;
    ProduireRapport(d, puits);
    return std::move(puits.texte);
}

void EcritureResultats(const DonneesAnalyse& d, const std::string& chemin)
{
    FichierAjout fichier(chemin);
    fichier.verifierPlace(TailleRapport(d));
    struct PuitsFichier : PuitsRapport {
        explicit PuitsFichier(FichierAjout& f) : fichier(f) {}
        FichierAjout& fichier;
        void ecrire(const char* octets, std::size_t taille) override { fichier.ecrire(octets, taille); }
    } puits(fichier);
    ProduireRapport(d, puits);
    fichier.valider();
}
