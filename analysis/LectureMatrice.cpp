/*
 * Reads an input that is either a counts file or a 0/1 matrix of individuals by loci, and turns it
 * into one data set. The first bytes decide the format and the separator; counts then go to the
 * counts reader, while a matrix is read line by line through a sliding window and tallied per
 * population and locus. From that tally a second step settles the rarefaction size, drops the loci
 * scored too thinly for it and fills the arrays. The functions that take the caller's data set
 * fill a local one and hand it over last, so a refused input throws before the caller's data
 * change.
 */
#include "LectureMatrice.h"

#include "Fichier.h"
#include "LectureDonnees.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

namespace {

// The window a file is read through: at least this much, more when a line needs it.
constexpr std::size_t FenetreMin = std::size_t{1} << 20;
// What is read of a file to tell its format: the whole first line, up to this.
constexpr std::size_t Sonde = std::size_t{1} << 16;
// The UTF-8 byte-order mark. It is skipped before the format is told and before the first line is
// read, otherwise it would become part of the first cell.
constexpr std::string_view MarqueOrdreOctets = "\xEF\xBB\xBF";
// It counts here when it is the first non-blank byte, which sends the input to the counts reader.
// The matrix reader gives it no special meaning.
constexpr char FinDeTexte = 26;
// Wording for messages; the test itself is codeManquant, so the two have to change together.
constexpr const char* CodesManquants = "an empty cell, NA, ?, -, -9 or -1";

std::string texte(std::int64_t v) { return std::to_string(v); }
std::string entreGuillemets(std::string_view v) { return "\"" + TexteAffichable(v) + "\""; }

const char* nomFormat(FormatEntree f)
{
    return f == FormatEntree::GenAlEx ? "GenAlEx matrix" : "delimited matrix";
}

// A tab pads a cell unless it is the separator. If it were trimmed in a tab-separated line, the
// empty cell between two tabs would vanish and the later cells would move one column left.
bool blancDeCellule(char c, char separateur) { return c == ' ' || (c == '\t' && separateur != '\t'); }

// Digits alone, without a sign, and at most 9 of them: the largest, 999999999, fits in 32 bits, so
// valeurEntiere cannot overflow on a text accepted here.
bool entierNaturel(std::string_view v)
{
    return !v.empty() && v.size() <= 9 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Requires a text that entierNaturel accepted. Leading zeros are harmless: "042" goes 0, 4, 42.
std::int32_t valeurEntiere(std::string_view v)
{
    std::int32_t n = 0;
    for (const char c : v)
        n = n * 10 + (c - '0');
    return n;
}

// Expects a cell already trimmed, so one that held nothing but blanks arrives empty and counts as
// missing. The codes are compared as text: "-9" is missing, "-9.0" is not, and "NA" is taken in
// either case.
bool codeManquant(std::string_view v)
{
    if (v.size() == 2 && (v[0] == 'N' || v[0] == 'n') && (v[1] == 'A' || v[1] == 'a'))
        return true;
    return v.empty() || v == "?" || v == "-" || v == "-9" || v == "-1";
}

// ---- The bytes of the input --------------------------------------------------------------------

// Text in memory, or a file read through a window that grows to hold a whole line. A line feed
// after the last byte lets the scans stop there without testing for the end.
class Fenetre {
public:
    // The text is copied with one line feed added, which fin_ leaves out. Marking the end as
    // reached keeps recharger from using fichier_, which is null here.
    explicit Fenetre(std::string_view texte)
    {
        tampon_.reserve(texte.size() + 1);
        tampon_.assign(texte);
        tampon_.push_back('\n');
        fin_ = texte.size();
        finFichier_ = true;
    }
    // The probe has already taken these bytes from the file, so they go at the head of the window
    // and reading goes on after them. The extra byte is for the line feed that follows the text.
    Fenetre(FichierLecture& fichier, std::string_view dejaLu) : fichier_(&fichier)
    {
        tampon_.resize(std::max(FenetreMin, 2 * dejaLu.size()) + 1);
        if (!dejaLu.empty())
            std::memcpy(tampon_.data(), dejaLu.data(), dejaLu.size());
        fin_ = dejaLu.size();
        tampon_[fin_] = '\n';
    }

    // The pointer, and those derived from it, hold until the next recharger, which moves the bytes
    // and may reallocate the buffer. Positions are therefore kept as offsets across a reload.
    const char* octets() const { return tampon_.data(); }
    std::size_t fin() const { return fin_; }
    bool finFichier() const { return finFichier_; }

    // Drops the bytes before garde, which becomes 0, and reads on. False when nothing new came.
    bool recharger(std::size_t& garde)
    {
        if (finFichier_)
            return false;
        // The two ranges may overlap, hence memmove. Setting garde to 0 then makes the caller's
        // position follow the bytes it pointed to.
        std::memmove(tampon_.data(), tampon_.data() + garde, fin_ - garde);
        fin_ -= garde;
        garde = 0;
        // With 600 KiB kept in the first window of 1 MiB, 424 KiB are free, less than half a MiB,
        // so the buffer doubles. The read below is thus never asked for 0 bytes, whose result
        // would pass for the end of the file.
        if (tampon_.size() - 1 - fin_ < FenetreMin / 2) // a line longer than the window: it grows
            tampon_.resize(2 * tampon_.size());
        const std::size_t lu = fichier_->lire(tampon_.data() + fin_, tampon_.size() - 1 - fin_);
        if (lu == 0)
            finFichier_ = true;
        fin_ += lu;
        // The new bytes have overwritten the previous line feed, so it is put back after the last
        // of them, even when nothing was read.
        tampon_[fin_] = '\n';
        return lu > 0;
    }

private:
    FichierLecture* fichier_ = nullptr;
    std::string tampon_;
    std::size_t fin_ = 0;
    bool finFichier_ = false;
};

// ---- Which format ---------------------------------------------------------------------------------

struct Detection {
    // These defaults are what detecter returns as {}: a counts file, for which the separator is
    // not used.
    FormatEntree format = FormatEntree::Comptes;
    char separateur = ',';
};

// The cells of a line, as far as the text given holds it (enough to tell a format).
std::vector<std::string> cellulesDeLigne(std::string_view t, char separateur)
{
    // There is one cell from the start, and each separator adds another: an empty line gives one
    // empty cell, and "a," gives "a" and an empty one.
    std::vector<std::string> cellules(1);
    bool dedans = false;
    for (std::size_t k = 0; k < t.size(); ++k) {
        const char c = t[k];
        if (c == '"') {
            // Inside quotes a doubled quote stands for one quote and does not close the cell:
            // "a""b" gives a"b. The second is skipped so that it is not seen as a closing quote.
            if (dedans && k + 1 < t.size() && t[k + 1] == '"') {
                cellules.back() += '"';
                ++k;
            } else {
                dedans = !dedans;
            }
        } else if (!dedans && (c == '\n' || c == '\r')) {
            break;
        } else if (!dedans && c == separateur) {
            cellules.emplace_back();
        } else {
            cellules.back() += c;
        }
    }
    // Blanks are trimmed here even from inside quotes, unlike in LecteurMatrice::cellule. These
    // cells serve to tell the format and to word its refusal, and no name is taken from them.
    for (std::string& c : cellules) {
        const auto debut = c.find_first_not_of(" \t");
        const auto fin = c.find_last_not_of(" \t");
        c = debut == std::string::npos ? std::string() : c.substr(debut, fin - debut + 1);
    }
    return cellules;
}

// Tells the format from the first bytes of the file (its byte-order mark skipped), or refuses it
// with what each format's reading found wrong.
Detection detecter(std::string_view t, const std::string& chemin)
{
    // A counts file: its first value is a whole number. A file of nothing but blanks goes there too,
    // which says where it ends.
    std::size_t k = 0;
    // The cast matters where char is signed: a byte of 128 or more would be negative and pass for
    // a blank.
    while (k < t.size() && static_cast<unsigned char>(t[k]) <= 32)
        ++k;
    if (k == t.size() || t[k] == FinDeTexte)
        return {};
    std::size_t f = k;
    while (f < t.size() && static_cast<unsigned char>(t[f]) > 32)
        ++f;
    const std::string_view jeton = t.substr(k, f - k);
    const std::string_view chiffres = jeton.substr(jeton[0] == '+' || jeton[0] == '-' ? 1 : 0);
    // The token runs to the next blank. "12 4 10" gives "12" and is a counts file, while "3,20,2"
    // is a single token with commas in it and goes on to the matrix tests.
    if (!chiffres.empty() && std::all_of(chiffres.begin(), chiffres.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    const auto ligneJeton = 1 + std::count(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(k), '\n');
    const std::size_t debutLigne = t.rfind('\n', k) == std::string_view::npos ? 0 : t.rfind('\n', k) + 1;
    const std::string commeComptes = "line " + texte(ligneJeton) + ", column " + texte(static_cast<std::int64_t>(k - debutLigne + 1)) +
                                     ": " + entreGuillemets(jeton.substr(0, 32)) +
                                     " is not a whole number (the number of loci)";

    // A matrix: the separator that its first line holds most often outside quotes.
    std::size_t virgules = 0, pointsVirgules = 0, tabulations = 0;
    // Separators inside quotes are not counted, so a locus named "a,b" does not tip the choice.
    // Line feeds inside quotes do not end the first line either.
    bool dedans = false;
    for (const char c : t) {
        if (c == '"')
            dedans = !dedans;
        else if (!dedans && c == '\n')
            break;
        else if (!dedans && c == ',')
            ++virgules;
        else if (!dedans && c == ';')
            ++pointsVirgules;
        else if (!dedans && c == '\t')
            ++tabulations;
    }
    std::string commeGenAlEx, commeMatrice;
    if (virgules + pointsVirgules + tabulations == 0) {
        commeGenAlEx = commeMatrice = "line 1 has no comma, semicolon or tab between cells";
    } else {
        // On a tie the tab wins over both others, and the semicolon over the comma. The branch
        // above has removed the case of no separator at all, where tabs would win 0 to 0. With 3
        // semicolons and 2 commas the semicolon is chosen.
        const char separateur = tabulations >= std::max(virgules, pointsVirgules) ? '\t'
                                : pointsVirgules >= virgules                    ? ';'
                                                                                : ',';
        const std::vector<std::string> cellules = cellulesDeLigne(t, separateur);
        // The narrower format is tested first: "3,20,2,12,8" starts with three whole numbers and
        // is a GenAlEx matrix, while "id,pop,L1" falls through to the delimited one, which needs
        // just three cells. Swapped, the second test would take both.
        if (cellules.size() >= 3 && entierNaturel(cellules[0]) && entierNaturel(cellules[1]) && entierNaturel(cellules[2]))
            return {FormatEntree::GenAlEx, separateur};
        if (cellules.size() >= 3)
            return {FormatEntree::MatriceDelimitee, separateur};
        commeGenAlEx = "line 1, column 1: " + entreGuillemets(cellules[0]) + " is not a whole number (the number of loci)";
        commeMatrice = "line 1 has " + texte(static_cast<std::int64_t>(cellules.size())) +
                       " columns, where an identifier, a population and at least one locus are needed";
    }
    throw EDonneesRefusees(chemin, 1,
                           "The file " + TexteAffichable(chemin) +
                               " is in none of the formats Raremark reads. As a counts file: " + commeComptes +
                               ". As a GenAlEx matrix: " + commeGenAlEx + ". As a delimited matrix: " + commeMatrice);
}

// ---- The matrices -------------------------------------------------------------------------------

// The cells of one line (a record: a quoted cell may span lines), read in turn.
struct Curseur {
    const char* p;
    const char* e;
    // p == e alone cannot tell that the line is used up: after the "a" of "a," p is already at the
    // end, yet an empty cell remains. fini is set once the last cell has been given.
    bool fini = false;
};

// Tallies one matrix, in one call of lire(), as that call gives the tally away. Fetching a line
// sets r_, e_ and ligne_, then a Curseur walks its cells. Both point into the window, so a Curseur
// has to be done with before the next line is fetched.
class LecteurMatrice {
public:
    LecteurMatrice(Fenetre& fenetre, const std::string& chemin, Detection detection)
        : fenetre_(fenetre), chemin_(chemin), nom_(TexteAffichable(chemin)), sep_(detection.separateur)
    {
        m_.format = detection.format;
        m_.fichier = chemin;
        // The format was told from the text without its mark, but the window still holds the mark,
        // so the first line starts after it.
        if (fenetre_.fin() >= MarqueOrdreOctets.size() &&
            std::string_view(fenetre_.octets(), MarqueOrdreOctets.size()) == MarqueOrdreOctets)
            pos_ = MarqueOrdreOctets.size();
    }

    DecompteMatrice lire()
    {
        if (m_.format == FormatEntree::GenAlEx)
            lireGenAlEx();
        else
            lireDelimitee();
        // A member is not moved by a plain return, so without std::move the whole tally would be
        // copied.
        return std::move(m_);
    }

private:
    // The next line, [r_, e_) without its line end; false at the end of the file.
    bool suivant()
    {
        // Each turn takes its pointers afresh from pos_, since a reload moves the bytes and resets
        // pos_ to 0. After a successful reload the old pointers are stale, hence the jump back
        // here.
        for (;;) {
            const char* const base = fenetre_.octets();
            const char* const b = base + pos_;
            const char* const fin = base + fenetre_.fin();
            if (b == fin && !fenetre_.recharger(pos_))
                return false;
            if (b == fin)
                continue;
            const char* lf = static_cast<const char*>(std::memchr(b, '\n', static_cast<std::size_t>(fin - b)));
            std::int64_t lignesDedans = 0;
            // The byte-by-byte scan is paid for only when a quote stands before the first line
            // feed. It starts again from the beginning of the line, because that line feed may lie
            // inside a quoted cell. A doubled quote flips the state twice and so leaves it
            // unchanged. A quote that is never closed makes the record run to the end of the
            // input.
            if (std::memchr(b, '"', static_cast<std::size_t>((lf ? lf : fin) - b))) { // line ends in quotes do not count
                bool dedans = false;
                lf = nullptr;
                for (const char* c = b; c < fin; ++c) {
                    if (*c == '"') {
                        dedans = !dedans;
                    } else if (*c == '\n') {
                        if (!dedans) {
                            lf = c;
                            break;
                        }
                        ++lignesDedans;
                    }
                }
            }
            // The record is incomplete and the file may hold more: read on, then scan it again
            // from its start. The result need not be tested, as a read that brings nothing marks
            // the end of the file, and the next turn then takes the last line without its line
            // feed.
            if (!lf && !fenetre_.finFichier()) {
                fenetre_.recharger(pos_);
                continue;
            }
            const char* e = lf ? lf : fin;
            pos_ = static_cast<std::size_t>((lf ? lf + 1 : fin) - base);
            // A line ended by CR LF loses its CR too, otherwise it would stick to the last cell
            // and "1" would not be recognised.
            if (e > b && e[-1] == '\r')
                --e;
            r_ = b;
            e_ = e;
            ligne_ = ligneSuivante_;
            ligneSuivante_ += 1 + lignesDedans;
            return true;
        }
    }

    // The next line that holds something besides separators and blanks.
    bool suivantNonVide()
    {
        // A line such as ",,," is passed over, as spreadsheets leave such rows. The lines of the
        // GenAlEx header are fetched with suivant instead, because there each line has its fixed
        // place.
        while (suivant()) {
            const char* c = r_;
            while (c < e_ && (*c == sep_ || *c == ' ' || *c == '\t'))
                ++c;
            if (c < e_)
                return true;
        }
        return false;
    }

    // Column 0 means the line as a whole and is left out of the text.
    std::string ou(std::int64_t colonne) const
    {
        return "line " + texte(ligne_) + (colonne > 0 ? ", column " + texte(colonne) : "") + " of " + nom_;
    }

    [[noreturn, gnu::cold, gnu::noinline]] void refuser(std::int64_t colonne, const std::string& quoi) const
    {
        std::string ici = ou(colonne);
        // The place opens the message here, so its "line" takes a capital.
        ici[0] = 'L';
        throw EDonneesRefusees(chemin_, ligne_, ici + " (" + nomFormat(m_.format) + "): " + quoi);
    }

    // The next cell of the line: false when the line has no more. Quoted cells are unquoted into
    // tampon_; the view is valid until the next call.
    bool cellule(Curseur& c, std::int64_t colonne, std::string_view& valeur)
    {
        if (c.fini)
            return false;
        const char* p = c.p;
        while (p < c.e && blancDeCellule(*p, sep_))
            ++p;
        if (p < c.e && *p == '"') {
            tampon_.clear();
            ++p;
            for (;;) {
                // If the opening quote is the last byte of the line, the length searched is 0 and
                // nothing is found, which leads to the same refusal as any unclosed cell.
                const char* q = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(c.e - p)));
                if (!q)
                    refuser(colonne, "a quoted cell has no closing quote");
                tampon_.append(p, q);
                // For "a""b" the first pass appends a, finds the doubled quote, adds one quote and
                // goes on after it; the second appends b and closes, which gives a"b.
                if (q + 1 < c.e && q[1] == '"') {
                    tampon_ += '"';
                    p = q + 2;
                    continue;
                }
                p = q + 1;
                break;
            }
            while (p < c.e && blancDeCellule(*p, sep_))
                ++p;
            if (p < c.e && *p != sep_)
                refuser(colonne, "text after the closing quote of a quoted cell");
            valeur = tampon_;
        } else {
            // An unquoted cell runs to the next separator, and a quote in its middle is ordinary
            // text. Trailing blanks are then trimmed, no further back than p, so a cell of blanks
            // becomes empty.
            const char* d = static_cast<const char*>(std::memchr(p, sep_, static_cast<std::size_t>(c.e - p)));
            const char* f = d ? d : c.e;
            const char* g = f;
            while (g > p && blancDeCellule(g[-1], sep_))
                --g;
            valeur = std::string_view(p, static_cast<std::size_t>(g - p));
            p = f;
        }
        // Stopping on a separator means another cell follows, even an empty one at the very end of
        // the line; stopping at the end of the line means this was the last.
        if (p < c.e) {
            c.p = p + 1;
        } else {
            c.p = c.e;
            c.fini = true;
        }
        return true;
    }

    // Counts the whole line again for a message, since the reader stops at the first cell that is
    // missing or in excess.
    std::int64_t nombreDeCellules() const
    {
        std::int64_t n = 1;
        bool dedans = false;
        for (const char* c = r_; c < e_; ++c) {
            if (*c == '"')
                dedans = !dedans;
            else if (*c == sep_ && !dedans)
                ++n;
        }
        return n;
    }

    // Consecutive individuals of one population are answered without a lookup or the string it
    // needs. The size test covers the start, when there is no population yet. Names are compared
    // byte for byte, so "North" and "north" are two populations.
    std::size_t population(std::string_view nom)
    {
        if (dernierePop_ < m_.nomsPop.size() && m_.nomsPop[dernierePop_] == nom)
            return dernierePop_;
        const auto it = indexPop_.find(std::string(nom));
        if (it != indexPop_.end())
            return dernierePop_ = it->second;
        return dernierePop_ = nouvellePopulation(nom);
    }

    // Entry j of each of these vectors and the index stored for the name belong together, so a
    // population must be added nowhere else. Its missing counts stay an empty vector, which stands
    // for zeros, until a score is missing.
    std::size_t nouvellePopulation(std::string_view nom)
    {
        const std::size_t j = m_.nomsPop.size();
        indexPop_.emplace(std::string(nom), j);
        m_.nomsPop.emplace_back(nom);
        m_.individus.push_back(0);
        m_.presents.emplace_back(m_.loci(), 0);
        m_.manquants.emplace_back();
        return j;
    }

    // The L scores of an individual of population j, from column 3 of the line; c is left after them.
    void lireScores(Curseur& c, std::size_t j, std::string_view individu)
    {
        const std::size_t L = m_.loci();
        // This pointer stays valid through the loop because no population is added while scores
        // are read.
        std::int32_t* const presents = m_.presents[j].data();
        const char sep = sep_;
        for (std::size_t k = 0; k < L; ++k) {
            // The usual cell: 0 or 1 and the separator (the last cell of a line goes the general way).
            const char* p = c.p;
            // The separator after the digit proves that another cell follows, so fini can stay
            // false. In "1,0" the 1 is taken here, while the 0 ends the line and goes through
            // cellule, which sets fini.
            if (p + 1 < c.e && p[1] == sep && (p[0] == '0' || p[0] == '1')) {
                presents[k] += p[0] - '0';
                c.p = p + 2;
                continue;
            }
            const auto colonne = static_cast<std::int64_t>(k + 3);
            std::string_view v;
            // The first two cells and k scores have been read by now, hence k + 2 cells.
            if (!cellule(c, colonne, v))
                ligneTropCourte(k + 2);
            // Scores that are quoted or padded with blanks arrive here. A 0 adds nothing: the
            // individual is already counted in individus, so the zeros are what remains after the
            // ones and the missing scores.
            if (v == "1") {
                ++presents[k];
            } else if (v == "0") {
            } else if (codeManquant(v)) {
                manquant(j, k, colonne);
            } else {
                refuser(colonne, "the score " + entreGuillemets(v) + " of individual " + entreGuillemets(individu) +
                                     " at locus " + entreGuillemets(m_.nomsLoci[k]) + " is not 1, 0 or a missing-score code (" +
                                     CodesManquants + ")");
            }
        }
    }

    // The row of missing counts is made at the population's first missing score, so code that
    // reads manquants has to test for an empty row. The count is tested before its increment,
    // which keeps the place of the first missing score in the input.
    void manquant(std::size_t j, std::size_t k, std::int64_t colonne)
    {
        std::vector<std::int32_t>& m = m_.manquants[j];
        if (m.empty())
            m.assign(m_.loci(), 0);
        ++m[k];
        if (m_.nbManquants++ == 0)
            m_.premierManquant = "line " + texte(ligne_) + ", column " + texte(colonne);
    }

    [[noreturn, gnu::cold, gnu::noinline]] void ligneTropCourte(std::size_t cellulesLues) const
    {
        const std::size_t attendu = m_.loci() + 2;
        if (m_.format == FormatEntree::GenAlEx)
            refuser(0, "the line has " + texte(static_cast<std::int64_t>(cellulesLues)) + " columns: expected " +
                           texte(static_cast<std::int64_t>(attendu)) + ", the individual, its population and " +
                           texte(static_cast<std::int64_t>(m_.loci())) + " scores");
        refuser(0, "the line has " + texte(nombreDeCellules()) + " columns where the header (line " + texte(ligneEnTete_) +
                       ") has " + texte(static_cast<std::int64_t>(attendu)));
    }

    // A locus without a name is called by its rank from 1: with k = 0 it is "1".
    std::string nomLocus(std::string_view v, std::size_t k) const
    {
        return v.empty() ? texte(static_cast<std::int64_t>(k + 1)) : std::string(v);
    }

    // The first two cells of an individual's line: its identifier (into individu) and the text of
    // its population, which is returned.
    std::string_view individuEtPopulation(Curseur& l, std::string& individu)
    {
        std::string_view v;
        if (!cellule(l, 1, v))
            ligneTropCourte(0);
        // The identifier is copied because the next call of cellule may overwrite the text the
        // view points to. The population's text returned below is such a view as well, so it must
        // be used before a score is read.
        individu.assign(v);
        if (!cellule(l, 2, v))
            ligneTropCourte(1);
        return v;
    }

    void lireDelimitee()
    {
        if (!suivantNonVide())
            throw EDonneesRefusees(chemin_, 1, "The matrix " + nom_ + " has no header");
        ligneEnTete_ = ligne_;
        Curseur c{r_, e_};
        std::string_view v;
        // The first two cells are headings and are ignored. The number of names taken from the
        // others fixes how many scores each later line must have.
        for (std::int64_t colonne = 1; cellule(c, colonne, v); ++colonne)
            if (colonne >= 3)
                m_.nomsLoci.push_back(nomLocus(v, m_.nomsLoci.size()));
        if (m_.nomsLoci.empty())
            refuser(0, "the header has fewer than 3 columns: an identifier, a population and at least one locus are needed");

        std::string individu;
        while (suivantNonVide()) {
            Curseur l{r_, e_};
            v = individuEtPopulation(l, individu);
            if (v.empty())
                refuser(2, "the population of individual " + entreGuillemets(individu) + " is empty");
            // The population is looked up before the scores are read: this creates its row of
            // counts if it is new, and v does not outlive the next cell.
            const std::size_t j = population(v);
            ++m_.individus[j];
            lireScores(l, j, individu);
            // Cells remain after the last score, be it one empty cell after a trailing separator.
            // With 2 loci, "a,p,1,0," is refused for having 5 columns against 4.
            if (!l.fini)
                refuser(0, "the line has " + texte(nombreDeCellules()) + " columns where the header (line " +
                               texte(ligneEnTete_) + ") has " + texte(static_cast<std::int64_t>(m_.loci() + 2)));
        }
        if (m_.nomsPop.empty())
            throw EDonneesRefusees(chemin_, ligne_, "The matrix " + nom_ + " has a header but no individual");
    }

    // A whole number in a GenAlEx header.
    std::int32_t entier(std::string_view v, std::int64_t colonne, const std::string& quoi)
    {
        if (!entierNaturel(v))
            refuser(colonne, entreGuillemets(v) + " is not a whole number (" + quoi + ")");
        return valeurEntiere(v);
    }

    void lireGenAlEx()
    {
        // Line 1: L, N, P, then the population sizes.
        if (!suivant())
            throw EDonneesRefusees(chemin_, 1, "The GenAlEx matrix " + nom_ + " is empty");
        Curseur c{r_, e_};
        std::string_view v;
        std::vector<std::string> cellules;
        // Each cell is copied, as the view v is lost at the next call.
        while (cellule(c, static_cast<std::int64_t>(cellules.size() + 1), v))
            cellules.emplace_back(v);
        if (cellules.size() < 3)
            refuser(0, "the line has fewer than 3 columns: expected the numbers of loci, individuals and populations");
        const std::int32_t L = entier(cellules[0], 1, "the number of loci");
        const std::int32_t N = entier(cellules[1], 2, "the number of individuals");
        const std::int32_t P = entier(cellules[2], 3, "the number of populations");
        // A minus sign has already been refused by entier, so 0 is the one value left to exclude
        // here and for P.
        if (L < 1)
            refuser(1, "the number of loci is 0");
        if (P < 1)
            refuser(3, "the number of populations is 0");
        // With P = 2 the sizes stand in columns 4 and 5, so 5 cells are needed. Cells after them
        // are ignored.
        if (cellules.size() < 3 + static_cast<std::size_t>(P))
            refuser(0, "the line declares " + texte(P) + " populations but gives " +
                           texte(static_cast<std::int64_t>(cellules.size() - 3)) + " population sizes (columns 4 to " +
                           texte(3 + std::int64_t{P}) + ")");
        std::vector<std::int32_t> tailles;
        // 64 bits are needed: three sizes of 999999999 already add up to more than a 32-bit
        // integer holds.
        std::int64_t somme = 0;
        for (std::int32_t j = 0; j < P; ++j) {
            const std::int64_t colonne = 4 + j;
            tailles.push_back(entier(cellules[static_cast<std::size_t>(colonne - 1)], colonne,
                                     "the size of population " + texte(j + 1)));
            if (tailles.back() == 0)
                refuser(colonne, "population " + texte(j + 1) + " is empty (its size is 0)");
            somme += tailles.back();
        }
        if (somme != N)
            refuser(2, "the number of individuals " + texte(N) + " is not the sum of the population sizes, " + texte(somme));

        // Line 2: a title, then the population names above their sizes.
        if (!suivant())
            refuser(0, "the file ends before line 2 (the population names)");
        cellules.clear();
        c = Curseur{r_, e_};
        while (cellule(c, static_cast<std::int64_t>(cellules.size() + 1), v))
            cellules.emplace_back(v);
        for (std::int32_t j = 0; j < P; ++j) {
            const auto colonne = static_cast<std::size_t>(4 + j);
            // The length is tested first, so a line that is too short is reported as an empty name
            // rather than read past its end.
            if (colonne > cellules.size() || cellules[colonne - 1].empty())
                refuser(static_cast<std::int64_t>(colonne), "the name of population " + texte(j + 1) + " is empty");
            // Two populations of one name would share one entry of the index, and the individuals
            // of both would be counted in the first.
            if (indexPop_.count(cellules[colonne - 1]))
                refuser(static_cast<std::int64_t>(colonne),
                        "two populations are named " + entreGuillemets(cellules[colonne - 1]));
            nouvellePopulation(cellules[colonne - 1]);
        }

        // Line 3: two headings, then the locus names.
        if (!suivant())
            refuser(0, "the file ends before line 3 (the locus names)");
        c = Curseur{r_, e_};
        std::int64_t colonne = 1;
        // Reading stops after L names, and further cells are ignored. When the line is short,
        // colonne stays at the first missing cell: with L = 3 and 4 cells it ends at 5, not above
        // 2 + 3, and the message reports 4 columns.
        for (; colonne <= 2 + std::int64_t{L} && cellule(c, colonne, v); ++colonne)
            if (colonne >= 3)
                m_.nomsLoci.push_back(nomLocus(v, m_.nomsLoci.size()));
        if (colonne <= 2 + std::int64_t{L})
            refuser(0, "the line has " + texte(colonne - 1) + " columns: expected 2 headings and the names of the " +
                           texte(L) + " loci declared in line 1");
        for (auto& p : m_.presents)
            p.assign(m_.loci(), 0);

        // One line per individual.
        std::int64_t lus = 0;
        std::string individu;
        while (suivantNonVide()) {
            // The test comes before the line is parsed, so a line in excess is refused as such and
            // not for what its cells hold.
            if (++lus > N)
                refuser(0, "an individual beyond the " + texte(N) + " declared in line 1");
            Curseur l{r_, e_};
            v = individuEtPopulation(l, individu);
            // Unlike in a delimited matrix, a name not met before is refused here rather than
            // added, hence the direct lookup instead of population().
            const auto it = indexPop_.find(std::string(v));
            if (it == indexPop_.end())
                refuser(2, "the population " + entreGuillemets(v) + " of individual " + entreGuillemets(individu) +
                               " is not among those named in line 2");
            ++m_.individus[it->second];
            lireScores(l, it->second, individu);
            // Cells beyond the last locus: only the empty ones that spreadsheets pad lines with.
            for (std::int64_t k = 3 + std::int64_t{L}; cellule(l, k, v); ++k)
                if (!v.empty())
                    refuser(k, entreGuillemets(v) + " lies beyond the " + texte(L) + " loci declared in line 1");
        }
        if (lus < N)
            throw EDonneesRefusees(chemin_, ligne_,
                                   "The GenAlEx matrix " + nom_ + " ends at line " + texte(ligne_) + " after " + texte(lus) +
                                       " individuals, where line 1 declares " + texte(N));
        // The right total does not prove the right split: sizes of 10 and 10 with 11 and 9
        // individuals also give 20.
        for (std::int32_t j = 0; j < P; ++j)
            if (m_.individus[static_cast<std::size_t>(j)] != tailles[static_cast<std::size_t>(j)])
                throw EDonneesRefusees(chemin_, 1,
                                       "Population " + entreGuillemets(m_.nomsPop[static_cast<std::size_t>(j)]) + " of " +
                                           nom_ + " has " + texte(m_.individus[static_cast<std::size_t>(j)]) +
                                           " individuals, where line 1 declares " + texte(tailles[static_cast<std::size_t>(j)]) +
                                           " (column " + texte(4 + j) + ")");
    }

    Fenetre& fenetre_;
    const std::string chemin_;
    const std::string nom_;
    const char sep_;
    DecompteMatrice m_;
    std::size_t pos_ = 0;           // the next byte of the window to read
    const char* r_ = nullptr;       // the current line, in the window
    const char* e_ = nullptr;
    std::int64_t ligne_ = 1;        // its number in the file
    std::int64_t ligneSuivante_ = 1;
    std::int64_t ligneEnTete_ = 1;
    std::string tampon_;            // the last quoted cell, unquoted
    std::unordered_map<std::string, std::size_t> indexPop_;
    std::size_t dernierePop_ = 0;
};

// The first bytes of a file: up to its first line end, at most Sonde.
std::string sonder(FichierLecture& fichier)
{
    std::string debut(Sonde, '\0');
    std::size_t lu = 0;
    // One read may return less than was asked for, so reading goes on until a line feed, the end
    // of the file or a full buffer. Bytes that came after the line feed are kept: they are gone
    // from the file and the reader needs them.
    while (lu < Sonde) {
        const std::size_t n = fichier.lire(debut.data() + lu, Sonde - lu);
        if (n == 0)
            break;
        const bool ligneEntiere = std::memchr(debut.data() + lu, '\n', n) != nullptr;
        lu += n;
        if (ligneEntiere)
            break;
    }
    debut.resize(lu);
    return debut;
}

// A text shorter than the mark gives a shorter piece to compare, which differs from it, so the
// text comes back whole.
std::string_view sansMarque(std::string_view t)
{
    return t.substr(0, MarqueOrdreOctets.size()) == MarqueOrdreOctets ? t.substr(MarqueOrdreOctets.size()) : t;
}

void verifierTailleDeComptes(const DonneesAnalyse& lu, const OptionsLecture& options, const std::string& chemin)
{
    // 0 means that no size was asked for. Asking for the size the file already sets is accepted.
    if (options.taille != 0 && options.taille != lu.Rarefaction)
        throw EDonneesRefusees(chemin, 1,
                               "The counts file " + TexteAffichable(chemin) + " sets its own rarefaction size, " +
                                   texte(lu.Rarefaction) + ": a size (" + texte(options.taille) +
                                   ") can be chosen only for a 0/1 matrix");
}

// Gives a failed allocation in any step of f an error that names the file. Other exceptions pass
// through unchanged.
template <typename F>
auto sansManquerDeMemoire(const std::string& chemin, F&& f)
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        throw EMemoire("Not enough memory to read the data file " + TexteAffichable(chemin));
    }
}

} // namespace

// The 0 for no population avoids reading through the end iterator that min_element returns on an
// empty range.
std::int32_t DecompteMatrice::plusPetitePopulation() const
{
    return individus.empty() ? 0 : *std::min_element(individus.begin(), individus.end());
}

// Makes the data set for size n from a tally it leaves unchanged, so one tally can serve several
// sizes. A size of 0 stands for the smallest population, the largest size that every population
// can reach.
void DonneesDeMatrice(const DecompteMatrice& m, std::int32_t n, DonneesAnalyse& lu)
{
    const std::size_t L = m.loci();
    const std::size_t P = m.populations();
    const std::string nom = TexteAffichable(m.fichier);
    const std::int32_t plusPetite = m.plusPetitePopulation();
    if (n == 0)
        n = plusPetite;
    if (n < 1)
        throw EDonneesRefusees(m.fichier, 0, "The rarefaction size " + texte(n) + " must be at least 1");
    if (n > plusPetite) {
        const auto j = static_cast<std::size_t>(std::min_element(m.individus.begin(), m.individus.end()) - m.individus.begin());
        throw EDonneesRefusees(m.fichier, 0,
                               "The rarefaction size " + texte(n) + " is larger than population " +
                                   entreGuillemets(m.nomsPop[j]) + " (population " + texte(static_cast<std::int64_t>(j + 1)) +
                                   " of " + nom + "), which has " + texte(plusPetite) + " individuals: choose a size from 1 to " +
                                   texte(plusPetite));
    }
    if (L > static_cast<std::size_t>(INT32_MAX) || P > static_cast<std::size_t>(INT32_MAX))
        throw EIntervalle("The matrix " + nom + " has more loci or populations than Raremark can hold");

    // The loci kept: every population has at least n individuals scored there. For those left out,
    // the most individuals scored in every population (to say what size would keep one).
    std::vector<std::uint8_t> garde(L, 1);
    std::int32_t meilleur = 0;
    for (std::size_t i = 0; i < L; ++i) {
        std::int32_t moins = INT32_MAX;
        // The individuals scored at a locus are the population's size less its missing scores
        // there. Populations of 10 and 8 with 1 and 3 missing have 9 and 5, so moins is 5: the
        // locus is kept for n = 5, left out for n = 6.
        for (std::size_t j = 0; j < P; ++j)
            moins = std::min(moins, m.individus[j] - (m.manquants[j].empty() ? 0 : m.manquants[j][i]));
        garde[i] = moins >= n;
        meilleur = std::max(meilleur, moins);
    }
    const auto gardes = static_cast<std::size_t>(std::count(garde.begin(), garde.end(), 1));
    if (gardes == 0)
        throw EDonneesRefusees(m.fichier, 0,
                               "No locus of " + nom + " can be rarefied to " + texte(n) + ": at each one some population has fewer than " +
                                   texte(n) + " individuals scored. Choose a size from 1 to " + texte(meilleur));

    lu.NbLoci = static_cast<std::int32_t>(gardes);
    lu.NbPop = static_cast<std::int32_t>(P);
    lu.Rarefaction = n;
    // Entry 0 of the arrays is a filler: populations and loci are numbered from 1, as in the
    // counts reader, hence the sizes of P + 1 and gardes + 1.
    lu.EffPop.assign(P + 1, 0.0);
    lu.NomsPop.assign(1, std::string());
    for (std::size_t j = 0; j < P; ++j) {
        // This is the full size, individuals with missing scores included. What is missing at a
        // given locus is stored with its count further down.
        lu.EffPop[j + 1] = m.individus[j];
        lu.NomsPop.push_back(m.nomsPop[j]);
    }
    lu.Effectifs.redimensionner(gardes + 1, P + 1);
    lu.NomsLoci.assign(1, std::string());
    lu.NumerosLoci.assign(1, 0);
    lu.NomsLoci.reserve(gardes + 1);
    lu.NumerosLoci.reserve(gardes + 1);
    std::vector<std::int32_t> ligne(P + 1, 0);
    std::string laisses;
    std::size_t i = 0;
    for (std::size_t k = 0; k < L; ++k) {
        if (!garde[k]) {
            laisses += (laisses.empty() ? "" : ", ") + ("Mrk " + texte(static_cast<std::int64_t>(k + 1))) + " (" +
                       TexteAffichable(m.nomsLoci[k]) + ")";
            continue;
        }
        // i numbers the loci kept and k those of the matrix. If the second of three is left out,
        // the third becomes locus 2 here but keeps the number 3 in NumerosLoci, in line with the
        // "Mrk 2" of the notice.
        ++i;
        lu.NomsLoci.push_back(m.nomsLoci[k]);
        lu.NumerosLoci.push_back(static_cast<std::int32_t>(k + 1));
        bool manque = false;
        for (std::size_t j = 0; j < P; ++j) {
            ligne[j + 1] = m.presents[j][k];
            manque = manque || (!m.manquants[j].empty() && m.manquants[j][k] != 0);
        }
        // A locus with no missing score is stored as a whole line. Otherwise each count goes in
        // with its number of missing scores, 0 for the populations that have none.
        if (!manque) {
            lu.Effectifs.affecterLigne(i, ligne.data());
            continue;
        }
        for (std::size_t j = 0; j < P; ++j)
            lu.Effectifs.affecter(i, j + 1, ligne[j + 1], m.manquants[j].empty() ? 0 : m.manquants[j][k]);
    }
    lu.NoticesLecture.clear();
    if (gardes < L)
        lu.NoticesLecture.push_back("Left out " + texte(static_cast<std::int64_t>(L - gardes)) + " of " +
                                    texte(static_cast<std::int64_t>(L)) + " loci, where some population has fewer than " +
                                    texte(n) + " individuals scored: " + laisses);
    lu.NbManquants = m.nbManquants;
    lu.PremierManquant = m.premierManquant;
}

FormatEntree LectureEntreeTexte(DonneesAnalyse& donnees, std::string_view texte, const std::string& nom,
                                const OptionsLecture& options)
{
    return sansManquerDeMemoire(nom, [&] {
        const Detection d = detecter(sansMarque(texte), nom);
        // Filled apart from donnees, which is replaced only once the reading and the checks have
        // succeeded.
        DonneesAnalyse lu;
        if (d.format == FormatEntree::Comptes) {
            LectureDonneesTexte(lu, texte, nom);
            verifierTailleDeComptes(lu, options, nom);
        } else {
            Fenetre fenetre(texte);
            DonneesDeMatrice(LecteurMatrice(fenetre, nom, d).lire(), options.taille, lu);
        }
        donnees.remplacerEntree(lu);
        return d.format;
    });
}

FormatEntree LectureEntree(DonneesAnalyse& donnees, const std::string& chemin, const OptionsLecture& options)
{
    FichierLecture fichier(chemin);
    return sansManquerDeMemoire(chemin, [&] {
        const std::string debut = sonder(fichier);
        const Detection d = detecter(sansMarque(debut), chemin);
        DonneesAnalyse lu;
        if (d.format == FormatEntree::Comptes) {
            // The probed bytes go along with the file, as they have already been taken from it.
            LectureDonneesSuite(lu, fichier, debut, chemin);
            verifierTailleDeComptes(lu, options, chemin);
        } else {
            // The window keeps a pointer to the file and the reader a reference to the window, so
            // both have to live until lire() returns.
            Fenetre fenetre(fichier, debut);
            DonneesDeMatrice(LecteurMatrice(fenetre, chemin, d).lire(), options.taille, lu);
        }
        donnees.remplacerEntree(lu);
        return d.format;
    });
}

// Gives the tally alone, with no size chosen and no locus dropped. A counts file has no
// individuals to tally and gives an empty result, not an error.
std::optional<DecompteMatrice> LectureDecompteTexte(std::string_view texte, const std::string& nom)
{
    // The return type is spelled out because the two returns, nullopt and a tally, have different
    // types and none could be deduced.
    return sansManquerDeMemoire(nom, [&]() -> std::optional<DecompteMatrice> {
        const Detection d = detecter(sansMarque(texte), nom);
        if (d.format == FormatEntree::Comptes)
            return std::nullopt;
        Fenetre fenetre(texte);
        return LecteurMatrice(fenetre, nom, d).lire();
    });
}

std::optional<DecompteMatrice> LectureDecompte(const std::string& chemin)
{
    FichierLecture fichier(chemin);
    return sansManquerDeMemoire(chemin, [&]() -> std::optional<DecompteMatrice> {
        const std::string debut = sonder(fichier);
        const Detection d = detecter(sansMarque(debut), chemin);
        // The file is left after its probe: a counts file is not read any further here, so errors
        // deeper in it go unreported.
        if (d.format == FormatEntree::Comptes)
            return std::nullopt;
        Fenetre fenetre(fichier, debut);
        return LecteurMatrice(fenetre, chemin, d).lire();
    });
}
