#include "EcritureResultats.h"

#include <array>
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
long double puissanceDix(int k)
{
    static const auto table = [] {
        std::array<long double, PlusGrandePuissance + 1> t{};
        const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
        char texte[16];
        for (int i = 0; i <= PlusGrandePuissance; ++i) {
            std::snprintf(texte, sizeof texte, "1e%d", i);
            t[static_cast<std::size_t>(i)] = strtold_l(texte, nullptr, c);
        }
        freelocale(c);
        return t;
    }();
    return table[static_cast<std::size_t>(k)];
}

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

constexpr const char* FinDeLigne = "\r\n";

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

// Builds the report in pieces of about one megabyte and hands each to a sink.
template <typename Puits>
void produireRapport(const DonneesAnalyse& d, Puits&& puits)
{
    constexpr std::size_t Morceau = std::size_t{1} << 20;
    std::string t;
    t.reserve(Morceau + 4096);
    auto vider = [&](bool toujours) {
        if (toujours || t.size() >= Morceau) {
            puits(t);
            t.clear();
        }
    };

    const int L = d.NbLoci;
    const int P = d.NbPop;
    t += "\t    RESULTS OF THE ANALYSIS OF DIVERSITY\r\r\n";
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
    for (int i = 1; i <= L; ++i) {
        t += "  Mrk";
        AjouterEntier(t, i, 2);
        vider(false);
    }
    if (L >= 1)
        t += FinDeLigne;

    std::string textes;                  // the marker texts of one population, one per distinct count
    std::vector<std::uint32_t> position; // slot -> offset in textes; slot + 1 -> its end
    for (int j = 1; j <= P; ++j) {
        const auto jj = static_cast<std::size_t>(j);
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
        if (L >= 1) {
            // Each marker's value is the extended sum of its two probabilities, never rounded to a
            // double; within a population it depends only on the count, so it is formatted once.
            textes.clear();
            position.assign(1, 0);
            for (std::size_t s = 0; s < d.Comptes.nbSlots(j); ++s) {
                textes += "  ";
                AjouterReel(textes, Extended(d.ProbCompte.parSlot(j, s)) + Extended(d.ProbAutre.parSlot(j, s)), 2, 3);
                position.push_back(static_cast<std::uint32_t>(textes.size()));
            }
            const std::int32_t* dense = d.Comptes.tableDense(j);
            for (int i = 1; i <= L; ++i) {
                const std::int32_t x = d.Effectifs(static_cast<std::size_t>(i), jj);
                const auto s = static_cast<std::size_t>(dense ? dense[x] : d.Comptes.slot(j, x));
                t.append(textes, position[s], position[s + 1] - position[s]);
                if (t.size() >= Morceau)
                    vider(false);
            }
            t += FinDeLigne;
        }
        vider(false);
    }
    t += FinDeLigne;
    vider(true);
}

} // namespace

std::string TexteRapport(const DonneesAnalyse& d)
{
    std::string rapport;
    produireRapport(d, [&](const std::string& morceau) { rapport += morceau; });
    return rapport;
}

void EcritureResultats(const DonneesAnalyse& d, const std::string& chemin)
{
    FichierRapport fichier(chemin);
    produireRapport(d, [&](const std::string& morceau) { fichier.ecrire(morceau.data(), morceau.size()); });
    fichier.fermer();
}
