#include "EcritureResultats.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- Number formats -------------------------------------------------------------------------

constexpr int PlusGrandePuissance = 4932; // 10^4932 is near the top of the extended range

// 10^k rounded to the nearest extended value (exact up to 10^27).
Extended puissanceDix(int k) { return Extended::puissanceDeDix(k); }

void completer(std::string& sortie, std::size_t longueur, int largeur)
{
    if (largeur > 0 && longueur < static_cast<std::size_t>(largeur))
        sortie.append(static_cast<std::size_t>(largeur) - longueur, ' ');
}

// Adds one to a string of decimal digits, carrying as far as needed.
void incrementer(std::string& chiffres)
{
    for (std::size_t k = chiffres.size(); k-- > 0;) {
        if (chiffres[k] != '9') {
            ++chiffres[k];
            return;
        }
        chiffres[k] = '0';
    }
    chiffres.insert(chiffres.begin(), '1');
}

} // namespace

void AjouterEntier(std::string& sortie, std::int64_t v, int largeur)
{
    char tampon[24];
    char* fin = tampon + sizeof tampon;
    char* debut = fin;
    std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    do {
        *--debut = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0)
        *--debut = '-';
    const auto longueur = static_cast<std::size_t>(fin - debut);
    completer(sortie, longueur, largeur);
    sortie.append(debut, longueur);
}

void AjouterReel(std::string& sortie, Extended v, int largeur, int decimales)
{
    const bool negatif = v.negatif();
    const Extended a = v.absolu();
    if (!a.fini()) {
        const std::string texte = !(a == a) ? "NaN" : negatif ? "-Inf" : "Inf";
        completer(sortie, texte.size(), largeur);
        sortie += texte;
        return;
    }

    // Stage 1: a = M x 10^-e, M an integer of at most 19 digits.
    int e = 17;
    if (a >= Extended(16)) {
        int D = 2; // digits before the point
        while (D <= PlusGrandePuissance && a >= Extended(puissanceDix(D)))
            ++D;
        e = 18 - D;
    }
    const Extended echelle = e >= 0 ? a * Extended(puissanceDix(e)) : a / Extended(puissanceDix(-e));
    const std::uint64_t M = echelle.entierLePlusProche().versEntierNonSigne();

    char tampon[24];
    const int n = std::snprintf(tampon, sizeof tampon, "%llu", static_cast<unsigned long long>(M));
    std::string chiffres(tampon, static_cast<std::size_t>(n));
    if (e > 0 && chiffres.size() < static_cast<std::size_t>(e) + 1)
        chiffres.insert(0, static_cast<std::size_t>(e) + 1 - chiffres.size(), '0');
    if (e < 0)
        chiffres.append(static_cast<std::size_t>(-e), '0');
    const std::size_t entiers = chiffres.size() - static_cast<std::size_t>(e > 0 ? e : 0);

    // Stage 2: keep `decimales` digits after the point; a first dropped digit of 5 or more rounds up.
    const std::size_t gardes = entiers + static_cast<std::size_t>(decimales);
    if (chiffres.size() < gardes + 1)
        chiffres.append(gardes + 1 - chiffres.size(), '0');
    const bool arrondirHaut = chiffres[gardes] >= '5';
    chiffres.resize(gardes);
    std::size_t partieEntiere = entiers;
    if (arrondirHaut) {
        const std::size_t avant = chiffres.size();
        incrementer(chiffres);
        partieEntiere += chiffres.size() - avant;
    }
    // No leading zeros before the point but one.
    std::size_t premier = 0;
    while (premier + 1 < partieEntiere && chiffres[premier] == '0')
        ++premier;

    const std::size_t longueur = (negatif ? 1 : 0) + (partieEntiere - premier) +
                                 (decimales > 0 ? 1 + static_cast<std::size_t>(decimales) : 0);
    completer(sortie, longueur, largeur);
    if (negatif)
        sortie += '-';
    sortie.append(chiffres, premier, partieEntiere - premier);
    if (decimales > 0) {
        sortie += '.';
        sortie.append(chiffres, partieEntiere, static_cast<std::size_t>(decimales));
    }
}

std::string FormatEntier(std::int64_t v, int largeur)
{
    std::string s;
    AjouterEntier(s, v, largeur);
    return s;
}

std::string FormatReel(Extended v, int largeur, int decimales)
{
    std::string s;
    AjouterReel(s, v, largeur, decimales);
    return s;
}

// ---- The report -----------------------------------------------------------------------------

namespace {

constexpr std::string_view FinDeLigne = "\r\n";

// Writes the report through a large buffer, remembering the file's former length so that a
// failed run can leave the file exactly as it found it.
class FichierRapport {
public:
    explicit FichierRapport(const std::string& chemin) : chemin_(chemin)
    {
        fd_ = ::open(chemin.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0)
            throw EEntreeSortie(errno, chemin, "Cannot open the output file " + chemin + ": " + std::strerror(errno));
        struct stat etat {};
        if (::fstat(fd_, &etat) == 0 && S_ISREG(etat.st_mode)) {
            regulier_ = true;
            longueurAvant_ = etat.st_size;
        }
    }
    ~FichierRapport()
    {
        if (fd_ >= 0) { // left by an error: restore the file, the error already on its way says why
            ::close(fd_);
            if (regulier_)
                (void)::truncate(chemin_.c_str(), longueurAvant_);
        }
    }
    FichierRapport(const FichierRapport&) = delete;
    FichierRapport& operator=(const FichierRapport&) = delete;

    void ecrire(const char* octets, std::size_t taille)
    {
        while (taille > 0) {
            const ssize_t ecrit = ::write(fd_, octets, taille);
            if (ecrit < 0 && errno == EINTR)
                continue;
            if (ecrit <= 0)
                echec(ecrit < 0 ? errno : ENOSPC, "Cannot write the report to ");
            octets += ecrit;
            taille -= static_cast<std::size_t>(ecrit);
        }
    }

    void fermer()
    {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            echecApresFermeture(errno);
    }

private:
    [[noreturn]] void echec(int code, const char* quoi)
    {
        ::close(fd_);
        fd_ = -1;
        echecApresFermeture(code, quoi);
    }

    [[noreturn]] void echecApresFermeture(int code, const char* quoi = "Cannot close the output file ")
    {
        std::string message = quoi + chemin_ + ": " + std::strerror(code);
        if (regulier_) {
            if (::truncate(chemin_.c_str(), longueurAvant_) == 0)
                message += "; the file was left as it was before the run";
            else
                message += std::string("; the partial report could not be removed from the end of the file (") +
                           std::strerror(errno) + ")";
        }
        throw EEntreeSortie(code, chemin_, message);
    }

    std::string chemin_;
    int fd_ = -1;
    bool regulier_ = false;
    off_t longueurAvant_ = 0;
};

// The report's bytes on their way to the file, in pieces of a few megabytes.
class TamponSortie {
public:
    using Puits = std::function<void(const char*, std::size_t)>;

    explicit TamponSortie(Puits puits) : puits_(std::move(puits)), octets_(new char[Capacite]) {}

    void ajouter(std::string_view texte)
    {
        char* p = reserver(texte.size());
        std::memcpy(p, texte.data(), texte.size());
        taille_ += texte.size();
    }
    // Room for at least n more bytes at the returned position; avancer() then says how many were used.
    char* reserver(std::size_t n)
    {
        if (taille_ + n > Capacite)
            vider();
        if (n > Capacite)
            throw std::length_error("report piece too large");
        return octets_.get() + taille_;
    }
    void avancer(const char* fin) { taille_ = static_cast<std::size_t>(fin - octets_.get()); }
    std::size_t place() const { return Capacite - taille_; }
    void vider()
    {
        if (taille_ > 0)
            puits_(octets_.get(), taille_);
        taille_ = 0;
    }

private:
    static constexpr std::size_t Capacite = std::size_t{1} << 20;
    Puits puits_;
    std::unique_ptr<char[]> octets_;
    std::size_t taille_ = 0;
};

// The marker texts of one population, one per distinct count, each in an 8-byte cell so that the
// line of a population is built by fixed-size copies (every value lies in 1..2, so "  1.234").
struct TextesMarqueurs {
    struct Cellule {
        char octets[8];
    };
    std::vector<Cellule> cellules;
    std::vector<std::uint8_t> longueurs;
    std::vector<std::string> longs; // the rare texts that do not fit a cell
};

void ecrireMarqueurs(const DonneesAnalyse& d, int j, TextesMarqueurs& textes, TamponSortie& sortie)
{
    const std::size_t nbSlots = d.Effectifs.nbSlots(static_cast<std::size_t>(j));
    textes.cellules.assign(nbSlots, {});
    textes.longueurs.assign(nbSlots, 0);
    textes.longs.assign(nbSlots, {});
    bool tousCourts = true;
    std::string texte;
    for (std::size_t s = 0; s < nbSlots; ++s) {
        // The extended sum of the two probabilities, never rounded to a double.
        texte = "  ";
        AjouterReel(texte, Extended(d.ProbCompte.parSlot(j, s)) + Extended(d.ProbAutre.parSlot(j, s)), 2, 3);
        if (texte.size() <= sizeof(TextesMarqueurs::Cellule)) {
            std::memcpy(textes.cellules[s].octets, texte.data(), texte.size());
            textes.longueurs[s] = static_cast<std::uint8_t>(texte.size());
        } else {
            tousCourts = false;
        }
        textes.longs[s] = texte;
    }

    const int L = d.NbLoci;
    if (!tousCourts) {
        for (int i = 1; i <= L; ++i)
            sortie.ajouter(textes.longs[d.Effectifs.slot(static_cast<std::size_t>(i), static_cast<std::size_t>(j))]);
        return;
    }
    constexpr std::size_t Cellule = sizeof(TextesMarqueurs::Cellule);
    d.Effectifs.slotsDe(static_cast<std::size_t>(j), [&](const auto* tous) {
        const auto* slots = tous + 1; // locus 1 first
        for (int i = 0; i < L;) {
            if (sortie.place() < 64 * Cellule)
                sortie.vider();
            const int bloc = std::min(L - i, static_cast<int>(sortie.place() / Cellule) - 1);
            char* p = sortie.reserver(static_cast<std::size_t>(bloc + 1) * Cellule);
            for (const int dernier = i + bloc; i < dernier; ++i) {
                const std::size_t s = slots[i];
                std::memcpy(p, textes.cellules[s].octets, Cellule);
                p += textes.longueurs[s];
            }
            sortie.avancer(p);
        }
    });
}

void produireRapport(const DonneesAnalyse& d, TamponSortie& sortie)
{
    const int L = d.NbLoci;
    const int P = d.NbPop;
    std::string t = "\t    RESULTS OF THE ANALYSIS OF DIVERSITY\r\r\n";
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
    for (int i = 1; i <= L; ++i) {
        t.clear();
        t += "  Mrk";
        AjouterEntier(t, i, 2);
        sortie.ajouter(t);
    }
    if (L >= 1)
        sortie.ajouter(FinDeLigne);

    TextesMarqueurs textes;
    for (int j = 1; j <= P; ++j) {
        const auto jj = static_cast<std::size_t>(j);
        t.clear();
        t += ' ';
        AjouterEntier(t, j, 2);
        t += "     ";
        AjouterReel(t, Extended(d.EffPop[jj]), 2, 0);
        t += "      ";
        AjouterReel(t, Extended(d.PbPop[jj]), 2, 3);
        t += "     ";
        AjouterReel(t, Extended(d.PLP5[jj]), 1, 3);
        t += "    ";
        AjouterReel(t, Extended(d.PLP1[jj]), 1, 3);
        t += "   ";
        sortie.ajouter(t);
        if (L >= 1) {
            ecrireMarqueurs(d, j, textes, sortie);
            sortie.ajouter(FinDeLigne);
        }
    }
    sortie.ajouter(FinDeLigne);
    sortie.vider();
}

} // namespace

std::string TexteRapport(const DonneesAnalyse& d)
{
    std::string rapport;
    TamponSortie sortie([&](const char* octets, std::size_t n) { rapport.append(octets, n); });
    produireRapport(d, sortie);
    return rapport;
}

void EcritureResultats(const DonneesAnalyse& d, const std::string& chemin)
{
    FichierRapport fichier(chemin);
    TamponSortie sortie([&](const char* octets, std::size_t n) { fichier.ecrire(octets, n); });
    produireRapport(d, sortie);
    fichier.fermer();
}
