// DArT's presence/absence reports (one row per marker, one column per sample), as DArT delivers
// them in CSV:
//   a block of rows whose first cell is * (their number varies: dartR calls it topskip), where
//   the per-marker metadata columns hold * and the sample columns their plate and well details;
//   a heading row starting with CloneID: the metadata headings (sequence, call rate,
//   reproducibility, ...), then one sample identifier per sample column;
//   one row per marker: its CloneID, its metadata, then a score per sample, 1 or 0, - missing.
// The metadata columns are told by the * block only, never by their values (call counts and
// reproducibility hold nothing but 0 and 1 too). The report gives no populations: a population
// table gives them, by sample identifier, numbered in the order of their first sample.

#include "Formats.h"
#include "TexteEntier.h"

#include "Erreurs.h"

namespace {

class LecteurDArT {
public:
    LecteurDArT(SourceOctets& source, const Detection& d, const TablePopulations* table)
        : source_(source), l_(source, d.separateur, d.finLigne, NomFormat(FormatEntree::DArT)), table_(table),
          decompte_(FormatEntree::DArT, source.nom())
    {
    }

    DecompteMatrice lire()
    {
        enTete();
        const std::size_t C = colonnes_.size();
        std::string_view v;
        std::int64_t marqueurs = 0;
        while (l_.suivantNonVide()) {
            Curseur c = l_.curseur();
            for (std::size_t k = 0; k < C; ++k) {
                if (k >= 1 && (k = echantillonsUsuels(c, k, static_cast<std::size_t>(marqueurs))) == C)
                    break;
                const std::int64_t j = colonnes_[k];
                const auto colonne = static_cast<std::int64_t>(k + 1);
                if (!l_.cellule(c, colonne, v))
                    colonnesDifferentes();
                if (k == 0) {
                    if (v.empty())
                        l_.refuser(colonne, "the marker has no CloneID");
                    if (marqueurs == 0)
                        reserver(source_);
                    decompte_.ajouterLocus(v, {l_.ligne(), 1});
                    lierTallies();
                }
                if (j < 0)
                    continue;
                const auto p = static_cast<std::size_t>(j);
                if (!decompte_.score(v, p, static_cast<std::size_t>(marqueurs), [&] { return Lieu{l_.ligne(), colonne}.texte(); }))
                    l_.refuser(colonne, ScoreRefuse(v, echantillons_[k], decompte_.m().nomsLoci.back()) + "; a DArT "
                                        "presence/absence report scores 1, 0 or -");
            }
            if (!c.fini)
                colonnesDifferentes();
            ++marqueurs;
        }
        if (marqueurs == 0)
            throw EDonneesRefusees(l_.chemin(), ligneEnTete_, "The DArT report " + l_.nom() + " has a heading row but no marker");
        NoticeTable(*table_, utilisees_, decompte_.m());
        decompte_.disposition("one marker per row, " + texte(static_cast<std::int64_t>(colonnes_.size()) - nbEchantillons_) +
                              " metadata columns (CloneID, ...) told by the " + texte(lignesEtoile_) +
                              " rows starting with *, " + texte(nbEchantillons_) +
                              " sample columns, populations from the population table");
        return decompte_.terminer();
    }

private:
    [[noreturn]] void colonnesDifferentes() const
    {
        l_.refuser(0, "the row has " + texte(l_.nombreDeCellules()) + " columns where the heading row (line " + texte(ligneEnTete_) +
                          ") has " + texte(static_cast<std::int64_t>(colonnes_.size())));
    }

    // The * block, then the heading row: which columns are samples, and their populations.
    void enTete()
    {
        std::vector<bool> metadonnees;
        std::string_view v;
        std::int64_t& lignesEtoile = lignesEtoile_;
        for (;;) {
            if (!l_.suivantNonVide())
                throw EDonneesRefusees(l_.chemin(), l_.ligne(), "The DArT report " + l_.nom() + " ends before its heading row (CloneID, ...)");
            Curseur c = l_.curseur();
            if (!l_.cellule(c, 1, v) || v != "*")
                break;
            ++lignesEtoile;
            std::size_t k = 1;
            if (metadonnees.empty())
                metadonnees.push_back(true);
            while (l_.cellule(c, static_cast<std::int64_t>(k + 1), v)) {
                if (metadonnees.size() <= k)
                    metadonnees.push_back(true);
                metadonnees[k] = metadonnees[k] && v == "*";
                ++k;
            }
        }
        ligneEnTete_ = l_.ligne();
        if (v != "CloneID")
            l_.refuser(1, EntreGuillemets(v) + " is not CloneID: after the rows starting with *, a DArT report has its heading row");
        if (lignesEtoile == 0)
            l_.refuser(0, "the heading row has no rows starting with * above it, which tell the metadata columns from the samples");
        if (!table_)
            throw EDonneesRefusees(l_.chemin(), ligneEnTete_,
                                   "The DArT report " + l_.nom() + " gives no populations: give the population of each sample in a "
                                   "population table (a CSV file with columns id and pop) given with it");
        Curseur c = l_.curseur();
        for (std::size_t k = 0; l_.cellule(c, static_cast<std::int64_t>(k + 1), v); ++k) {
            v = SansEspacesUnicode(v);
            echantillons_.emplace_back(v);
            if (k < metadonnees.size() && metadonnees[k]) {
                colonnes_.push_back(-1);
                continue;
            }
            const std::size_t j = decompte_.population(
                PopulationParTable(*table_, utilisees_, v, static_cast<std::int64_t>(k + 1), l_));
            decompte_.individu(v, j, {ligneEnTete_, static_cast<std::int64_t>(k + 1)});
            colonnes_.push_back(static_cast<std::int64_t>(j));
            ++nbEchantillons_;
        }
        if (nbEchantillons_ == 0)
            l_.refuser(0, "every column holds * in the rows above: the report has no sample column");
    }

    // The tallies grow a marker at a time: sized at once from the file's size over its first
    // marker's row, they are written in place: 0.18 s of processor time against 0.22 s for
    // 10^5 markers x 500 samples (bench/RESULTS.md).
    void reserver(const SourceOctets& source)
    {
        const auto ligne = static_cast<std::uint64_t>(l_.fin() - l_.debut()) + 1;
        const std::uint64_t estimes = source.tailleTotale() / ligne + 16;
        if (source.tailleTotale() > 0 && estimes < (std::uint64_t{1} << 31))
            decompte_.reserverLoci(static_cast<std::size_t>(estimes + estimes / 8));
    }

    // The usual sample cells from column k on, 0 or 1 and the separator, tallied at marker i;
    // returns the column of the first other cell (or the number of columns), c left at it. A small
    // function of its own, so that its loop keeps everything in registers (as the delimited
    // matrix's, bench/RESULTS.md).
    [[gnu::noinline]] std::size_t echantillonsUsuels(Curseur& c, std::size_t k, std::size_t i) const
    {
        const std::size_t C = colonnes_.size();
        const std::int64_t* const roles = colonnes_.data();
        std::int32_t* const* const presents = presents_.data();
        const char sep = l_.separateur();
        const char* p = c.p;
        const char* const fin = c.e;
        for (; k < C && roles[k] >= 0 && p + 1 < fin && p[1] == sep && (p[0] == '0' || p[0] == '1'); ++k, p += 2)
            presents[roles[k]][i] += p[0] - '0';
        c.p = p;
        return k;
    }

    // The tallies of the populations, for the fast path of the sample cells.
    void lierTallies()
    {
        presents_.clear();
        for (auto& p : decompte_.m().presents)
            presents_.push_back(p.data());
    }

    const SourceOctets& source_;
    LecteurEnregistrements l_;
    const TablePopulations* table_;
    Decompte decompte_;
    std::int64_t ligneEnTete_ = 1;
    std::vector<std::int64_t> colonnes_;    // per column: the sample's population, -1 for metadata
    std::vector<std::string> echantillons_; // per column: its heading
    std::int64_t nbEchantillons_ = 0;
    std::int64_t lignesEtoile_ = 0;
    std::vector<std::int32_t*> presents_;   // per population: its tallies
    std::vector<bool> utilisees_;
};

} // namespace

DecompteMatrice LectureDArT(SourceOctets& source, const Detection& d, const TablePopulations* table)
{
    return LecteurDArT(source, d, table).lire();
}
