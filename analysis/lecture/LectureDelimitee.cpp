// The delimited matrix (and R's tables, whose label columns LectureTableR.cpp tells): a header
// (the label headings, then one name per locus), then one line per individual with as many cells:
// its labels and its scores. Individuals of a population need not follow each other.
//
// Its layout is told by the whole file, never by one line: which columns are labels (by what
// every line holds there), whether a header one cell short is R's (row names without a heading)
// or lines that all end with a separator. The reading starts from what the first individual's
// line shows and checks it on every line; when a later line tells otherwise, a file is gone over
// once for what its first columns hold and read again with the layout that the whole of it tells,
// and a pipe, which cannot be read again, is refused, saying why. A file whose first line shows
// its layout (the usual case) is read once, and nothing is held twice.

#include "Formats.h"

#include "Erreurs.h"

#include <algorithm>

namespace {

// The layout shown by the first line does not hold for the whole file, which is then gone over and
// read again (thrown only for an input that can be).
struct AReLire {};

// What the lines hold in their first columns (the label columns are among them), and at their end.
struct Apercu {
    std::vector<ContenuColonne> colonnes = std::vector<ContenuColonne>(EtiquettesMax + 1);
    bool finVide = true; // every line ends with an empty cell
};

// How the lines stand against the header.
enum class Forme {
    Alignee,         // as many cells as the header
    NomsDeLignesR,   // one more, R's row names: write.table writes no heading above them
    SeparateurFinal, // one more, empty on every line (and an empty last heading dropped): a
                     // separator ends every line, as some spreadsheets write
};

// The last cell of the current record, as its bytes after the last separator show it (for the
// end of lines only: a quoted cell holding the separator is never empty).
std::string_view derniereCellule(const LecteurEnregistrements& l)
{
    std::string_view r(l.debut(), static_cast<std::size_t>(l.fin() - l.debut()));
    const std::size_t s = r.rfind(l.separateur());
    r = SansEspacesUnicode(s == std::string_view::npos ? r : r.substr(s + 1));
    while (!r.empty() && (r.front() == ' ' || r.front() == '\t'))
        r.remove_prefix(1);
    while (!r.empty() && (r.back() == ' ' || r.back() == '\t'))
        r.remove_suffix(1);
    return r;
}

// Notes the current record's first columns and its end in a.
void noterLigne(LecteurEnregistrements& l, Apercu& a)
{
    Curseur c = l.curseur();
    std::string_view v;
    for (std::size_t k = 0; k < a.colonnes.size() && l.cellule(c, static_cast<std::int64_t>(k + 1), v); ++k)
        a.colonnes[k].noter(v, l.ligne());
    a.finVide = a.finVide && derniereCellule(l).empty();
}

// What the whole input holds in its first columns, from its start.
Apercu ApercuDuFichier(SourceOctets& source, const Detection& d)
{
    LecteurEnregistrements l(source, d.separateur, d.finLigne, NomFormat(d.format));
    Apercu a;
    if (l.suivantNonVide())
        while (l.suivantNonVide())
            noterLigne(l, a);
    return a;
}

// The usual cells of a matrix, 0 or 1 and the separator, tallied into presents[k ..] from k on;
// returns the k of the first other cell (or L), c left at it. A small function of its own, so that
// its loop keeps everything in registers: written within the reader's loop, which spills them, the
// reading of 2,000 x 10^5 took 0.50 s of processor time against 0.35 s (bench/RESULTS.md).
[[gnu::noinline]] std::size_t CellulesUsuelles(Curseur& c, char sep, std::int32_t* presents, std::size_t k, std::size_t L)
{
    const char* p = c.p;
    const char* const fin = c.e;
    for (; k < L && p + 1 < fin && p[1] == sep && (p[0] == '0' || p[0] == '1'); ++k, p += 2)
        presents[k] += p[0] - '0';
    c.p = p;
    return k;
}

// The length, its separator included, of the cell at p when it is a missing-score code written
// plainly (NA in any case, ?, -, -9, -1 or nothing) and followed by the separator; 0 for any other
// cell, which the record reader then reads (quotes, spaces, the last cell of a line). The separator
// is never a space, so an empty cell is one the separator ends at once.
std::size_t ManquantUsuel(const char* p, const char* fin, char sep)
{
    if (p < fin && p[0] == sep)
        return 1;
    if (p + 1 < fin && p[1] == sep)
        return p[0] == '?' || p[0] == '-' ? 2 : 0;
    if (p + 2 < fin && p[2] == sep &&
        (((p[0] | 0x20) == 'n' && (p[1] | 0x20) == 'a') || (p[0] == '-' && (p[1] == '9' || p[1] == '1'))))
        return 3;
    return 0;
}

class LecteurDelimite {
public:
    // tout: what the whole input holds, when it was gone over; none to start from the first line.
    LecteurDelimite(SourceOctets& source, const Detection& d, const TablePopulations* table, const Apercu* tout)
        : source_(source), l_(source, d.separateur, d.finLigne, NomFormat(d.format)), table_(table), tout_(tout),
          decompte_(d.format, source.nom())
    {
    }

    DecompteMatrice lire()
    {
        if (!l_.suivantNonVide())
            throw EDonneesRefusees(l_.chemin(), 1, "The matrix " + l_.nom() + " has no header");
        ligneEnTete_ = l_.ligne();
        const bool enTeteCitee = l_.debut() < l_.fin() && *l_.debut() == '"';
        Curseur c = l_.curseur();
        std::string_view v;
        while (l_.cellule(c, static_cast<std::int64_t>(entete_.size() + 1), v))
            entete_.emplace_back(SansEspacesUnicode(v));
        if (!l_.suivantNonVide())
            throw EDonneesRefusees(l_.chemin(), l_.ligne(), "The matrix " + l_.nom() + " has a header but no individual");
        if (tout_)
            apercu_ = *tout_;
        else
            noterLigne(l_, apercu_);
        // A line one cell longer than the header: a separator at the end of every line (told by
        // every line's last cell), or R's row names without a heading: R quotes its headings,
        // unless told not to, and then names no identifier column, its row names being the
        // identifiers. A header whose last heading is empty, above lines that all end with an
        // empty cell, ends with a separator too.
        if (static_cast<std::size_t>(l_.nombreDeCellules()) == entete_.size() + 1) {
            if (apercu_.finVide)
                forme_ = Forme::SeparateurFinal;
            else if (enTeteCitee || std::none_of(entete_.begin(), entete_.end(), TitreIdentifiant))
                forme_ = Forme::NomsDeLignesR;
        }
        else if (entete_.size() > 1 && entete_.back().empty() && apercu_.finVide &&
                 static_cast<std::size_t>(l_.nombreDeCellules()) == entete_.size())
            forme_ = Forme::SeparateurFinal;
        if (forme_ == Forme::NomsDeLignesR)
            entete_.insert(entete_.begin(), std::string());
        if (forme_ == Forme::SeparateurFinal && static_cast<std::size_t>(l_.nombreDeCellules()) == entete_.size())
            entete_.pop_back();
        decider();
        for (std::size_t k = e_.nombre; k < entete_.size(); ++k)
            decompte_.ajouterLocus(entete_[k], {ligneEnTete_, static_cast<std::int64_t>(k + 1)});
        if (decompte_.m().loci() == 0)
            refuserEnTete("the header has " + std::to_string(entete_.size()) + " columns: " +
                          (e_.nombre == 2 ? std::string("an identifier, a population and at least one locus are needed")
                                          : "the " + std::to_string(e_.nombre) + " label columns and at least one locus are needed"));

        do
            individu();
        while (l_.suivantNonVide());
        if (table_)
            NoticeTable(*table_, utilisees_, decompte_.m());
        decompte_.dimensionner();
        decompte_.disposition(TexteEtiquettes(entete_, e_, table_ != nullptr) +
                              (forme_ == Forme::SeparateurFinal ? ", a separator ending every line" : ""));
        return decompte_.terminer();
    }

private:
    [[noreturn]] void refuserEnTete(const std::string& quoi) const
    {
        throw EDonneesRefusees(l_.chemin(), ligneEnTete_,
                               "Line " + std::to_string(ligneEnTete_) + " of " + l_.nom() + " (" + l_.format() + "): " + quoi);
    }

    // The label columns, from what the lines read so far hold; refused without a population
    // column (and no table). Read from the first line only, a refusal may not hold for the whole
    // file: a file is then gone over, and a pipe is gone through to say which holds.
    void decider()
    {
        const auto etiquettes = [&](const Apercu& a) {
            Etiquettes e = ColonnesEtiquettes(entete_, a.colonnes, l_);
            if (!e.population && !table_)
                RefuserSansPopulation(entete_, e, l_);
            return e;
        };
        if (tout_) {
            e_ = etiquettes(apercu_);
            return;
        }
        try {
            e_ = etiquettes(apercu_);
        } catch (const EDonneesRefusees&) {
            if (source_.peutRecommencer())
                throw AReLire{};
            const Apercu premiere = apercu_;
            while (l_.suivantNonVide())
                noterLigne(l_, apercu_);
            etiquettes(apercu_);
            refuserTube(premiere);
        }
    }

    // The whole file reads other label columns than its first line: a pipe is refused.
    [[noreturn]] void refuserTube(const Apercu& premiere) const
    {
        for (std::size_t k = 0; k < premiere.colonnes.size(); ++k) {
            const ContenuColonne& a = premiere.colonnes[k];
            const ContenuColonne& b = apercu_.colonnes[k];
            if (a.locus() && !b.locus())
                releve(k + 1, b.valeurAutre, b.ligneAutre);
        }
        throw EDonneesRefusees(l_.chemin(), l_.ligne(),
                               "The label columns of " + l_.nom() + " are not those that its first individual's line shows: "
                               "the matrix must be read again from its start, which a pipe cannot be. Give the file itself, or "
                               "head the population column pop");
    }

    // Column colonne, taken for the first locus, holds v at line ligne: a label column after all.
    [[noreturn]] void releve(std::size_t colonne, std::string_view v, std::int64_t ligne) const
    {
        throw EDonneesRefusees(l_.chemin(), ligne,
                               "Column " + std::to_string(colonne) + " of " + l_.nom() + " looks like scores on its first " +
                                   "individual's line, but holds " + EntreGuillemets(v) + " at line " + std::to_string(ligne) +
                                   ": it is a label column, so the matrix must be read again from its start, which a pipe "
                                   "cannot be. Give the file itself" + conseil());
    }

    // How a header tells its population column, unless it does already.
    std::string conseil() const
    {
        const bool nommee = e_.population >= 1 && e_.population <= entete_.size() && TitrePopulation(entete_[e_.population - 1]);
        return nommee ? std::string() : ", or head the population column pop";
    }

    // The current line tells another layout than the first: a file is read again with the whole
    // file's; a pipe is refused.
    [[noreturn]] void autreDisposition(std::size_t colonne, std::string_view v) const
    {
        if (source_.peutRecommencer())
            throw AReLire{};
        if (colonne == 0)
            throw EDonneesRefusees(l_.chemin(), l_.ligne(),
                                   "Line " + std::to_string(l_.ligne()) + " of " + l_.nom() + " ends with " + EntreGuillemets(v) +
                                       " where the lines above end with an empty cell, as a separator ending every line leaves: "
                                       "the line is one cell longer than the header, so the matrix must be read again from its "
                                       "start as R's row names without a heading, which a pipe cannot be. Give the file itself");
        if (e_.nombre >= colonne)
            throw EDonneesRefusees(l_.chemin(), l_.ligne(),
                                   "Column " + std::to_string(colonne) + " of " + l_.nom() + " holds labels on its first "
                                   "individual's line, but 0 and 1 further down (line " + std::to_string(l_.ligne()) +
                                   "): it is a locus, so the matrix must be read again from its start, which a pipe cannot be. "
                                   "Give the file itself" + conseil());
        releve(colonne, v, l_.ligne());
    }

    // A label column's cell: whether it changes the label columns that the lines read so far tell.
    void verifierDisposition(std::size_t colonne, std::string_view v)
    {
        Etiquettes e;
        try {
            e = ColonnesEtiquettes(entete_, apercu_.colonnes, l_);
        } catch (const EDonneesRefusees&) {
        }
        if (e.nombre != e_.nombre || e.identifiant != e_.identifiant || e.population != e_.population)
            autreDisposition(colonne, v);
    }

    // Expected cells per line, for messages.
    [[noreturn]] void ligneTropCourte() const
    {
        const bool r = forme_ == Forme::NomsDeLignesR, fin = forme_ == Forme::SeparateurFinal;
        l_.refuser(0, "the line has " + std::to_string(l_.nombreDeCellules()) + " columns where the header (line " +
                          std::to_string(ligneEnTete_) + ") has " + std::to_string(entete_.size() - (r ? 1 : 0)) +
                          (r ? " and R's row names one more" : "") + (fin ? " and a separator ends every line" : ""));
    }

    void individu()
    {
        Curseur c = l_.curseur();
        std::string_view v;
        for (std::size_t k = 1; k <= e_.nombre; ++k) {
            if (!l_.cellule(c, static_cast<std::int64_t>(k), v))
                ligneTropCourte();
            if (!tout_ && k <= apercu_.colonnes.size() && apercu_.colonnes[k - 1].noter(v, l_.ligne()))
                verifierDisposition(k, v);
            if (k == e_.identifiant)
                id_.assign(SansEspacesUnicode(v));
            if (k == e_.population)
                pop_.assign(SansEspacesUnicode(v));
        }
        std::size_t j;
        if (table_) {
            j = decompte_.population(PopulationParTable(*table_, utilisees_, id_, static_cast<std::int64_t>(e_.identifiant), l_));
        } else {
            if (CodeManquant(pop_))
                populationManquante();
            j = decompte_.population(decompte_.nom(pop_, {l_.ligne(), static_cast<std::int64_t>(e_.population)}));
        }
        decompte_.individu(id_, j, {l_.ligne()});
        scores(c, j);
        if (forme_ == Forme::SeparateurFinal) {
            if (c.fini || !l_.cellule(c, static_cast<std::int64_t>(entete_.size() + 1), v))
                ligneTropCourte();
            if (!v.empty()) {
                if (!tout_)
                    autreDisposition(0, v);
                ligneTropCourte();
            }
        }
        if (!c.fini)
            ligneTropCourte();
    }

    // A population written as a missing-score code (empty, NA, -, ...) is no population name:
    // refused, naming this line and the others like it.
    [[noreturn]] void populationManquante()
    {
        const std::int64_t ligne = l_.ligne();
        const std::string id = id_, pop = pop_;
        std::vector<std::int64_t> autres;
        std::int64_t nombre = 0;
        while (l_.suivantNonVide()) {
            Curseur c = l_.curseur();
            std::string_view v;
            std::size_t k = 0;
            while (k < e_.population && l_.cellule(c, static_cast<std::int64_t>(k + 1), v))
                ++k;
            if (k == e_.population && CodeManquant(SansEspacesUnicode(v)) && nombre++ < 5)
                autres.push_back(l_.ligne());
        }
        std::string t = pop.empty() ? "is empty" : "is " + EntreGuillemets(pop) + ", a missing-score code, not a population name";
        if (nombre > 0) {
            t += " (so is the population at line";
            t += nombre > 1 ? "s " : " ";
            for (std::size_t k = 0; k < autres.size(); ++k)
                t += (k ? ", " : "") + std::to_string(autres[k]);
            if (nombre > static_cast<std::int64_t>(autres.size()))
                t += " and " + std::to_string(nombre - static_cast<std::int64_t>(autres.size())) + " more";
            t += ")";
        }
        throw EDonneesRefusees(l_.chemin(), ligne,
                               "Line " + std::to_string(ligne) + ", column " + std::to_string(e_.population) + " of " + l_.nom() +
                                   " (" + l_.format() + "): the population of individual " + EntreGuillemets(id) + " " + t +
                                   ": give every individual its population, or give the populations in a population table");
    }

    // The scores of an individual of population j; c is left after them.
    void scores(Curseur& c, std::size_t j)
    {
        DecompteMatrice& m = decompte_.m();
        const std::size_t L = m.loci();
        std::int32_t* const presents = m.presents[j].data();
        const char sep = l_.separateur();
        for (std::size_t k = CellulesUsuelles(c, sep, presents, 0, L); k < L; k = CellulesUsuelles(c, sep, presents, k + 1, L)) {
            const auto colonne = static_cast<std::int64_t>(e_.nombre + k + 1);
            const auto ou = [&] { return Lieu{l_.ligne(), colonne}.texte(); };
            // A plain missing-score code skips the record reader's general cell (spaces, quotes):
            // 0.92 times the processor time of the 2,000 x 10^5 matrix with 5 % missing
            // (bench/RESULTS.md).
            if (const std::size_t n = ManquantUsuel(c.p, c.e, sep)) {
                c.p += n;
                decompte_.manquant(j, k, ou);
                continue;
            }
            std::string_view v;
            if (!l_.cellule(c, colonne, v))
                ligneTropCourte();
            if (decompte_.score(v, j, k, ou))
                continue;
            if (k == 0 && e_.nombre < apercu_.colonnes.size())
                premierLocusRefuse(v, j);
            l_.refuser(colonne, ScoreRefuse(v, id_, m.nomsLoci[k]));
        }
    }

    // A cell of the first locus column that is not a score: a label column after all when that
    // column holds only 1 (or only 0) besides it; else a locus with a faulty score, refused, with
    // the other reading named.
    [[noreturn]] void premierLocusRefuse(std::string_view v, std::size_t j)
    {
        const DecompteMatrice& m = decompte_.m();
        const std::size_t colonne = e_.nombre + 1;
        ContenuColonne& contenu = apercu_.colonnes[e_.nombre];
        if (!tout_) {
            // Its 0 and 1 on the lines above, from the tallies (this line's cell not counted).
            for (std::size_t p = 0; p < m.populations(); ++p) {
                const std::int32_t manquants = m.manquants[p].empty() ? 0 : m.manquants[p][0];
                contenu.un = contenu.un || m.presents[p][0] > 0;
                contenu.zero = contenu.zero || m.individus[p] - (p == j ? 1 : 0) - m.presents[p][0] - manquants > 0;
            }
            contenu.noter(v, l_.ligne());
            if (!contenu.locus())
                autreDisposition(colonne, v);
            verifierDisposition(colonne, v);
        }
        // No column of scores among the first (the usual layout taken): a score refused.
        if (!contenu.locus())
            l_.refuser(static_cast<std::int64_t>(colonne), ScoreRefuse(v, id_, m.nomsLoci[0]));
        l_.refuser(static_cast<std::int64_t>(colonne),
                   ScoreRefuse(v, id_, m.nomsLoci[0]) + ". Column " + std::to_string(colonne) + " holds 0 and 1 on other lines, "
                   "so it is read as a locus; if it is a label column instead, head the population column pop");
    }

    SourceOctets& source_;
    LecteurEnregistrements l_;
    const TablePopulations* table_;
    const Apercu* const tout_;
    Decompte decompte_;
    Apercu apercu_;
    std::vector<std::string> entete_;
    Etiquettes e_;
    Forme forme_ = Forme::Alignee;
    std::int64_t ligneEnTete_ = 1;
    std::string id_, pop_;
    std::vector<bool> utilisees_;
};

} // namespace

bool EnTeteCourtDUneCellule(std::string_view texte, char separateur, char finLigne)
{
    SourceOctets source(texte, std::string());
    LecteurEnregistrements l(source, separateur, finLigne, "");
    if (!l.suivantNonVide())
        return false;
    const std::int64_t entete = l.nombreDeCellules();
    return l.suivantNonVide() && l.nombreDeCellules() == entete + 1;
}

DecompteMatrice LectureDelimitee(SourceOctets& source, const Detection& d, const TablePopulations* table)
{
    try {
        return LecteurDelimite(source, d, table, nullptr).lire();
    } catch (const AReLire&) {
        // The first individual's line showed another layout than the whole file holds: what the
        // first columns hold over the whole file, then the reading with the layout it tells.
        source.recommencer();
        const Apercu tout = ApercuDuFichier(source, d);
        source.recommencer();
        return LecteurDelimite(source, d, table, &tout).lire();
    }
}
