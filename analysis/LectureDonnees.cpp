#include "LectureDonnees.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Longest text of one value: a longer run of non-blank bytes is cut there and its rest is read as
// the next value.
constexpr std::ptrdiff_t LongueurMaxEntier = 32;
constexpr std::ptrdiff_t LongueurMaxReel = 64;
// A written exponent (less the digits after the point) from here on is beyond any real.
constexpr long ExposantInfini = 5120;
constexpr char FinDeTexte = 26;
// Arrays up to this many cells (4 MiB of counts) cost nothing worth checking the header for.
constexpr std::int64_t CellulesSansControle = std::int64_t{1} << 20;

bool blanc(char c) { return static_cast<unsigned char>(c) <= 32; }
bool chiffre(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The whole file in one buffer: data files reach hundreds of megabytes, and parsing from memory
// is several times faster than reading value by value.
struct Tampon {
    std::unique_ptr<char[]> octets;
    std::size_t taille = 0;
};

class DescripteurLecture {
public:
    explicit DescripteurLecture(int fd) : fd_(fd) {}
    ~DescripteurLecture() { ::close(fd_); } // nothing was written: a failed close loses nothing
    DescripteurLecture(const DescripteurLecture&) = delete;
    DescripteurLecture& operator=(const DescripteurLecture&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void erreurLecture(int code, const std::string& chemin)
{
    throw EEntreeSortie(code, chemin, "Cannot read the data file " + chemin + ": " + std::strerror(code));
}

Tampon lireFichier(const std::string& chemin)
{
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EFichierEntreeEronne();
    DescripteurLecture fichier(fd);
    struct stat etat {};
    if (::fstat(fd, &etat) != 0 || S_ISDIR(etat.st_mode))
        throw EFichierEntreeEronne();

    Tampon tampon;
    std::size_t capacite = S_ISREG(etat.st_mode) ? static_cast<std::size_t>(etat.st_size) + 1 : 1 << 16;
    try {
        tampon.octets.reset(new char[capacite]);
        for (;;) {
            if (tampon.taille == capacite) { // the file grew, or is not a regular file
                capacite *= 2;
                std::unique_ptr<char[]> plus(new char[capacite]);
                std::memcpy(plus.get(), tampon.octets.get(), tampon.taille);
                tampon.octets = std::move(plus);
            }
            const ssize_t lu = ::read(fd, tampon.octets.get() + tampon.taille, capacite - tampon.taille);
            if (lu < 0) {
                if (errno == EINTR)
                    continue;
                erreurLecture(errno, chemin);
            }
            if (lu == 0)
                break;
            tampon.taille += static_cast<std::size_t>(lu);
        }
    } catch (const std::bad_alloc&) {
        throw EMemoire("Not enough memory to read the data file " + chemin);
    }
    return tampon;
}

const char* nombreEnTexte(std::int64_t v, char (&tampon)[24])
{
    char* fin = tampon + sizeof tampon - 1;
    *fin = '\0';
    const bool negatif = v < 0;
    std::uint64_t u = negatif ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    do {
        *--fin = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negatif)
        *--fin = '-';
    return fin;
}

std::string texte(std::int64_t v)
{
    char tampon[24];
    return nombreEnTexte(v, tampon);
}

// The shortest text that reads back as v, whatever the locale.
std::string texteReel(double v)
{
    char tampon[32];
    const auto fin = std::to_chars(tampon, tampon + sizeof tampon, v).ptr;
    return std::string(tampon, fin);
}

// Which value is being read, for messages.
struct Valeur {
    enum Genre { NbLoci, NbPop, Rarefaction, Effectif, Compte } genre;
    long locus = 0;
    long population = 0;

    std::string decrire() const
    {
        switch (genre) {
        case NbLoci: return "the number of loci (first value of the header)";
        case NbPop: return "the number of populations (second value of the header)";
        case Rarefaction: return "the rarefaction size (third value of the header)";
        case Effectif: return "the sample size of population " + texte(population);
        case Compte: return "the count of population " + texte(population) + " at locus " + texte(locus);
        }
        return {};
    }
};

class Analyseur {
public:
    Analyseur(std::string_view texte, const std::string& nom)
        : debut_(texte.data()), p_(texte.data()), nom_(nom)
    {
        // A byte 26 ends the text wherever it stands.
        const void* fin = std::memchr(texte.data(), FinDeTexte, texte.size());
        fin_ = fin ? static_cast<const char*>(fin) : texte.data() + texte.size();
    }

    void lire(DonneesAnalyse& lu);

private:
    long ligneDe(const char* position) const
    {
        return 1 + static_cast<long>(std::count(debut_, position, '\n'));
    }
    // The line the text ends on (a final line end does not start another line).
    long derniereLigne() const { return ligneDe(fin_ > debut_ ? fin_ - 1 : fin_); }

    // Skips blanks; at the end of the text, the value is missing.
    void debutValeur(const Valeur& quoi)
    {
        while (p_ < fin_ && blanc(*p_))
            ++p_;
        if (p_ == fin_)
            finPrematuree(quoi);
    }

    [[noreturn, gnu::cold, gnu::noinline]] void finPrematuree(const Valeur& quoi) const
    {
        throw EDonneesRefusees(nom_, derniereLigne(),
                               "The data file " + nom_ + " ends at line " + texte(derniereLigne()) + " before " +
                                   quoi.decrire() + " was read");
    }

    // The text of the value starting at p_: its non-blank bytes, at most limite of them.
    std::string_view jeton(std::ptrdiff_t limite) const
    {
        const char* q = p_;
        while (q < fin_ && !blanc(*q) && q - p_ < limite)
            ++q;
        return {p_, static_cast<std::size_t>(q - p_)};
    }

    [[noreturn, gnu::cold, gnu::noinline]] void invalide(std::string_view texteLu, const Valeur& quoi, const char* attendu) const
    {
        throw EEntreeSortie(EEntreeSortie::CodeEntreeNumeriqueInvalide, nom_,
                            "Invalid numeric input \"" + std::string(texteLu) + "\" at line " +
                                texte(ligneDe(p_)) + " of " + nom_ + ": expected " + quoi.decrire() +
                                attendu);
    }

    std::int32_t lireEntier(const Valeur& quoi)
    {
        debutValeur(quoi);
        const char* q = p_;
        const char* const limite = fin_ - p_ > LongueurMaxEntier ? p_ + LongueurMaxEntier : fin_;
        const bool negatif = *q == '-';
        if (*q == '-' || *q == '+')
            ++q;
        const char* const chiffres = q;
        std::uint64_t v = 0;
        while (q < limite && chiffre(*q)) {
            v = v * 10 + static_cast<unsigned>(*q - '0');
            if (v > (std::uint64_t{1} << 32))
                v = std::uint64_t{1} << 32; // out of range whatever follows
            ++q;
        }
        const bool finDuJeton = q == limite || blanc(*q);
        const std::uint64_t plusGrand = negatif ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
        if (q == chiffres || !finDuJeton || v > plusGrand)
            invalide(jeton(LongueurMaxEntier), quoi, ", a whole number from -2147483648 to 2147483647");
        p_ = q;
        return static_cast<std::int32_t>(negatif ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v));
    }

    double lireReel(const Valeur& quoi)
    {
        debutValeur(quoi);
        const std::string_view t = jeton(LongueurMaxReel);
        // sign? digits+ ('.' digits*)? ([eE] sign? digits+)?
        std::size_t k = 0;
        if (t[k] == '+' || t[k] == '-')
            ++k;
        const std::size_t debutChiffres = k;
        while (k < t.size() && chiffre(t[k]))
            ++k;
        bool valide = k > debutChiffres;
        long decimales = 0;
        if (valide && k < t.size() && t[k] == '.') {
            ++k;
            for (; k < t.size() && chiffre(t[k]); ++k)
                ++decimales;
        }
        long exposant = 0;
        if (valide && k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
            ++k;
            const bool exposantNegatif = k < t.size() && t[k] == '-';
            if (k < t.size() && (t[k] == '+' || t[k] == '-'))
                ++k;
            const std::size_t debutExposant = k;
            for (; k < t.size() && chiffre(t[k]); ++k)
                exposant = std::min(exposant * 10 + (t[k] - '0'), 1000000L);
            valide = k > debutExposant;
            if (exposantNegatif)
                exposant = -exposant;
        }
        if (!valide || k != t.size())
            invalide(t, quoi, ", a number such as 12, 12.5 or 1.25e1");

        long double v = ExposantInfini; // any value the test below refuses
        if (exposant - decimales < ExposantInfini) {
            char copie[LongueurMaxReel + 1];
            std::memcpy(copie, t.data(), t.size());
            copie[t.size()] = '\0';
            static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
            v = strtold_l(copie, nullptr, c); // correctly rounded to extended; tiny values underflow quietly
        }
        const double stocke = Extended(v).arrondi();
        if (exposant - decimales >= ExposantInfini || std::isinf(stocke))
            throw EVirguleFlottante(EVirguleFlottante::Genre::Depassement,
                                    "Value \"" + std::string(t) + "\" at line " + texte(ligneDe(p_)) + " of " +
                                        nom_ + " is too large for " + quoi.decrire() +
                                        " (beyond the range of double-precision reals)");
        p_ += t.size();
        return stocke;
    }

    // Skips the rest of the current line, its line feed included.
    void finDeLigne()
    {
        const void* lf = std::memchr(p_, '\n', static_cast<std::size_t>(fin_ - p_));
        p_ = lf ? static_cast<const char*>(lf) + 1 : fin_;
    }

    [[noreturn, gnu::cold, gnu::noinline]] void refuser(const char* position, const std::string& message) const
    {
        const long ligne = ligneDe(position);
        throw EDonneesRefusees(nom_, ligne, message + " (line " + texte(ligne) + " of " + nom_ + ")");
    }

    const char* debut_;
    const char* fin_;
    const char* p_;
    const std::string& nom_;
};

void Analyseur::lire(DonneesAnalyse& lu)
{
    lu.NbLoci = lireEntier({Valeur::NbLoci});
    lu.NbPop = lireEntier({Valeur::NbPop});
    const char* const positionRarefaction = p_;
    lu.Rarefaction = lireEntier({Valeur::Rarefaction});
    finDeLigne();

    const std::int64_t L = lu.NbLoci;
    const std::int64_t P = lu.NbPop;
    if (L < -1 || P < -1)
        throw EIntervalle("Invalid " + std::string(L < -1 ? "number of loci " + texte(L) : "number of populations " + texte(P)) +
                          " at line 1 of " + nom_ + ": it cannot be below -1");

    // Every value needs a digit and values are separated, so the rest of the file holds at most
    // (bytes + 1) / 2 of them: a header declaring more is refused before its arrays are allocated.
    // Small arrays are allocated anyway, so that a truncated file is reported where it ends.
    const bool calcul = L >= 1 && P >= 1;
    const std::int64_t declares = (P >= 1 ? P : 0) + (calcul ? L * P : 0);
    const std::int64_t possibles = (fin_ - p_ + 1) / 2;
    if (declares > possibles && (L + 1) * (P + 1) > CellulesSansControle)
        refuser(positionRarefaction,
                "The header declares " + texte(L) + " loci and " + texte(P) + " populations, that is " +
                    texte(declares) + " values, but the rest of the file (" + texte(fin_ - p_) +
                    " bytes) can hold at most " + texte(possibles));

    if (calcul && lu.Rarefaction < 1)
        refuser(positionRarefaction,
                "The rarefaction size " + texte(lu.Rarefaction) + " must be at least 1");

    try {
        lu.EffPop.assign(static_cast<std::size_t>(P + 1), 0.0);
        lu.Effectifs.redimensionner(static_cast<std::size_t>(L + 1), static_cast<std::size_t>(P + 1));
    } catch (const std::bad_alloc&) {
        throw EMemoire("Not enough memory for the " + texte(L) + " loci x " + texte(P) +
                       " populations declared in " + nom_);
    }
    if (P <= 0)
        return;

    for (std::int64_t j = 1; j <= P; ++j) {
        const Valeur quoi{Valeur::Effectif, 0, static_cast<long>(j)};
        const double n = lireReel(quoi);
        if (calcul && !(lu.Rarefaction <= n))
            refuser(p_, "The rarefaction size " + texte(lu.Rarefaction) + " is larger than the sample size " +
                            texteReel(n) + " of population " + texte(j));
        lu.EffPop[static_cast<std::size_t>(j)] = n;
    }
    finDeLigne();

    for (std::int64_t i = 1; i <= L; ++i) {
        std::int32_t* ligne = lu.Effectifs.ligne(static_cast<std::size_t>(i));
        for (std::int64_t j = 1; j <= P; ++j) {
            const std::int32_t x = lireEntier({Valeur::Compte, static_cast<long>(i), static_cast<long>(j)});
            if (x < 0 || x > lu.EffPop[static_cast<std::size_t>(j)])
                refuser(p_, "The count " + texte(x) + " of population " + texte(j) + " at locus " + texte(i) +
                                (x < 0 ? " is negative"
                                       : " is larger than the population's sample size " +
                                             texteReel(lu.EffPop[static_cast<std::size_t>(j)])));
            ligne[j] = x;
        }
        finDeLigne();
    }
}

} // namespace

void LectureDonneesTexte(DonneesAnalyse& donnees, std::string_view texte, const std::string& nom)
{
    DonneesAnalyse lu;
    Analyseur(texte, nom).lire(lu);
    donnees.remplacerEntree(lu);
}

void LectureDonnees(DonneesAnalyse& donnees, const std::string& chemin)
{
    const Tampon tampon = lireFichier(chemin);
    LectureDonneesTexte(donnees, std::string_view(tampon.octets.get(), tampon.taille), chemin);
}
