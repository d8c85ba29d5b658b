// FSTAT files of dominant data, as the converters of dominant markers to FSTAT write them:
//   line 1  npop nloc 2 1 (populations, loci, the largest code, one digit per code)
//   then    nloc locus names, one per line
//   then    one line per individual: its population's number (1 .. npop), then one code per
//           locus: 2 band present, 1 band absent, 0 missing
// Values are separated by blanks. Populations are named by their numbers (02 is population 2),
// numbered in the order of their first individual. Individuals have no identifiers, so no population table applies.

#include "Formats.h"
#include "TexteEntier.h"

#include "Erreurs.h"

#include <charconv>

namespace {

class LecteurFstat {
public:
    LecteurFstat(SourceOctets& source, const Detection& d) : l_(source, ' ', d.finLigne, NomFormat(FormatEntree::Fstat), false),
                                                             decompte_(FormatEntree::Fstat, source.nom())
    {
    }

    DecompteMatrice lire()
    {
        l_.suivantNonVide();
        valeurs();
        std::int32_t npop = 0, nloc = 0;
        if (v_.size() < 4 || !entier(v_[0], npop) || !entier(v_[1], nloc) || v_[2] != "2" || v_[3] != "1")
            l_.refuser(0, "expected the numbers of populations and loci, 2 and 1 (\"npop nloc 2 1\", dominant data coded 2, 1 and 0)");
        if (npop < 1 || nloc < 1)
            l_.refuser(npop < 1 ? 1 : 2, npop < 1 ? "the number of populations is " + texte(npop) + ", where at least 1 is needed"
                                                  : "the number of loci is " + texte(nloc) + ", where at least 1 is needed");
        for (std::int32_t i = 0; i < nloc; ++i) {
            if (!l_.suivantNonVide())
                throw EDonneesRefusees(l_.chemin(), l_.ligne(),
                                       "The FSTAT file " + l_.nom() + " ends after " + texte(i) + " of the " + texte(nloc) +
                                           " locus names declared in line 1");
            valeurs();
            decompte_.ajouterLocus(v_[0], {l_.ligne()});
        }
        while (l_.suivantNonVide()) {
            valeurs();
            std::int32_t p = 0;
            if (!entier(v_[0], p) || p < 1 || p > npop)
                l_.refuser(1, EntreGuillemets(v_[0]) + " is not a population number from 1 to " + texte(npop));
            if (v_.size() != static_cast<std::size_t>(nloc) + 1)
                l_.refuser(0, "the line has " + texte(static_cast<std::int64_t>(v_.size())) + " values: expected a population number and " +
                                  texte(nloc) + " codes");
            // A population by its number: 02 is population 2.
            const std::size_t j = decompte_.population(texte(p));
            ++decompte_.m().individus[j];
            for (std::size_t k = 0; k < static_cast<std::size_t>(nloc); ++k) {
                const std::string_view c = v_[k + 1];
                const std::string_view score = c == "2" ? "1" : c == "1" ? "0" : c == "0" ? "NA" : "";
                if (score.empty())
                    l_.refuser(static_cast<std::int64_t>(k + 2),
                               "the code " + EntreGuillemets(c) + " of the individual at line " + texte(l_.ligne()) + " at locus " +
                                   EntreGuillemets(decompte_.m().nomsLoci[k]) + " is not 2 (band present), 1 (absent) or 0 (missing)");
                decompte_.score(score, j, k, [&] { return Lieu{l_.ligne(), static_cast<std::int64_t>(k + 2)}.texte(); });
            }
        }
        if (decompte_.m().nomsPop.empty())
            throw EDonneesRefusees(l_.chemin(), l_.ligne(), "The FSTAT file " + l_.nom() + " has its locus names but no individual");
        return decompte_.terminer();
    }

private:
    static bool entier(std::string_view t, std::int32_t& v)
    {
        const auto [fin, erreur] = std::from_chars(t.data(), t.data() + t.size(), v);
        return erreur == std::errc() && fin == t.data() + t.size();
    }

    // The blank-separated values of the current line.
    void valeurs()
    {
        v_.clear();
        const char* p = l_.debut();
        const char* const e = l_.fin();
        while (p < e) {
            while (p < e && static_cast<unsigned char>(*p) <= 32)
                ++p;
            const char* d = p;
            while (p < e && static_cast<unsigned char>(*p) > 32)
                ++p;
            if (p > d)
                v_.emplace_back(d, static_cast<std::size_t>(p - d));
        }
    }

    LecteurEnregistrements l_;
    Decompte decompte_;
    std::vector<std::string_view> v_;
};

} // namespace

DecompteMatrice LectureFstat(SourceOctets& source, const Detection& d, const TablePopulations* table)
{
    if (table)
        throw EDonneesRefusees(source.nom(), 1,
                               "The FSTAT file " + TexteAffichable(source.nom()) + " names no individuals, so a population "
                               "table cannot apply to it: its populations are the numbers that begin its lines");
    return LecteurFstat(source, d).lire();
}
