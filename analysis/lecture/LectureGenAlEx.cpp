// The layout of binary (dominant) data in GenAlEx's spreadsheets, saved as CSV:
//   line 1  number of loci L, of individuals N, of populations P, then the size of each
//           population (further cells, such as regions, ignored)
//   line 2  a title, then the population names above their sizes (columns 4 ..)
//   line 3  two headings (sample, population), then the L locus names
//   then    N lines: the individual, its population's name, its L scores
// Empty cells after the last that a line needs are accepted (spreadsheets pad lines to the widest
// one). With a population table, the table gives each individual's population instead.

#include "Formats.h"
#include "TexteEntier.h"

#include "Erreurs.h"

#include <algorithm>

namespace {

// Turns a GenAlEx spreadsheet into per-population tallies, reading it once from top to bottom. The
// three header lines come first and fix the sizes and names that the individuals' lines are
// checked against. Each individual's line is then read with a single cursor, from identifier to
// scores, and tallied at once. After the last line the declared totals are compared with what was
// read. Anything that disagrees stops the reading with an error naming the place.
bool entierNaturel(std::string_view v)
{
    // Nine digits at most, so the largest value, 999999999, fits an int32. Signs, points and
    // exponents are refused, leading zeros accepted.
    return !v.empty() && v.size() <= 9 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One object reads one file, and lire() is called once: the declared names, the headings and the
// tallies accumulate in the members and are never reset.
class LecteurGenAlEx {
public:
    LecteurGenAlEx(SourceOctets& source, const Detection& d, const TablePopulations* table)
        : l_(source, d.separateur, d.finLigne, NomFormat(FormatEntree::GenAlEx)), table_(table),
          decompte_(FormatEntree::GenAlEx, source.nom())
    {
    }

    DecompteMatrice lire()
    {
        const std::vector<std::int32_t> tailles = enTete();
        const std::int32_t N = tailles.back();
        const auto P = static_cast<std::int32_t>(tailles.size() - 1);
        DecompteMatrice& m = decompte_.m();

        // One line per individual.
        std::int64_t lus = 0;
        std::string_view v;
        std::vector<std::int32_t> parPopulation(static_cast<std::size_t>(P), 0);
        while (l_.suivantNonVide()) {
            // Refused at the first line in excess, before its cells are looked at.
            if (++lus > N)
                l_.refuser(0, "an individual beyond the " + texte(N) + " declared in line 1");
            Curseur c = l_.curseur();
            if (!l_.cellule(c, 1, v))
                ligneTropCourte(0);
            // Copied because v is reused for the next cell, while the identifier is still needed
            // for the messages and the tally.
            individu_.assign(SansEspacesUnicode(v));
            if (!l_.cellule(c, 2, v))
                ligneTropCourte(1);
            v = SansEspacesUnicode(v);
            const auto it = std::find(nomsDeclares_.begin(), nomsDeclares_.end(), v);
            if (it == nomsDeclares_.end())
                l_.refuser(2, "the population " + EntreGuillemets(v) + " of individual " + EntreGuillemets(individu_) +
                                  " is not among those named in line 2");
            ++parPopulation[static_cast<std::size_t>(it - nomsDeclares_.begin())];
            // From here j is the population tallied. With a table it may differ from the declared
            // population counted just above.
            const std::size_t j = table_ ? decompte_.population(PopulationParTable(*table_, utilisees_, individu_, 1, l_))
                                         : decompte_.population(decompte_.nom(v, {l_.ligne(), 2}));
            decompte_.individu(individu_, j, {l_.ligne()});
            scores(c, j);
            // Cells beyond the last locus: only the empty ones that spreadsheets pad lines with.
            for (auto k = static_cast<std::int64_t>(3 + m.loci()); l_.cellule(c, k, v); ++k)
                if (!v.empty())
                    l_.refuser(k, EntreGuillemets(v) + " lies beyond the " + texte(static_cast<std::int64_t>(m.loci())) +
                                      " loci declared in line 1");
        }
        // More than N was refused in the loop, so past this test exactly N individuals were read.
        if (lus < N)
            throw EDonneesRefusees(l_.chemin(), l_.ligne(),
                                   "The GenAlEx matrix " + l_.nom() + " ends at line " + texte(l_.ligne()) + " after " +
                                       texte(lus) + " individuals, where line 1 declares " + texte(N));
        // A right total can still hide a wrong split: 10 and 12 declared but 11 and 11 found both
        // add up to 22.
        for (std::size_t j = 0; j < static_cast<std::size_t>(P); ++j)
            if (parPopulation[j] != tailles[j])
                throw EDonneesRefusees(l_.chemin(), 1,
                                       "Population " + EntreGuillemets(nomsDeclares_[j]) + " of " + l_.nom() + " has " +
                                           texte(parPopulation[j]) + " individuals, where line 1 declares " +
                                           texte(tailles[j]) + " (column " + texte(static_cast<std::int64_t>(4 + j)) + ")");
        if (table_)
            NoticeTable(*table_, utilisees_, m);
        // Also done at the end of enTete(), but with a table the populations appear only as the
        // individuals are read.
        decompte_.dimensionner();
        decompte_.disposition(TexteEtiquettes(titres_, {2, 1, 2}, table_ != nullptr) + ", populations declared in lines 1 and 2");
        return decompte_.terminer();
    }

private:
    // A whole number in a GenAlEx header.
    std::int32_t entier(std::string_view v, std::int64_t colonne, const std::string& quoi) const
    {
        // This check must precede the conversion, which relies on having digits only and cannot
        // overflow thanks to their limited number.
        if (!entierNaturel(v))
            l_.refuser(colonne, EntreGuillemets(v) + " is not a whole number (" + quoi + ")");
        std::int32_t n = 0;
        for (const char c : v)
            n = n * 10 + (c - '0');
        return n;
    }

    // The cells of the current line as owned strings, so that they can be indexed: column c is at
    // t[c - 1].
    std::vector<std::string> cellules()
    {
        std::vector<std::string> t;
        Curseur c = l_.curseur();
        std::string_view v;
        while (l_.cellule(c, static_cast<std::int64_t>(t.size() + 1), v))
            t.emplace_back(v);
        return t;
    }

    // Lines 1 to 3: the population sizes declared, then N.
    std::vector<std::int32_t> enTete()
    {
        if (!l_.suivant())
            throw EDonneesRefusees(l_.chemin(), 1, "The GenAlEx matrix " + l_.nom() + " is empty");
        std::vector<std::string> t = cellules();
        // Guards the three accesses that follow, and the subtraction t.size() - 3 further down.
        if (t.size() < 3)
            l_.refuser(0, "the line has fewer than 3 columns: expected the numbers of loci, individuals and populations");
        const std::int32_t L = entier(t[0], 1, "the number of loci");
        const std::int32_t N = entier(t[1], 2, "the number of individuals");
        const std::int32_t P = entier(t[2], 3, "the number of populations");
        // Only 0 can fail here, as a minus sign is already refused. N needs no such test: it must
        // equal a sum of sizes that are each at least 1.
        if (L < 1)
            l_.refuser(1, "the number of loci is 0");
        if (P < 1)
            l_.refuser(3, "the number of populations is 0");
        // Checked before the loop, which indexes t up to column 3 + P. With P = 2, five cells are
        // needed.
        if (t.size() < 3 + static_cast<std::size_t>(P))
            l_.refuser(0, "the line declares " + texte(P) + " populations but gives " +
                              texte(static_cast<std::int64_t>(t.size() - 3)) + " population sizes (columns 4 to " +
                              texte(3 + std::int64_t{P}) + ")");
        std::vector<std::int32_t> tailles;
        // 64 bits, because three sizes of 999999999 already exceed an int32.
        std::int64_t somme = 0;
        for (std::int32_t j = 0; j < P; ++j) {
            const std::int64_t colonne = 4 + j;
            tailles.push_back(entier(t[static_cast<std::size_t>(colonne - 1)], colonne, "the size of population " + texte(j + 1)));
            if (tailles.back() == 0)
                l_.refuser(colonne, "population " + texte(j + 1) + " is empty (its size is 0)");
            somme += tailles.back();
        }
        if (somme != N)
            l_.refuser(2, "the number of individuals " + texte(N) + " is not the sum of the population sizes, " + texte(somme));

        // Line 2: a title, then the population names above their sizes, numbered in this order
        // (unless a population table gives the populations).
        if (!l_.suivant())
            l_.refuser(0, "the file ends before line 2 (the population names)");
        t = cellules();
        for (std::int32_t j = 0; j < P; ++j) {
            const auto colonne = static_cast<std::size_t>(4 + j);
            // Trimmed before the tests, so that a name made of blanks counts as empty and names
            // differing only by outer blanks count as duplicates.
            if (colonne <= t.size())
                t[colonne - 1] = std::string(SansEspacesUnicode(t[colonne - 1]));
            if (colonne > t.size() || t[colonne - 1].empty())
                l_.refuser(static_cast<std::int64_t>(colonne), "the name of population " + texte(j + 1) + " is empty");
            if (CodeManquant(t[colonne - 1]))
                l_.refuser(static_cast<std::int64_t>(colonne), "the name of population " + texte(j + 1) + ", " +
                                                                   EntreGuillemets(t[colonne - 1]) +
                                                                   ", is a missing-score code, not a population name");
            // Names must be unique: lire() finds a population by name and would credit every
            // individual to the first of two equal ones.
            if (std::find(nomsDeclares_.begin(), nomsDeclares_.end(), t[colonne - 1]) != nomsDeclares_.end())
                l_.refuser(static_cast<std::int64_t>(colonne), "two populations are named " + EntreGuillemets(t[colonne - 1]));
            nomsDeclares_.push_back(t[colonne - 1]);
            if (!table_)
                decompte_.population(decompte_.nom(t[colonne - 1], {2, static_cast<std::int64_t>(colonne)}));
        }

        // Line 3: two headings, then the locus names.
        if (!l_.suivant())
            l_.refuser(0, "the file ends before line 3 (the locus names)");
        Curseur c = l_.curseur();
        std::string_view v;
        std::int64_t colonne = 1;
        // The bound is tested before the cell is read. Afterwards colonne is one past the last
        // cell read: with L = 5, a full line leaves 8, while a line of 6 cells leaves 7, which is
        // refused as having 6 columns.
        for (; colonne <= 2 + std::int64_t{L} && l_.cellule(c, colonne, v); ++colonne)
            if (colonne >= 3)
                decompte_.ajouterLocus(v, {3, colonne});
            else
                titres_.emplace_back(SansEspacesUnicode(v));
        if (colonne <= 2 + std::int64_t{L})
            l_.refuser(0, "the line has " + texte(colonne - 1) + " columns: expected 2 headings and the names of the " +
                              texte(L) + " loci declared in line 1");
        decompte_.dimensionner();
        // Appended last, where lire() takes it off with back().
        tailles.push_back(N);
        return tailles;
    }

    // cellulesLues is the number of cells found before the line ended. With 5 loci and the third
    // score missing, the message says 4 columns where 7 are expected.
    [[noreturn]] void ligneTropCourte(std::size_t cellulesLues) const
    {
        const std::size_t L = decompte_.loci();
        l_.refuser(0, "the line has " + texte(static_cast<std::int64_t>(cellulesLues)) + " columns: expected " +
                          texte(static_cast<std::int64_t>(L + 2)) + ", the individual, its population and " +
                          texte(static_cast<std::int64_t>(L)) + " scores");
    }

    // The cursor must stand just after the population cell. It is taken by reference, so that
    // lire() goes on from the first cell beyond the last locus.
    void scores(Curseur& c, std::size_t j)
    {
        DecompteMatrice& m = decompte_.m();
        const std::size_t L = m.loci();
        for (std::size_t k = 0; k < L; ++k) {
            const auto colonne = static_cast<std::int64_t>(k + 3);
            std::string_view v;
            if (!l_.cellule(c, colonne, v))
                ligneTropCourte(k + 2);
            // The place is passed as a function, so its text is built only if it is asked for.
            if (!decompte_.score(v, j, k, [&] { return Lieu{l_.ligne(), colonne}.texte(); }))
                l_.refuser(colonne, ScoreRefuse(v, individu_, m.nomsLoci[k]));
        }
    }

    LecteurEnregistrements l_;
    // Null without a population table. Not owned: the caller's table must outlive the reader.
    const TablePopulations* table_;
    Decompte decompte_;
    std::vector<std::string> nomsDeclares_;
    std::vector<std::string> titres_; // the two headings of line 3
    std::string individu_;
    // Handed to each table lookup, then to NoticeTable once all individuals are read.
    std::vector<bool> utilisees_;
};

} // namespace

DecompteMatrice LectureGenAlEx(SourceOctets& source, const Detection& d, const TablePopulations* table)
{
    return LecteurGenAlEx(source, d, table).lire();
}
