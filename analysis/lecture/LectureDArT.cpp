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

#include "Erreurs.h"

namespace {

std::string texte(std::int64_t v) { return std::to_string(v); }

class LecteurDArT {
public:
    LecteurDArT(SourceOctets& source, const Detection& d, const TablePopulations* table)
        : l_(source, d.separateur, d.finLigne, NomFormat(FormatEntree::DArT)), table_(table),
          decompte_(FormatEntree::DArT, source.nom())
    {
    }

    DecompteMatrice lire()
    {
        enTete();
        const std::size_t C = colonnes_.size();
        const char sep = l_.separateur();
        std::string_view v;
        std::int64_t marqueurs = 0;
        while (l_.suivantNonVide()) {
            Curseur c = l_.curseur();
            const std::string ou = "line " + texte(l_.ligne());
            for (std::size_t k = 0; k < C; ++k) {
                const std::int64_t j = colonnes_[k];
                // The usual sample cell: 0 or 1 and the separator.
                if (j >= 0 && k >= 1 && c.p + 1 < c.e && c.p[1] == sep && (c.p[0] == '0' || c.p[0] == '1')) {
                    presents_[static_cast<std::size_t>(j)][static_cast<std::size_t>(marqueurs)] += c.p[0] - '0';
                    c.p += 2;
                    continue;
                }
                const auto colonne = static_cast<std::int64_t>(k + 1);
                if (!l_.cellule(c, colonne, v))
                    l_.refuser(0, "the row has " + texte(l_.nombreDeCellules()) + " columns where the heading row (line " +
                                      texte(ligneEnTete_) + ") has " + texte(static_cast<std::int64_t>(C)));
                if (k == 0) {
                    if (v.empty())
                        l_.refuser(colonne, "the marker has no CloneID");
                    decompte_.ajouterLocus(v, ou);
                    lierTallies();
                }
                if (j < 0)
                    continue;
                const auto p = static_cast<std::size_t>(j);
                if (!decompte_.score(v, p, static_cast<std::size_t>(marqueurs), [&] { return ou + ", column " + texte(colonne); }))
                    l_.refuser(colonne, ScoreRefuse(v, echantillons_[k], decompte_.m().nomsLoci.back()) + "; a DArT "
                                        "presence/absence report scores 1, 0 or -");
            }
            if (!c.fini)
                l_.refuser(0, "the row has " + texte(l_.nombreDeCellules()) + " columns where the heading row (line " +
                                  texte(ligneEnTete_) + ") has " + texte(static_cast<std::int64_t>(C)));
            ++marqueurs;
        }
        if (marqueurs == 0)
            throw EDonneesRefusees(l_.chemin(), ligneEnTete_, "The DArT report " + l_.nom() + " has a heading row but no marker");
        NoticeTable(*table_, utilisees_, decompte_.m());
        DecompteMatrice m = decompte_.terminer();
        m.notices.insert(m.notices.begin(), "Read " + texte(marqueurs) + " markers and " + texte(nbEchantillons_) +
                                                " samples from the DArT report " + l_.nom());
        return m;
    }

private:
    // The * block, then the heading row: which columns are samples, and their populations.
    void enTete()
    {
        std::vector<bool> metadonnees;
        std::string_view v;
        std::int64_t lignesEtoile = 0;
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
                                   "population table (raremark-cli --populations FILE, a CSV file with columns id and pop)");
        Curseur c = l_.curseur();
        for (std::size_t k = 0; l_.cellule(c, static_cast<std::int64_t>(k + 1), v); ++k) {
            echantillons_.emplace_back(v);
            if (k < metadonnees.size() && metadonnees[k]) {
                colonnes_.push_back(-1);
                continue;
            }
            const std::string ou = "line " + texte(ligneEnTete_) + ", column " + texte(static_cast<std::int64_t>(k + 1));
            const std::size_t j = decompte_.population(
                PopulationParTable(*table_, utilisees_, v, static_cast<std::int64_t>(k + 1), l_));
            decompte_.individu(v, j, ou);
            colonnes_.push_back(static_cast<std::int64_t>(j));
            ++nbEchantillons_;
        }
        if (nbEchantillons_ == 0)
            l_.refuser(0, "every column holds * in the rows above: the report has no sample column");
    }

    // The tallies of the populations, for the fast path of the sample cells.
    void lierTallies()
    {
        presents_.clear();
        for (auto& p : decompte_.m().presents)
            presents_.push_back(p.data());
    }

    LecteurEnregistrements l_;
    const TablePopulations* table_;
    Decompte decompte_;
    std::int64_t ligneEnTete_ = 1;
    std::vector<std::int64_t> colonnes_;    // per column: the sample's population, -1 for metadata
    std::vector<std::string> echantillons_; // per column: its heading
    std::int64_t nbEchantillons_ = 0;
    std::vector<std::int32_t*> presents_;   // per population: its tallies
    std::vector<bool> utilisees_;
};

} // namespace

DecompteMatrice LectureDArT(SourceOctets& source, const Detection& d, const TablePopulations* table)
{
    return LecteurDArT(source, d, table).lire();
}
