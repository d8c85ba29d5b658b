#include "EcritureResultats.h"

#include "Fichier.h"
#include "FormatNombres.h"
#include "Parallele.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::string_view FinDeLigne = "\r\n";
constexpr std::string_view Titre = "\t    RESULTS OF THE ANALYSIS OF DIVERSITY\r\r\n";
// A marker's value lies in 1 .. 2 (0 .. 2 whatever the data), so its text is always
// two spaces and "d.ddd".
constexpr std::size_t LongueurMarqueur = 7;

// The report's bytes on their way to the sink, 1 MiB at a time. The full buffer goes to
// envoyer (the sink's own write by default), which may hand back another buffer to fill next.
class TamponSortie {
public:
    static constexpr std::size_t Capacite = std::size_t{1} << 20;
    using Envoi = std::function<char*(char* octets, std::size_t taille)>;

    TamponSortie(PuitsRapport& puits, Envoi envoyer = {})
        : puits_(puits), envoyer_(std::move(envoyer)), propre_(envoyer_ ? nullptr : new char[Capacite]),
          octets_(envoyer_ ? envoyer_(nullptr, 0) : propre_.get())
    {
    }

    void ajouter(std::string_view texte)
    {
        for (;;) {
            const std::size_t n = std::min(texte.size(), Capacite - taille_);
            std::memcpy(octets_ + taille_, texte.data(), n);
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
        return octets_ + taille_;
    }
    void avancer(const char* fin) { taille_ = static_cast<std::size_t>(fin - octets_); }
    std::size_t place() const { return Capacite - taille_; }
    void vider()
    {
        if (envoyer_)
            octets_ = envoyer_(octets_, taille_);
        else if (taille_ > 0)
            puits_.ecrire(octets_, taille_);
        ecrits_ += taille_;
        taille_ = 0;
    }
    std::uint64_t ecrits() const { return ecrits_; }

private:
    PuitsRapport& puits_;
    Envoi envoyer_;
    std::unique_ptr<char[]> propre_;
    char* octets_;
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
// locus with that count. textes and texte are reused from one population to the next, so a
// population costs no allocation.
struct Cellule {
    char octets[8];
};
void ecrireMarqueurs(const DonneesAnalyse& d, std::size_t j, TamponSortie& sortie, std::vector<Cellule>& textes,
                     std::string& texte)
{
    textes.resize(d.Effectifs.nbSlots(j));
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

// The whole report into sortie, taille bytes long.
void formater(const DonneesAnalyse& d, TamponSortie& sortie, std::uint64_t taille)
{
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

    std::vector<Cellule> textes;
    std::string texte;
    for (std::int64_t j = 1; j <= P; ++j) {
        t.clear();
        tetePopulation(t, d, static_cast<std::size_t>(j));
        sortie.ajouter(t);
        if (L >= 1) {
            ecrireMarqueurs(d, static_cast<std::size_t>(j), sortie, textes, texte);
            sortie.ajouter(FinDeLigne);
        }
    }
    sortie.ajouter(FinDeLigne);
    sortie.vider();
    if (sortie.ecrits() != taille)
        throw std::logic_error("the report's size differs from the size announced");
}

// Two buffers passed between the thread that formats the report and the calling thread, which
// writes them to the sink in order while the other is filled. The sink is only ever called from
// the calling thread, as in a single-threaded run (a front end may handle its events there between
// two blocks), with the same 1 MiB pieces.
class RelaisEcriture {
public:
    RelaisEcriture() : tampons_{std::make_unique<char[]>(TamponSortie::Capacite), std::make_unique<char[]>(TamponSortie::Capacite)}
    {
        libres_[0] = tampons_[0].get();
        libres_[1] = tampons_[1].get();
        nbLibres_ = 2;
    }

    // Formatting thread: hands over plein (taille bytes, none when taille is 0) and returns the
    // buffer to fill next, once the writes leave one free. Raises Abandon when the writes failed.
    struct Abandon {};
    char* echanger(char* plein, std::size_t taille)
    {
        std::unique_lock<std::mutex> verrou(mutex_);
        if (plein && taille == 0)
            return plein;
        if (plein) {
            pleins_[(premierPlein_ + nbPleins_) % 2] = {plein, taille};
            ++nbPleins_;
            changement_.notify_all();
        }
        changement_.wait(verrou, [&] { return nbLibres_ > 0 || abandon_; });
        if (abandon_)
            throw Abandon{};
        return libres_[--nbLibres_];
    }
    // Formatting thread: nothing more will come, whether the report is whole or not.
    void terminer()
    {
        const std::lock_guard<std::mutex> verrou(mutex_);
        termine_ = true;
        changement_.notify_all();
    }

    // Calling thread: writes every buffer handed over, in order, until the formatting ends. When a
    // write fails, the formatting is told to stop and the error goes on.
    void ecrireTout(PuitsRapport& puits)
    {
        try {
            for (;;) {
                Plein p{};
                {
                    std::unique_lock<std::mutex> verrou(mutex_);
                    changement_.wait(verrou, [&] { return nbPleins_ > 0 || termine_; });
                    if (nbPleins_ == 0)
                        return;
                    p = pleins_[premierPlein_];
                }
                puits.ecrire(p.octets, p.taille);
                const std::lock_guard<std::mutex> verrou(mutex_);
                premierPlein_ = (premierPlein_ + 1) % 2;
                --nbPleins_;
                libres_[nbLibres_++] = p.octets;
                changement_.notify_all();
            }
        } catch (...) {
            const std::lock_guard<std::mutex> verrou(mutex_);
            abandon_ = true;
            changement_.notify_all();
            throw;
        }
    }

private:
    struct Plein {
        char* octets;
        std::size_t taille;
    };
    std::unique_ptr<char[]> tampons_[2];
    std::mutex mutex_;
    std::condition_variable changement_;
    char* libres_[2] = {};
    std::size_t nbLibres_ = 0;
    Plein pleins_[2] = {};
    std::size_t premierPlein_ = 0, nbPleins_ = 0;
    bool termine_ = false, abandon_ = false;
};

std::atomic<std::uint64_t> seuilEcritureParallele{SeuilEcritureParalleleParDefaut};

// The second thread pays where the population heads (four reals rounded each) are much of the
// report: 0.875x the wall clock at 1 locus x 10^6 populations, but 1.04x at 10^6 loci x 50
// populations, where formatting is copying the markers' texts. (A threshold lowered by tests
// applies to every shape.)
constexpr std::int64_t LociPourEcritureParallele = 64;

void produire(const DonneesAnalyse& d, PuitsRapport& puits, std::uint64_t taille)
{
    const std::uint64_t seuil = seuilEcritureParallele.load(std::memory_order_relaxed);
    if (FilsDisponibles() < 2 || taille <= seuil ||
        (seuil == SeuilEcritureParalleleParDefaut && d.NbLoci > LociPourEcritureParallele)) {
        TamponSortie sortie(puits);
        formater(d, sortie, taille);
        return;
    }
    RelaisEcriture relais;
    const std::thread::id appelant = std::this_thread::get_id();
    bool seul = false;
    EnParallele(2, [&](std::size_t k) {
        if (k == 0) {
            if (!seul)
                relais.ecrireTout(puits);
            return;
        }
        if (std::this_thread::get_id() == appelant) {
            // No thread could be started: this part runs first on the calling thread, alone.
            seul = true;
            TamponSortie sortie(puits);
            formater(d, sortie, taille);
            return;
        }
        try {
            TamponSortie sortie(puits, [&](char* plein, std::size_t n) { return relais.echanger(plein, n); });
            formater(d, sortie, taille);
        } catch (const RelaisEcriture::Abandon&) {
            // The write failed: its error is the one that goes on.
        } catch (...) {
            relais.terminer();
            throw;
        }
        relais.terminer();
    });
}

} // namespace

void FixerSeuilEcritureParallele(std::uint64_t octets)
{
    seuilEcritureParallele.store(octets == 0 ? SeuilEcritureParalleleParDefaut : octets, std::memory_order_relaxed);
}

void ProduireRapport(const DonneesAnalyse& d, PuitsRapport& puits) { produire(d, puits, TailleRapport(d)); }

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
    const std::uint64_t taille = TailleRapport(d);
    FichierAjout fichier(chemin);
    fichier.verifierPlace(taille);
    struct PuitsFichier : PuitsRapport {
        explicit PuitsFichier(FichierAjout& f) : fichier(f) {}
        FichierAjout& fichier;
        void ecrire(const char* octets, std::size_t taille) override { fichier.ecrire(octets, taille); }
    } puits(fichier);
    produire(d, puits, taille);
    fichier.valider();
}
