// The delimited matrix (and R's tables, whose label columns LectureTableR.cpp tells): a header
// (the label headings, then one name per locus), then one line per individual with as many cells:
// its labels and its scores. Individuals of a population need not follow each other.

#include "Formats.h"

#include "Erreurs.h"

namespace {

// The first locus column was told from the first individual's cells, and a later individual has
// something else than a score there: it is a label column after all, and the file is read again
// with the loci starting after it.
constexpr std::size_t EtiquettesMax = 32;

struct ColonneDEtiquettes {
    std::size_t colonne;
    EDonneesRefusees refus; // what to say when the input cannot be read again (a pipe)
};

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
    LecteurDelimite(SourceOctets& source, const Detection& d, const TablePopulations* table, std::size_t debutMin)
        : l_(source, d.separateur, d.finLigne, NomFormat(d.format)), table_(table), debutMin_(debutMin),
          decompte_(d.format, source.nom())
    {
    }

    DecompteMatrice lire()
    {
        if (!l_.suivantNonVide())
            throw EDonneesRefusees(l_.chemin(), 1, "The matrix " + l_.nom() + " has no header");
        ligneEnTete_ = l_.ligne();
        const bool enTeteCitee = l_.debut() < l_.fin() && *l_.debut() == '"';
        std::vector<std::string> entete, premiere;
        Curseur c = l_.curseur();
        std::string_view v;
        while (l_.cellule(c, static_cast<std::int64_t>(entete.size() + 1), v))
            entete.emplace_back(v);
        if (!l_.suivantNonVide())
            throw EDonneesRefusees(l_.chemin(), l_.ligne(), "The matrix " + l_.nom() + " has a header but no individual");
        c = l_.curseur();
        while (l_.cellule(c, static_cast<std::int64_t>(premiere.size() + 1), v))
            premiere.emplace_back(v);
        // R's write.table writes its row names without a heading: the header is one cell short,
        // and R quotes the headings and the row names.
        if (premiere.size() == entete.size() + 1 && enTeteCitee && *l_.debut() == '"') {
            entete.insert(entete.begin(), std::string());
            sansTitreR_ = true;
        }
        e_ = ColonnesEtiquettes(entete, premiere, debutMin_, l_);
        if (!e_.population && !table_)
            sansPopulation(entete);
        for (std::size_t k = e_.nombre; k < entete.size(); ++k)
            decompte_.ajouterLocus(entete[k], {ligneEnTete_, static_cast<std::int64_t>(k + 1)});
        if (decompte_.m().loci() == 0)
            refuserEnTete("the header has " + std::to_string(entete.size()) + " columns: " +
                          (e_.nombre == 2 ? std::string("an identifier, a population and at least one locus are needed")
                                          : "the " + std::to_string(e_.nombre) + " label columns and at least one locus are needed"));

        do
            individu();
        while (l_.suivantNonVide());
        if (table_)
            NoticeTable(*table_, utilisees_, decompte_.m());
        decompte_.dimensionner();
        return decompte_.terminer();
    }

private:
    [[noreturn]] void refuserEnTete(const std::string& quoi) const
    {
        throw EDonneesRefusees(l_.chemin(), ligneEnTete_,
                               "Line " + std::to_string(ligneEnTete_) + " of " + l_.nom() + " (" + l_.format() + "): " + quoi);
    }

    // What to say when column colonne, taken for the first locus, turns out a label column with v
    // in it, and the input cannot be read again.
    EDonneesRefusees aRelire(std::size_t colonne, std::string_view v) const
    {
        return EDonneesRefusees(l_.chemin(), l_.ligne(),
                                "Column " + std::to_string(colonne) + " of " + l_.nom() + " looks like scores on its first " +
                                    "individual's line, but holds " + EntreGuillemets(v) + " at line " + std::to_string(l_.ligne()) +
                                    ": it is a label column, so the matrix must be read again from its start, which a pipe "
                                    "cannot be. Give the file itself, or head the population column pop");
    }

    // No population column: refused, unless the first locus column, told from the first
    // individual, holds something else than scores further down (a population numbered 1, 2, ...):
    // then it is a label column, and the file is read again.
    [[noreturn]] void sansPopulation(const std::vector<std::string>& entete)
    {
        const std::size_t colonne = e_.nombre + 1;
        try {
            RefuserSansPopulation(entete, e_, l_);
        } catch (const EDonneesRefusees&) {
            if (!e_.parContenu || colonne > EtiquettesMax)
                throw;
            do {
                Curseur c = l_.curseur();
                std::string_view v;
                std::size_t k = 0;
                while (k < colonne && l_.cellule(c, static_cast<std::int64_t>(k + 1), v))
                    ++k;
                if (k == colonne && !Score(v))
                    throw ColonneDEtiquettes{colonne, aRelire(colonne, v)};
            } while (l_.suivantNonVide());
            throw;
        }
    }

    [[noreturn]] void ligneTropCourte() const
    {
        l_.refuser(0, "the line has " + std::to_string(l_.nombreDeCellules()) + " columns where the header (line " +
                          std::to_string(ligneEnTete_) + ") has " + std::to_string(e_.nombre + decompte_.loci() - (sansTitreR_ ? 1 : 0)) +
                          (sansTitreR_ ? " and R's row names one more" : ""));
    }

    void individu()
    {
        Curseur c = l_.curseur();
        std::string_view v;
        for (std::size_t k = 1; k <= e_.nombre; ++k) {
            if (!l_.cellule(c, static_cast<std::int64_t>(k), v))
                ligneTropCourte();
            if (k == e_.identifiant)
                id_.assign(v);
            else if (k == e_.population)
                pop_.assign(v);
        }
        std::size_t j;
        if (table_) {
            j = decompte_.population(PopulationParTable(*table_, utilisees_, id_, static_cast<std::int64_t>(e_.identifiant), l_));
        } else {
            if (pop_.empty())
                l_.refuser(static_cast<std::int64_t>(e_.population),
                           "the population of individual " + EntreGuillemets(id_) + " is empty");
            j = decompte_.population(decompte_.nom(pop_, {l_.ligne(), static_cast<std::int64_t>(e_.population)}));
        }
        decompte_.individu(id_, j, {l_.ligne()});
        scores(c, j);
        if (!c.fini)
            ligneTropCourte();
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
            if (k == 0 && e_.parContenu) {
                try {
                    l_.refuser(colonne, ScoreRefuse(v, id_, m.nomsLoci[k]));
                } catch (const EDonneesRefusees& e) {
                    throw ColonneDEtiquettes{static_cast<std::size_t>(colonne), e};
                }
            }
            l_.refuser(colonne, ScoreRefuse(v, id_, m.nomsLoci[k]));
        }
    }

    LecteurEnregistrements l_;
    const TablePopulations* table_;
    const std::size_t debutMin_;
    Decompte decompte_;
    Etiquettes e_;
    std::int64_t ligneEnTete_ = 1;
    bool sansTitreR_ = false; // R's row names have no heading
    std::string id_, pop_;
    std::vector<bool> utilisees_;
};

} // namespace

DecompteMatrice LectureDelimitee(SourceOctets& source, const Detection& d, const TablePopulations* table)
{
    std::size_t debutMin = 0;
    for (;;) {
        try {
            return LecteurDelimite(source, d, table, debutMin).lire();
        } catch (const ColonneDEtiquettes& c) {
            // Label columns are a few; beyond, a column of scores with a fault is no label.
            if (!source.peutRecommencer() || c.colonne > EtiquettesMax)
                throw c.refus;
            source.recommencer();
            debutMin = c.colonne;
        }
    }
}
