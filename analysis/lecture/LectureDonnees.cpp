#include "LectureDonnees.h"

#include "Parallele.h"
#include "Source.h"
#include "TexteEntier.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

// Longest text of one value: a longer run of non-blank bytes is cut there and its rest is read as
// the next value.
constexpr std::ptrdiff_t LongueurMaxEntier = 32;
constexpr std::ptrdiff_t LongueurMaxReel = 64;
// A written exponent (less the digits after the point) from here on is beyond any real.
constexpr long ExposantInfini = 5120;
constexpr std::string_view MarqueOrdreOctets = "\xEF\xBB\xBF";
// Written where the text ends: neither blank nor a digit.
constexpr char Sentinelle = 'x';
// Arrays up to this many cells (about 1 MiB) cost nothing worth checking the header for.
constexpr std::int64_t CellulesSansControle = std::int64_t{1} << 20;
// The counts of a large regular file are read in parts by as many threads, none smaller than this:
// below it a thread costs more than it saves.
std::atomic<std::uint64_t> partMinimale{std::uint64_t{8} << 20};

bool blanc(char c) { return static_cast<unsigned char>(c) <= 32; }
bool chiffre(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The shortest text that reads back as v, whatever the locale.
std::string texteReel(double v)
{
    char tampon[32];
    return std::string(tampon, std::to_chars(tampon, tampon + sizeof tampon, v).ptr);
}

// Which value is being read, for messages.
struct Valeur {
    enum Genre { NbLoci, NbPop, Rarefaction, TailleEchantillon, Compte } genre;
    std::int64_t locus = 0;
    std::int64_t population = 0;

    std::string decrire() const
    {
        switch (genre) {
        case NbLoci: return "the number of loci (first value of the header)";
        case NbPop: return "the number of populations (second value of the header)";
        case Rarefaction: return "the rarefaction size (third value of the header)";
        case TailleEchantillon: return "the sample size of population " + texte(population);
        case Compte: return "the count of population " + texte(population) + " at locus " + texte(locus);
        }
        return {};
    }
};

// Reads the values of a data file through the source's window, which moves along the file as it
// is parsed, whatever the file is (a regular file, a pipe, text in memory): data files reach
// hundreds of megabytes, and fresh memory is slow to touch. A sentinel byte after the text in the
// window lets the hot loops stop at its end without testing for it.
class Analyseur {
public:
    // The source's window holds the file from its first byte (some may have been read to tell
    // its format).
    // base: where the source's first byte stands in the file (a part of it read on its own, which
    // has no byte-order mark to skip).
    explicit Analyseur(SourceOctets& source, std::uint64_t base = 0)
        : source_(source), chemin_(source.nom()), nom_(TexteAffichable(source.nom())), base_(base)
    {
        source_.sentinelle(Sentinelle);
        source_.remplir(MarqueOrdreOctets.size());
        rebaser(0);
        octetsTotal_ = source_.tailleTotale();
        if (base_ == 0)
            sauterMarqueOrdreOctets();
    }

    void lire(DonneesAnalyse& lu);
    // Reads the whole file on this thread, then returns the line of the first number after the
    // last group (0 when only blanks and words follow).
    std::int64_t lireEtReste(DonneesAnalyse& lu);

    // Reads the counts of loci premier, premier + 1, ... (each a group of NbPop counts, then the
    // rest of its line) until locus NbLoci is read or, after a locus, the position in the file
    // has reached arret. Returns the next locus to read.
    std::size_t lireLoci(DonneesAnalyse& lu, std::size_t premier, std::uint64_t arret);
    // Every locus's counts: in parts read at once from a large regular file.
    void lireComptes(DonneesAnalyse& lu);
    // The position in the file of the next byte to read.
    std::uint64_t position() const { return base_ + source_.octetsOublies() + static_cast<std::uint64_t>(p_ - debut_); }
    // The line feeds passed so far.
    std::int64_t lignesPassees() const { return lignesOubliees_ + SautsDeLigne(debut_, p_); }
    // The byte before the next one to read.
    char dernierLu() const { return p_ > debut_ ? p_[-1] : dernierOublie_; }
    // Reads on from `position` in the file, the bytes between (`lignes` line feeds, ending with
    // `dernier`) having been read by another reader.
    void sauter(std::uint64_t position, std::int64_t lignes, char dernier)
    {
        lignesOubliees_ = lignesPassees() + lignes;
        dernierOublie_ = dernier;
        source_.sauter(position);
        rebaser(0);
    }

private:
    void rebaser(std::size_t position)
    {
        debut_ = source_.debut();
        fin_ = source_.fin();
        p_ = debut_ + position;
        finFichier_ = source_.finie();
        finParMarque_ = source_.finParMarque();
    }

    // Drops what was read before p_ from the window and reads on. False when nothing new came
    // (the end of the file).
    bool recharger()
    {
        if (finFichier_)
            return false;
        lignesOubliees_ += SautsDeLigne(debut_, p_);
        dernierOublie_ = p_ > debut_ ? p_[-1] : dernierOublie_;
        const std::size_t lu = source_.recharger(static_cast<std::size_t>(p_ - debut_));
        rebaser(0);
        return lu > 0;
    }

    // Editors on Windows start UTF-8 files with a byte-order mark.
    void sauterMarqueOrdreOctets()
    {
        if (static_cast<std::size_t>(fin_ - p_) >= MarqueOrdreOctets.size() &&
            std::string_view(p_, MarqueOrdreOctets.size()) == MarqueOrdreOctets)
            p_ += MarqueOrdreOctets.size();
    }

    // The line of a position in the window, counted from the lines already dropped.
    std::int64_t ligneDe(const char* position) const { return 1 + lignesOubliees_ + SautsDeLigne(debut_, position); }

    // At the end of the file: the line it ends on (a final line end does not start another line).
    std::int64_t derniereLigne() const
    {
        const char dernier = fin_ > debut_ ? fin_[-1] : dernierOublie_;
        return ligneDe(fin_) - (dernier == '\n' && !finParMarque_ ? 1 : 0);
    }

    // Bytes of the file not yet read past (0 when its size is not known).
    std::uint64_t octetsRestants() const
    {
        const std::uint64_t passes = source_.octetsOublies() + static_cast<std::uint64_t>(p_ - debut_);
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
        const std::int64_t ligne = derniereLigne();
        const std::string ou = finParMarque_ ? " ends with byte 26 (end-of-file mark) at line " : " ends at line ";
        throw EDonneesRefusees(chemin_, ligne,
                               "The data file " + nom_ + ou + texte(ligne) + " before " + quoi.decrire() + " was read");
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
        throw EEntreeSortie(EEntreeSortie::CodeEntreeNumeriqueInvalide, chemin_,
                            "Invalid numeric input \"" + TexteAffichable(texteLu) + "\" at line " +
                                texte(ligneDe(p_)) + " of " + nom_ + ": expected " + quoi.decrire() + attendu);
    }

    std::int32_t lireEntier(const Valeur& quoi)
    {
        while (blanc(*p_)) // stops at the sentinel
            ++p_;
        unsigned v;
        if (const char* q = entierUsuel(p_, v)) {
            p_ = q;
            return static_cast<std::int32_t>(v);
        }
        return lireEntierGeneral(quoi);
    }

    // The usual value at p, whole in the window: up to 9 digits and a blank (the digit loop stops
    // at the sentinel). Where it ends, its value in v; nullptr for any other.
    const char* entierUsuel(const char* p, unsigned& v) const
    {
        if (fin_ - p <= LongueurMaxReel)
            return nullptr;
        const char* q = p;
        v = static_cast<unsigned char>(*q) - unsigned{'0'};
        if (v >= 10)
            return nullptr;
        unsigned c;
        while ((c = static_cast<unsigned char>(*++q) - unsigned{'0'}) < 10 && q - p < 9)
            v = v * 10 + c;
        return q - p <= 9 && blanc(*q) ? q : nullptr;
    }

    [[gnu::noinline]] std::int32_t lireEntierGeneral(const Valeur& quoi)
    {
        debutValeur(quoi);
        const char* q = p_;
        const char* const limite = fin_ - p_ > LongueurMaxEntier ? p_ + LongueurMaxEntier : fin_;
        if (*q == '+')
            ++q; // from_chars takes a minus sign only
        std::int32_t v = 0;
        const auto [fin, erreur] = std::from_chars(q, limite, v);
        const bool deuxSignes = q != p_ && *q == '-';
        if (erreur != std::errc() || deuxSignes || (fin < limite && !blanc(*fin)))
            invalide(jeton(LongueurMaxEntier), quoi, ", a whole number from -2147483648 to 2147483647");
        p_ = fin;
        return v;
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

        // Tiny values underflow quietly to zero or a subnormal; beyond the double range is refused.
        const bool infini = exposant - decimales >= ExposantInfini;
        const double stocke = infini ? HUGE_VAL : Extended::depuisDecimal(t).arrondi();
        if (std::isinf(stocke))
            throw EVirguleFlottante("Value \"" + std::string(t) + "\" at line " + texte(ligneDe(p_)) + " of " + nom_ +
                                    " is too large for " + quoi.decrire() +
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
        const std::int64_t ligne = ligneDe(position);
        throw EDonneesRefusees(chemin_, ligne, message + " (line " + texte(ligne) + " of " + nom_ + ")");
    }

    SourceOctets& source_;
    const std::string chemin_; // as given, in the errors' fields
    const std::string nom_;    // as shown in messages
    bool finFichier_ = false;
    bool finParMarque_ = false;       // the file ends at a byte 26
    const char* debut_ = nullptr;     // the window: debut_ .. fin_, p_ the next byte to read
    const char* fin_ = nullptr;
    const char* p_ = nullptr;
    std::uint64_t octetsTotal_ = 0;   // size of the file, when known
    std::int64_t lignesOubliees_ = 0; // the line feeds of the file before the window
    char dernierOublie_ = 0;          // the last of those bytes
    const std::uint64_t base_;        // where the source starts in the file
    bool unSeulFil_ = false;          // the counts read on this thread only
    std::vector<std::int32_t> ligne_; // the counts of one locus, [1 .. NbPop]
    std::vector<std::uint32_t> plafonds_; // [j]: the largest count population j may have
};

void Analyseur::lire(DonneesAnalyse& lu)
{
    lu.NbLoci = lireEntier({Valeur::NbLoci});
    lu.NbPop = lireEntier({Valeur::NbPop});
    const std::int64_t ligneEnTete = ligneDe(p_);
    lu.Rarefaction = lireEntier({Valeur::Rarefaction});
    finDeLigne();

    const std::int64_t L = lu.NbLoci;
    const std::int64_t P = lu.NbPop;
    const auto refuserEnTete = [&](const std::string& message) {
        throw EDonneesRefusees(chemin_, ligneEnTete, message + " (line " + texte(ligneEnTete) + " of " + nom_ + ")");
    };
    if (L < -1 || P < -1)
        throw EIntervalle("Invalid " + std::string(L < -1 ? "number of loci " + texte(L) : "number of populations " + texte(P)) +
                          " at line " + texte(ligneEnTete) + " of " + nom_ + ": it cannot be below -1");

    // Every value needs a digit and values are separated, so the rest of a file of known size holds
    // at most (bytes + 1) / 2 of them: a header declaring more is refused before its arrays are
    // allocated. Small arrays are allocated anyway, so that a truncated file is reported where it ends.
    const bool calcul = L >= 1 && P >= 1;
    const std::int64_t declares = (P >= 1 ? P : 0) + (calcul ? L * P : 0);
    // Counts, and one entry per population, which costs as much as some 160 counts (its tables of
    // counts and slots): a 14-byte file declaring 10^6 populations took 160 MB and seconds to refuse.
    const std::int64_t cellules = (L + 1) * (P + 1) + 160 * (P + 1);
    const auto restants = static_cast<std::int64_t>(std::min<std::uint64_t>(octetsRestants(), INT64_MAX - 1));
    const std::int64_t possibles = (restants + 1) / 2;
    if (octetsTotal_ > 0 && declares > possibles && cellules > CellulesSansControle)
        refuserEnTete("The header declares " + texte(L) + " loci and " + texte(P) + " populations, that is " +
                      texte(declares) + " values, but the rest of the file (" + texte(restants) +
                      " bytes) can hold at most " + texte(possibles));
    if (calcul && lu.Rarefaction < 1)
        refuserEnTete("The rarefaction size " + texte(lu.Rarefaction) + " must be at least 1");

    const auto lignes = static_cast<std::size_t>(L + 1);
    const auto colonnes = static_cast<std::size_t>(P + 1);
    const auto manqueDeMemoire = [&] {
        return EMemoire("Not enough memory for the " + texte(L) + " loci x " + texte(P) + " populations declared in " + nom_);
    };
    try {
        lu.EffPop.assign(colonnes, 0.0);
        if (!calcul)
            lu.Effectifs.redimensionner(lignes, colonnes);
    } catch (const std::bad_alloc&) {
        throw manqueDeMemoire();
    }
    if (P <= 0)
        return;

    for (std::size_t j = 1; j < colonnes; ++j) {
        const double N = lireReel({Valeur::TailleEchantillon, 0, static_cast<std::int64_t>(j)});
        if (calcul && !(lu.Rarefaction <= N))
            refuser(p_, "The rarefaction size " + texte(lu.Rarefaction) + " is larger than the sample size " +
                            texteReel(N) + " of population " + texte(static_cast<std::int64_t>(j)));
        lu.EffPop[j] = N;
    }
    finDeLigne();

    if (!calcul)
        return;
    // The counts are stored as they are, in slots as wide as the largest sample size needs, and
    // numbered once all are in.
    try {
        lu.Effectifs.redimensionnerComptes(lignes, colonnes, lu.EffPop);
    } catch (const std::bad_alloc&) {
        throw manqueDeMemoire();
    }
    lireComptes(lu);
    lu.Effectifs.numeroterComptes();
}

std::int64_t Analyseur::lireEtReste(DonneesAnalyse& lu)
{
    unSeulFil_ = true;
    lire(lu);
    // Word by word: a word that starts as a number does (a digit, or a sign or point before one).
    bool dansMot = false;
    for (;;) {
        for (; p_ < fin_; ++p_) {
            if (blanc(*p_)) {
                dansMot = false;
            } else if (!dansMot) {
                if (chiffre(*p_) || ((*p_ == '+' || *p_ == '-' || *p_ == '.') && chiffre(p_[1])))
                    return ligneDe(p_);
                dansMot = true;
            }
        }
        if (!recharger())
            return 0;
    }
}

// Counts: a line of them at a time into a small buffer, then into the data set. With loci to read
// every sample size is at least the rarefaction size, so at least 1.
std::size_t Analyseur::lireLoci(DonneesAnalyse& lu, std::size_t premier, std::uint64_t arret)
{
    const auto L = static_cast<std::size_t>(lu.NbLoci);
    const auto colonnes = static_cast<std::size_t>(lu.NbPop) + 1;
    // The largest count of each population as an integer, so that the usual value is checked
    // without a conversion.
    if (plafonds_.size() != colonnes) {
        plafonds_.assign(colonnes, 0);
        for (std::size_t j = 1; j < colonnes; ++j)
            plafonds_[j] = static_cast<std::uint32_t>(std::min(std::floor(lu.EffPop[j]), 2147483647.0));
        ligne_.assign(colonnes, 0);
    }
    std::int32_t* const ligne = ligne_.data();
    const std::uint32_t* const plafonds = plafonds_.data();
    std::size_t i = premier;
    while (i <= L) {
        // The usual count, at most 9 digits then a blank whole in the window, read in plain locals
        // (the loop kept the reading position in memory otherwise: 7 % more processor time for the
        // whole of a 10^6 x 50 run); any other through lireEntier, which reads the window further,
        // and the messages.
        const char* p = p_;
        for (std::size_t j = 1; j < colonnes; ++j) {
            while (blanc(*p)) // stops at the sentinel
                ++p;
            unsigned v;
            if (const char* q = entierUsuel(p, v); q && v <= plafonds[j]) {
                ligne[j] = static_cast<std::int32_t>(v);
                p = q;
                continue;
            }
            p_ = p;
            const std::int32_t x = lireEntier({Valeur::Compte, static_cast<std::int64_t>(i), static_cast<std::int64_t>(j)});
            if (x < 0 || x > lu.EffPop[j])
                refuser(p_, "The count " + texte(x) + " of population " + texte(static_cast<std::int64_t>(j)) +
                                " at locus " + texte(static_cast<std::int64_t>(i)) +
                                (x < 0 ? " is negative"
                                       : " is larger than the population's sample size " + texteReel(lu.EffPop[j])));
            ligne[j] = x;
            p = p_;
        }
        p_ = p;
        lu.Effectifs.rangerComptes(i, ligne);
        finDeLigne();
        ++i;
        if (position() >= arret)
            break;
    }
    return i;
}

} // namespace

void FixerPartMinimaleLecture(std::uint64_t octets) { partMinimale.store(octets, std::memory_order_relaxed); }

namespace {

// A part of the counts, read by a thread of its own: it starts at a line start, where the loci
// are taken to start one per line (the usual layout). The part is used only if the reading that
// comes to its start finds exactly that: the reading of a file at a locus's start depends on
// nothing before it, so the part's counts are then those a single reading would have stored.
// Groups spread over lines, blank lines, two loci on one line: the guess fails, and the reading
// goes on from where it is, the part's rows overwritten.
struct PartDeLecture {
    std::uint64_t debut = 0, fin = 0; // its bytes in the file
    std::int64_t lignes = 0;          // the line feeds it read
    std::size_t premier = 0;          // the locus taken to start at debut
    std::size_t suivant = 0;          // the locus after its last
    char dernier = 0;                 // its last byte read
    bool lue = false;                 // read to its end (or to the last locus), with no error
};

// Where each of parts parts of [debut, fin) starts: at the first line start after an even share
// of the bytes. Fewer parts when lines are too long for that. (Shares leaving more to the first
// part, which counts no line feeds before it, measured the same: 1.01x the wall clock.)
std::vector<std::uint64_t> debutsDesParts(const std::string& chemin, std::uint64_t debut, std::uint64_t fin, std::size_t parts)
{
    std::vector<std::uint64_t> debuts{debut};
    for (std::size_t k = 1; k < parts; ++k) {
        const std::uint64_t cible = debut + (fin - debut) / parts * k;
        if (cible <= debuts.back())
            continue;
        SourceOctets source(chemin, cible, fin);
        std::uint64_t passes = 0;
        for (;;) {
            if (const void* lf = std::memchr(source.debut(), '\n', source.taille())) {
                const std::uint64_t s = cible + passes + static_cast<std::uint64_t>(static_cast<const char*>(lf) - source.debut()) + 1;
                if (s < fin)
                    debuts.push_back(s);
                break;
            }
            passes += source.taille();
            if (source.recharger(source.taille()) == 0 || source.finParMarque())
                break;
        }
    }
    return debuts;
}

// The line feeds of [debut, fin) of the file (up to a byte 26, where the file ends: a reading
// never comes to a part after it).
std::int64_t lignesEntre(const std::string& chemin, std::uint64_t debut, std::uint64_t fin)
{
    SourceOctets source(chemin, debut, fin);
    std::int64_t lignes = 0;
    do {
        lignes += SautsDeLigne(source.debut(), source.fin());
    } while (source.recharger(source.taille()) > 0);
    return lignes;
}

} // namespace

void Analyseur::lireComptes(DonneesAnalyse& lu)
{
    const auto L = static_cast<std::size_t>(lu.NbLoci);
    const std::uint64_t debutComptes = position();
    const std::uint64_t total = source_.estFichier() ? source_.tailleTotale() : 0;
    const std::uint64_t minimum = std::max<std::uint64_t>(partMinimale.load(std::memory_order_relaxed), 1);
    std::size_t parts = total > debutComptes && !unSeulFil_ ? static_cast<std::size_t>(std::min<std::uint64_t>(FilsDisponibles(), (total - debutComptes) / minimum)) : 1;
    std::vector<PartDeLecture> decoupe;
    if (parts > 1) {
        const std::vector<std::uint64_t> debuts = debutsDesParts(chemin_, debutComptes, total, parts);
        parts = debuts.size();
        decoupe.resize(parts);
        for (std::size_t k = 0; k < parts; ++k) {
            decoupe[k].debut = debuts[k];
            decoupe[k].fin = k + 1 < parts ? debuts[k + 1] : total;
        }
    }
    if (parts <= 1) {
        lireLoci(lu, 1, UINT64_MAX);
        return;
    }

    // Each part counts the line feeds before it, which place its first locus, and reads on from
    // there; this reader reads the first part meanwhile. Every locus takes at least the rest of
    // its line, so no part starts a locus at or after the next part's first: each stores rows of
    // its own, whatever the layout.
    EnParallele(parts, [&](std::size_t k) {
        PartDeLecture& part = decoupe[k];
        if (k == 0) { // this reader, up to the next part (an error here is the file's first)
            part.suivant = lireLoci(lu, 1, decoupe[1].debut);
            return;
        }
        try {
            part.premier = 1 + static_cast<std::size_t>(lignesEntre(chemin_, debutComptes, part.debut));
            if (part.premier > L)
                return;
            SourceOctets source(chemin_, part.debut, part.fin);
            Analyseur lecteur(source, part.debut);
            part.suivant = lecteur.lireLoci(lu, part.premier, part.fin);
            part.lignes = lecteur.lignesPassees();
            part.dernier = lecteur.dernierLu();
            part.lue = !source.finParMarque() && (part.suivant > L || lecteur.position() == part.fin);
        } catch (...) {
            part.lue = false; // read again by the reading that comes to it, which reports any error
        }
    });

    // Each part is taken where the reading comes exactly to its start, at its first locus; the
    // reading goes on from where it is otherwise.
    std::size_t i = decoupe[0].suivant;
    std::size_t k = 1; // the next part that may be taken
    while (i <= L) {
        while (k < parts && decoupe[k].debut < position())
            ++k;
        if (k < parts && position() == decoupe[k].debut) {
            const PartDeLecture& part = decoupe[k++];
            if (part.lue && i == part.premier) {
                i = part.suivant;
                if (i <= L)
                    sauter(part.fin, part.lignes, part.dernier);
                continue;
            }
        }
        i = lireLoci(lu, i, k < parts ? decoupe[k].debut : UINT64_MAX);
    }
}

void LectureDonneesSource(DonneesAnalyse& donnees, SourceOctets& source)
{
    DonneesAnalyse lu;
    Analyseur(source).lire(lu);
    donnees.remplacerEntree(lu);
}

std::int64_t LectureDonneesSourceReste(DonneesAnalyse& donnees, SourceOctets& source)
{
    DonneesAnalyse lu;
    const std::int64_t reste = Analyseur(source).lireEtReste(lu);
    donnees.remplacerEntree(lu);
    return reste;
}

void LectureDonneesTexte(DonneesAnalyse& donnees, std::string_view texte, const std::string& nom)
{
    SourceOctets source(texte, nom);
    LectureDonneesSource(donnees, source);
}

void LectureDonnees(DonneesAnalyse& donnees, const std::string& chemin)
{
    SourceOctets source(chemin);
    LectureDonneesSource(donnees, source);
}
