#include "Enregistrements.h"

#include "Erreurs.h"

#include <cstring>

namespace {

constexpr std::string_view MarqueOrdreOctets = "\xEF\xBB\xBF";

bool blancDeCellule(char c, char separateur) { return c == ' ' || (c == '\t' && separateur != '\t'); }

// Whether the quote at q, inside a quoted cell, is R's \" (a quote within the cell) and not the
// cell's closing quote: a backslash before it, and after it something else than blanks up to the
// separator or the end of the record [.., fin). A path ending in a backslash, "C:\", still closes.
bool guillemetEchappe(const char* q, const char* debut, const char* fin, char separateur, char finLigne)
{
    if (q == debut || q[-1] != '\\')
        return false;
    const char* r = q + 1;
    while (r < fin && blancDeCellule(*r, separateur))
        ++r;
    return r < fin && *r != separateur && *r != finLigne && *r != '\r';
}

// The length of the Unicode space (in UTF-8) that starts at p, 0 for none: no-break space, Ogham
// space mark, the spaces U+2000 to U+200B, narrow no-break, medium mathematical and ideographic
// spaces, and a zero-width no-break space (a byte-order mark within the text).
std::size_t espaceUnicodeDebut(std::string_view v)
{
    const auto o = [&](std::size_t k) { return k < v.size() ? static_cast<unsigned char>(v[k]) : 0u; };
    if (o(0) == 0xC2 && o(1) == 0xA0)
        return 2;
    if ((o(0) == 0xE1 && o(1) == 0x9A && o(2) == 0x80) || (o(0) == 0xE2 && o(1) == 0x80 && (o(2) <= 0x8B || o(2) == 0xAF)) ||
        (o(0) == 0xE2 && o(1) == 0x81 && o(2) == 0x9F) || (o(0) == 0xE3 && o(1) == 0x80 && o(2) == 0x80) ||
        (o(0) == 0xEF && o(1) == 0xBB && o(2) == 0xBF))
        return o(2) >= 0x80 ? 3 : 0;
    return 0;
}

// The same for a Unicode space that ends v.
std::size_t espaceUnicodeFin(std::string_view v)
{
    for (const std::size_t n : {std::size_t{2}, std::size_t{3}})
        if (v.size() >= n && espaceUnicodeDebut(v.substr(v.size() - n)) == n)
            return n;
    return 0;
}

} // namespace

std::string Lieu::texte() const
{
    return "line " + std::to_string(ligne) + (colonne > 0 ? ", column " + std::to_string(colonne) : "");
}

bool CodeManquant(std::string_view v)
{
    if (v.size() == 2 && (v[0] == 'N' || v[0] == 'n') && (v[1] == 'A' || v[1] == 'a'))
        return true;
    return v.empty() || v == "?" || v == "-" || v == "-9" || v == "-1";
}

namespace {

// v without the Unicode spaces around it, and without the ASCII blanks too when ascii.
std::string_view rogner(std::string_view v, bool ascii)
{
    const auto blanc = [&](char c) { return ascii && (c == ' ' || c == '\t'); };
    for (;;) {
        if (!v.empty() && blanc(v.front()))
            v.remove_prefix(1);
        else if (const std::size_t n = espaceUnicodeDebut(v))
            v.remove_prefix(n);
        else
            break;
    }
    for (;;) {
        if (!v.empty() && blanc(v.back()))
            v.remove_suffix(1);
        else if (const std::size_t n = espaceUnicodeFin(v))
            v.remove_suffix(n);
        else
            break;
    }
    return v;
}

} // namespace

std::string_view SansEspacesUnicode(std::string_view v)
{
    return rogner(v, false);
}

std::string EntreGuillemets(std::string_view v)
{
    std::string t(1, '"');
    t += TexteAffichable(v);
    t += '"';
    return t;
}

LecteurEnregistrements::LecteurEnregistrements(SourceOctets& source, char separateur, char finLigne, const char* format,
                                               bool guillemets)
    : source_(source), nom_(TexteAffichable(source.nom())), sep_(separateur), finLigne_(finLigne), format_(format),
      guillemets_(guillemets)
{
    source_.sentinelle(finLigne_);
    source_.remplir(MarqueOrdreOctets.size());
    if (source_.taille() >= MarqueOrdreOctets.size() &&
        std::string_view(source_.debut(), MarqueOrdreOctets.size()) == MarqueOrdreOctets)
        pos_ = MarqueOrdreOctets.size();
}

bool LecteurEnregistrements::suivant()
{
    // The scan of the record starting at pos_: how far it went, whether it stands inside quotes
    // there, and the line ends it met inside quotes. Kept across the reads of the window.
    std::size_t vu = 0;
    bool dedans = false;
    std::int64_t lignesDedans = 0;
    for (;;) {
        const char* const b = source_.debut() + pos_;
        const char* const fin = source_.fin();
        if (b == fin) {
            if (source_.finie()) {
                // Past the last record: a byte 26 that ended the input stands at the start of the
                // next line, or on the last record's own line when it cut it.
                if (source_.finParMarque())
                    source_.noterLigneDeLaMarque(source_.marqueEnDebutDeLigne() ? ligneSuivante_ : ligneSuivante_ - 1);
                return false;
            }
            source_.recharger(pos_);
            pos_ = 0;
            continue;
        }
        const char* c = b + vu;
        const char* lf = nullptr;
        if (!dedans) {
            lf = static_cast<const char*>(std::memchr(c, finLigne_, static_cast<std::size_t>(fin - c)));
            const char* const jusqua = lf ? lf : fin;
            if (guillemets_ && std::memchr(c, '"', static_cast<std::size_t>(jusqua - c)))
                lf = nullptr; // quotes before the line end: scanned byte by byte below
            else
                c = jusqua;
        }
        if (!lf) {
            for (; c < fin; ++c) {
                if (*c == '"' && guillemets_) {
                    if (dedans && c > b && c[-1] == '\\') {
                        // R's \": told by what follows, which must be in the window.
                        const char* r = c + 1;
                        while (r < fin && blancDeCellule(*r, sep_))
                            ++r;
                        if (r == fin && !source_.finie())
                            break;
                        if (guillemetEchappe(c, b, fin, sep_, finLigne_))
                            continue;
                    }
                    dedans = !dedans;
                } else if (*c == finLigne_) {
                    if (!dedans) {
                        lf = c;
                        break;
                    }
                    ++lignesDedans;
                }
            }
        }
        if (!lf && !source_.finie()) {
            vu = static_cast<std::size_t>(c - b);
            source_.recharger(pos_);
            pos_ = 0;
            continue;
        }
        const char* e = lf ? lf : fin;
        pos_ = static_cast<std::size_t>((lf ? lf + 1 : fin) - source_.debut());
        if (finLigne_ == '\n' && e > b && e[-1] == '\r')
            --e;
        r_ = b;
        e_ = e;
        ligne_ = ligneSuivante_;
        ligneSuivante_ += 1 + lignesDedans;
        return true;
    }
}

bool LecteurEnregistrements::suivantNonVide()
{
    while (suivant()) {
        const char* c = r_;
        while (c < e_ && (*c == sep_ || *c == ' ' || *c == '\t'))
            ++c;
        if (c < e_)
            return true;
    }
    return false;
}

std::string LecteurEnregistrements::ou(std::int64_t colonne) const
{
    return Lieu{ligne_, colonne}.texte() + " of " + nom_;
}

void LecteurEnregistrements::refuser(std::int64_t colonne, const std::string& quoi) const
{
    std::string ici = ou(colonne);
    ici[0] = 'L';
    std::string fin;
    // Whether the input ends with this record, at a byte 26: a pipe may not have brought its next
    // bytes yet, so they are read to know, as a file read whole would know already. The window may
    // move; nothing of it is read after this.
    if (pos_ >= source_.taille())
        source_.remplir(source_.taille() + 1);
    if (source_.finParMarque() && source_.finie() && pos_ >= source_.taille())
        fin = " (the file ends there, at a byte 26: the end-of-file mark)";
    throw EDonneesRefusees(source_.nom(), ligne_, ici + " (" + format_ + "): " + quoi + fin, colonne);
}

bool LecteurEnregistrements::cellule(Curseur& c, std::int64_t colonne, std::string_view& valeur)
{
    if (c.fini)
        return false;
    const char* p = c.p;
    while (p < c.e && blancDeCellule(*p, sep_))
        ++p;
    if (guillemets_ && p < c.e && *p == '"') {
        tampon_.clear();
        ++p;
        const char* const contenu = p;
        for (;;) {
            const char* q = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(c.e - p)));
            if (!q)
                refuser(colonne, "a quoted cell has no closing quote");
            if (q > contenu && guillemetEchappe(q, contenu, c.e, sep_, finLigne_)) {
                tampon_.append(p, q - 1);
                tampon_ += '"';
                p = q + 1;
                continue;
            }
            tampon_.append(p, q);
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
        const char* d = static_cast<const char*>(std::memchr(p, sep_, static_cast<std::size_t>(c.e - p)));
        const char* f = d ? d : c.e;
        const char* g = f;
        while (g > p && blancDeCellule(g[-1], sep_))
            --g;
        valeur = rogner(std::string_view(p, static_cast<std::size_t>(g - p)), true);
        p = f;
    }
    if (p < c.e) {
        c.p = p + 1;
    } else {
        c.p = c.e;
        c.fini = true;
    }
    return true;
}

std::int64_t LecteurEnregistrements::nombreDeCellules() const
{
    std::int64_t n = 1;
    bool dedans = false;
    for (const char* c = r_; c < e_; ++c) {
        if (*c == '"' && guillemets_ && !(dedans && guillemetEchappe(c, r_, e_, sep_, finLigne_)))
            dedans = !dedans;
        else if (*c == sep_ && !dedans)
            ++n;
    }
    return n;
}
