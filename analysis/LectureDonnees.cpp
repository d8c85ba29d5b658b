#include "LectureDonnees.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <climits>
#include <fcntl.h>
#include <locale.h>
#include <memory>
#include <new>
#include <vector>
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
// Written where the text ends: neither blank nor a digit.
constexpr char Sentinelle = 'x';
// Arrays up to this many cells (a few MiB) cost nothing worth checking the header for.
constexpr std::int64_t CellulesSansControle = std::int64_t{1} << 20;

bool blanc(char c) { return static_cast<unsigned char>(c) <= 32; }
bool chiffre(char c) { return static_cast<unsigned char>(c - '0') < 10; }

class DescripteurLecture {
public:
    explicit DescripteurLecture(int fd) : fd_(fd) {}
    ~DescripteurLecture() { ::close(fd_); } // nothing was written: a failed close loses nothing
    DescripteurLecture(const DescripteurLecture&) = delete;
    DescripteurLecture& operator=(const DescripteurLecture&) = delete;

private:
    int fd_;
};

[[noreturn]] void erreurLecture(int code, const std::string& chemin)
{
    throw EEntreeSortie(code, chemin, "Cannot read the data file " + chemin + ": " + std::strerror(code));
}

// Reads up to n bytes; 0 at the end of the file.
std::size_t lireOctets(int fd, char* destination, std::size_t n, const std::string& chemin)
{
    for (;;) {
        const ssize_t lu = ::read(fd, destination, n);
        if (lu >= 0)
            return static_cast<std::size_t>(lu);
        if (errno != EINTR)
            erreurLecture(errno, chemin);
    }
}

std::string texte(std::int64_t v) { return std::to_string(v); } // integers: no locale involved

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

// Reads the values of a data file. Regular files are read piece by piece through one small buffer
// (data files reach hundreds of megabytes, and fresh memory is slow to touch); other text is read
// from memory. A sentinel byte after the text in the window lets the hot loops stop at its end
// without testing for it.
class Analyseur {
public:
    // Text already in memory.
    Analyseur(std::string texte, const std::string& nom) : nom_(nom), finFichier_(true)
    {
        octetsTotal_ = texte.size();
        texte.push_back('\0');
        tampon_ = std::move(texte);
        debut_ = p_ = tampon_.data();
        // A byte 26 ends the text wherever it stands.
        if (const void* fin = std::memchr(debut_, FinDeTexte, octetsTotal_))
            octetsTotal_ = static_cast<std::uint64_t>(static_cast<const char*>(fin) - debut_);
        fin_ = debut_ + octetsTotal_;
        tampon_[octetsTotal_] = Sentinelle;
    }

    // A regular file of the given size, read from fd as the parse goes.
    Analyseur(int fd, std::uint64_t taille, const std::string& nom) : nom_(nom), fd_(fd), octetsTotal_(taille)
    {
        tampon_.resize(Fenetre + 1);
        debut_ = p_ = fin_ = tampon_.data();
        tampon_[0] = Sentinelle;
    }

    void lire(DonneesAnalyse& lu);

private:
    static constexpr std::size_t Fenetre = std::size_t{1} << 20;

    // Drops what was read before p_ from the window and reads on. False at the end of the file
    // when nothing new came.
    bool recharger()
    {
        if (finFichier_)
            return false;
        oublierJusqua(p_);
        const auto garde = static_cast<std::size_t>(fin_ - p_);
        char* const fenetre = tampon_.data();
        std::memmove(fenetre, p_, garde);
        std::size_t taille = garde;
        const std::size_t lu = lireOctets(fd_, fenetre + garde, Fenetre - garde, nom_);
        if (lu == 0) {
            finFichier_ = true;
        } else if (const void* z = std::memchr(fenetre + garde, FinDeTexte, lu)) {
            taille = static_cast<std::size_t>(static_cast<const char*>(z) - fenetre); // a byte 26 ends the file
            finFichier_ = true;
        } else {
            taille += lu;
        }
        fenetre[taille] = Sentinelle;
        debut_ = p_ = fenetre;
        fin_ = fenetre + taille;
        return fin_ != debut_ + garde;
    }

    void oublierJusqua(const char* position) { octetsOublies_ += static_cast<std::uint64_t>(position - debut_); }

    // Line numbers are wanted only for messages: the lines of the part of the file already
    // dropped from the window are counted then, by reading it again.
    long ligneDe(const char* position) const
    {
        long lignes = 1 + static_cast<long>(std::count(debut_, position, '\n'));
        std::vector<char> morceau(fd_ >= 0 && octetsOublies_ > 0 ? Fenetre : 0);
        for (std::uint64_t lu = 0; lu < octetsOublies_;) {
            const auto n = std::min<std::uint64_t>(morceau.size(), octetsOublies_ - lu);
            const ssize_t r = ::pread(fd_, morceau.data(), n, static_cast<off_t>(lu));
            if (r <= 0)
                break; // the file changed under us: the count stays approximate
            lignes += static_cast<long>(std::count(morceau.data(), morceau.data() + r, '\n'));
            lu += static_cast<std::uint64_t>(r);
        }
        return lignes;
    }
    // At the end of the file: the line it ends on (a final line end does not start another line).
    long derniereLigne() const
    {
        char dernier = fin_ > debut_ ? fin_[-1] : 0;
        if (fin_ == debut_ && octetsOublies_ > 0 && ::pread(fd_, &dernier, 1, static_cast<off_t>(octetsOublies_ - 1)) != 1)
            dernier = 0;
        return ligneDe(fin_) - (dernier == '\n' ? 1 : 0);
    }
    // Bytes of the file not yet read past.
    std::uint64_t octetsRestants() const
    {
        const std::uint64_t passes = octetsOublies_ + static_cast<std::uint64_t>(p_ - debut_);
        return octetsTotal_ > passes ? octetsTotal_ - passes : 0;
    }

    // Skips blanks up to the next value, whose whole text is then in the window; at the end of the
    // file, the value is missing.
    void debutValeur(const Valeur& quoi)
    {
        for (;;) {
            while (blanc(*p_)) // stops at the sentinel
                ++p_;
            if (p_ < fin_)
                break;
            if (!recharger())
                finPrematuree(quoi);
        }
        while (fin_ - p_ <= LongueurMaxReel && recharger()) {
        }
    }

    [[noreturn, gnu::cold, gnu::noinline]] void finPrematuree(const Valeur& quoi) const
    {
        const long ligne = derniereLigne();
        throw EDonneesRefusees(nom_, ligne,
                               "The data file " + nom_ + " ends at line " + texte(ligne) + " before " +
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
        while (blanc(*p_)) // stops at the sentinel
            ++p_;
        // The usual value, whole in the window: up to 9 digits and a blank (the digit loop stops
        // at the sentinel).
        if (fin_ - p_ > LongueurMaxReel) {
            const char* q = p_;
            unsigned v = static_cast<unsigned char>(*q) - unsigned{'0'};
            if (v < 10) {
                unsigned c;
                while ((c = static_cast<unsigned char>(*++q) - unsigned{'0'}) < 10 && q - p_ < 9)
                    v = v * 10 + c;
                if (q - p_ <= 9 && blanc(*q)) {
                    p_ = q;
                    return static_cast<std::int32_t>(v);
                }
            }
        }
        return lireEntierGeneral(quoi);
    }

    [[gnu::noinline]] std::int32_t lireEntierGeneral(const Valeur& quoi)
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

        Extended v; // any value: the test below refuses it
        if (exposant - decimales < ExposantInfini)
            v = Extended::depuisDecimal(t); // correctly rounded to extended; tiny values underflow quietly
        const double stocke = v.arrondi();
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
        for (;;) {
            if (const void* lf = std::memchr(p_, '\n', static_cast<std::size_t>(fin_ - p_))) {
                p_ = static_cast<const char*>(lf) + 1;
                return;
            }
            p_ = fin_;
            if (!recharger())
                return;
        }
    }

    [[noreturn, gnu::cold, gnu::noinline]] void refuser(const char* position, const std::string& message) const
    {
        const long ligne = ligneDe(position);
        throw EDonneesRefusees(nom_, ligne, message + " (line " + texte(ligne) + " of " + nom_ + ")");
    }

    const std::string& nom_;
    int fd_ = -1;
    bool finFichier_ = false;
    std::string tampon_;            // the window, and one byte for the sentinel
    const char* debut_ = nullptr;   // the window: debut_ .. fin_, p_ the next byte to read
    const char* fin_ = nullptr;
    const char* p_ = nullptr;
    std::uint64_t octetsTotal_ = 0; // size of the file
    std::uint64_t octetsOublies_ = 0; // bytes of the file before the window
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
    const std::int64_t cellules = (L + 1) * (P + 1) + (P + 1); // counts, and one entry per population
    const auto restants = static_cast<std::int64_t>(std::min<std::uint64_t>(octetsRestants(), INT64_MAX - 1));
    const std::int64_t possibles = (restants + 1) / 2;
    if (declares > possibles && cellules > CellulesSansControle)
        refuser(positionRarefaction,
                "The header declares " + texte(L) + " loci and " + texte(P) + " populations, that is " +
                    texte(declares) + " values, but the rest of the file (" + texte(restants) +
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

    // Counts: a line of them at a time into a small buffer, then into the data set.
    std::vector<std::int32_t> ligne(static_cast<std::size_t>(P) + 1, 0);
    // The largest count allowed, as a whole number: with loci to read, every sample size is at
    // least the rarefaction size, so at least 1.
    std::vector<std::int64_t> plafond(static_cast<std::size_t>(P) + 1);
    for (std::int64_t j = 1; j <= P && calcul; ++j)
        plafond[static_cast<std::size_t>(j)] =
            static_cast<std::int64_t>(std::min(lu.EffPop[static_cast<std::size_t>(j)], 2147483647.0));
    for (std::int64_t i = 1; i <= L; ++i) {
        for (std::int64_t j = 1; j <= P; ++j) {
            const std::int32_t x = lireEntier({Valeur::Compte, static_cast<long>(i), static_cast<long>(j)});
            if (x < 0 || x > plafond[static_cast<std::size_t>(j)])
                refuser(p_, "The count " + texte(x) + " of population " + texte(j) + " at locus " + texte(i) +
                                (x < 0 ? " is negative"
                                       : " is larger than the population's sample size " +
                                             texteReel(lu.EffPop[static_cast<std::size_t>(j)])));
            ligne[static_cast<std::size_t>(j)] = x;
        }
        lu.Effectifs.affecterLigne(static_cast<std::size_t>(i), ligne.data());
        finDeLigne();
    }
}

} // namespace

void LectureDonneesTexte(DonneesAnalyse& donnees, std::string_view texte, const std::string& nom)
{
    DonneesAnalyse lu;
    Analyseur(std::string(texte), nom).lire(lu);
    donnees.remplacerEntree(lu);
}

void LectureDonnees(DonneesAnalyse& donnees, const std::string& chemin)
{
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EFichierEntreeEronne();
    DescripteurLecture fichier(fd);
    struct stat etat {};
    if (::fstat(fd, &etat) != 0 || S_ISDIR(etat.st_mode))
        throw EFichierEntreeEronne();

    DonneesAnalyse lu;
    if (S_ISREG(etat.st_mode)) {
        Analyseur(fd, static_cast<std::uint64_t>(etat.st_size), chemin).lire(lu);
    } else {
        // A pipe or a device: its size is known only once it is read.
        std::string texte;
        char morceau[1 << 16];
        while (const std::size_t n = lireOctets(fd, morceau, sizeof morceau, chemin))
            texte.append(morceau, n);
        Analyseur(std::move(texte), chemin).lire(lu);
    }
    donnees.remplacerEntree(lu);
}
