/*
 * Turns the scores a reader meets into counts per population and locus, then into the data set
 * analysed at one rarefaction size. A population must exist, and its tallies must span the loci,
 * before a score is counted there, since counting indexes the vectors unchecked. Along the way,
 * names in the wrong encoding and repeated identifiers are remembered, and terminer() turns them
 * into notices as it hands the tallies over. DonneesDeMatrice then settles the size, drops the
 * loci that cannot reach it and shifts from indices starting at 0 to indices starting at 1.
 */
#include "Decompte.h"

#include "Encodage.h"
#include "Enregistrements.h"
#include "TexteEntier.h"

#include <algorithm>

namespace {

// A notice names at most this many loci or identifiers: a screenful. The --loci and --kept
// tables list them all.
constexpr std::size_t NomsParNotice = 20;

// "a, b, c and 12 more" from the names given and the count of them all.
std::string liste(const std::vector<std::string>& noms, std::size_t total)
{
    std::string t;
    for (std::size_t k = 0; k < noms.size() && k < NomsParNotice; ++k)
        t += (k ? ", " : "") + noms[k];
    // noms may already be cut short by the caller, so the remainder is counted from total: 20
    // names given with a total of 32 end in "and 12 more".
    if (total > std::min(noms.size(), NomsParNotice))
        t += " and " + texte(static_cast<std::int64_t>(total - std::min(noms.size(), NomsParNotice))) + " more";
    return t;
}

} // namespace

const char* NomFormat(FormatEntree f)
{
    switch (f) {
    case FormatEntree::Comptes: return "counts file";
    case FormatEntree::GenAlEx: return "GenAlEx matrix";
    case FormatEntree::MatriceDelimitee: return "delimited matrix";
    case FormatEntree::TableR: return "R table";
    case FormatEntree::DArT: return "DArT report";
    case FormatEntree::Fstat: return "FSTAT file";
    }
    // Reached only by a value outside the enumerators; with no default case, a compiler can warn
    // of a format left out above.
    return "";
}

std::string ScoreRefuse(std::string_view v, std::string_view individu, std::string_view locus)
{
    return "the score " + EntreGuillemets(v) + " of individual " + EntreGuillemets(individu) + " at locus " +
           EntreGuillemets(locus) + " is not 1, 0 or a missing-score code (" + CodesManquants + ")";
}

std::int32_t DecompteMatrice::plusPetitePopulation() const
{
    // Without populations min_element would return end(), which must not be dereferenced.
    return individus.empty() ? 0 : *std::min_element(individus.begin(), individus.end());
}

Decompte::Decompte(FormatEntree format, const std::string& fichier)
{
    m_.format = format;
    m_.fichier = fichier;
}

std::string Decompte::nom(std::string_view v, const Lieu& ou)
{
    // The view is trimmed before the encoding test, so the stored name and the one tested are the
    // same bytes.
    v = SansEspacesUnicode(v);
    if (Utf8Valide(v))
        return std::string(v);
    // Keeps the first place only. Empty means none so far, which works because a place always
    // reads "line ...".
    if (premierWindows1252_.empty())
        premierWindows1252_ = ou.texte();
    return DepuisWindows1252(v);
}

void Decompte::ajouterLocus(std::string_view v, const Lieu& ou)
{
    v = SansEspacesUnicode(v);
    // Trimmed before the empty test, so a name made of Unicode spaces also gets its number. The
    // size is read before the push: an unnamed third locus becomes "3".
    m_.nomsLoci.push_back(v.empty() ? texte(static_cast<std::int64_t>(m_.nomsLoci.size() + 1)) : nom(v, ou));
    for (auto& p : m_.presents)
        p.push_back(0);
    // An empty vector means no missing score in that population and stays empty; manquant() gives
    // it its full width at the first one.
    for (auto& m : m_.manquants)
        if (!m.empty())
            m.push_back(0);
}

void Decompte::reserverLoci(std::size_t n)
{
    // Covers the populations known at the call; one created later is sized by population() to the
    // loci named by then.
    m_.nomsLoci.reserve(n);
    for (auto& p : m_.presents)
        p.reserve(n);
}

std::size_t Decompte::population(std::string_view nomPop)
{
    const auto it = indexPop_.find(std::string(nomPop));
    if (it != indexPop_.end())
        return it->second;
    // The index is taken before the vectors grow: the third new name gets j = 2. The four vectors
    // below must grow together, since j addresses them all.
    const std::size_t j = m_.nomsPop.size();
    indexPop_.emplace(std::string(nomPop), j);
    m_.nomsPop.emplace_back(nomPop);
    m_.individus.push_back(0);
    m_.presents.emplace_back(m_.loci(), 0);
    m_.manquants.emplace_back();
    return j;
}

void Decompte::individu(std::string_view id, std::size_t j, const Lieu& ou)
{
    ++m_.individus[j];
    // Counted over the whole file, so one identifier in two populations is a repeat too. Testing
    // for exactly 2 lists it once, at its second appearance; a third adds nothing.
    if (++identifiants_[std::string(id)] == 2)
        identifiantsRepetes_.push_back(EntreGuillemets(id) + " (" + ou.texte() + ")");
}

void Decompte::dimensionner()
{
    // Names put straight into m().nomsLoci do not widen the tallies, so this must run before
    // scores are counted at those loci. Counts already made are kept and the new places start at
    // 0.
    for (auto& p : m_.presents)
        p.resize(m_.loci(), 0);
    for (auto& v : m_.manquants)
        if (!v.empty())
            v.resize(m_.loci(), 0);
}

namespace {

// The names given more than once, in the order of their second appearance. Told apart by sorting
// their hashes, which allocates nothing per name: a map of 10^5 locus names cost a tenth of the
// reading of a 2,000 x 10^5 matrix (bench/RESULTS.md).
std::vector<std::string> repetes(const std::vector<std::string>& noms)
{
    std::vector<std::pair<std::size_t, std::size_t>> cles(noms.size()); // (hash, index)
    for (std::size_t k = 0; k < noms.size(); ++k)
        cles[k] = {std::hash<std::string>{}(noms[k]), k};
    // Equal names follow one another, in the order of the file; names are compared only where
    // their hashes are equal.
    std::sort(cles.begin(), cles.end(), [&](const auto& x, const auto& y) {
        // Hash, then name, then index: the name separates different names whose hashes collide,
        // and the index keeps equal names in file order, so the second of a run is the second
        // appearance.
        if (x.first != y.first)
            return x.first < y.first;
        const int c = noms[x.second].compare(noms[y.second]);
        return c != 0 ? c < 0 : x.second < y.second;
    });
    // Takes the second of each run of equal names: it equals the one before but not the one two
    // before. For A, B, A, A the run of A has indices 0, 2, 3 and only 2 is taken.
    std::vector<std::size_t> secondes;
    for (std::size_t k = 1; k < cles.size(); ++k)
        if (cles[k].first == cles[k - 1].first && noms[cles[k].second] == noms[cles[k - 1].second] &&
            (k < 2 || cles[k - 2].first != cles[k].first || noms[cles[k - 2].second] != noms[cles[k].second]))
            secondes.push_back(cles[k].second);
    // The runs came in hash order, which means nothing to a user; sorting the indices restores the
    // order of the file.
    std::sort(secondes.begin(), secondes.end());
    std::vector<std::string> t;
    for (const std::size_t k : secondes)
        t.push_back(EntreGuillemets(noms[k]));
    return t;
}

} // namespace

namespace {

// "1.2" for the share of missing scores, to the nearest tenth of a percent, in whole numbers so
// that no locale can write a comma; "less than 0.1" rather than 0.0 when some are missing.
std::string pourcentage(std::int64_t manquants, std::int64_t cellules)
{
    if (cellules <= 0)
        return "0.0";
    // Thousandths rounded half up, by adding half the divisor before dividing: 5 missing of 400
    // gives (10000 + 400) / 800 = 13, written "1.3". One of 3000 gives 0, hence the case below.
    const std::int64_t milliemes = (manquants * 2000 + cellules) / (2 * cellules);
    if (milliemes == 0 && manquants > 0)
        return "less than 0.1";
    return texte(milliemes / 10) + "." + texte(milliemes % 10);
}

// "1 locus", "3 loci".
std::string compte(std::int64_t n, const char* un, const char* plusieurs)
{
    return texte(n) + " " + (n == 1 ? un : plusieurs);
}

} // namespace

DecompteMatrice Decompte::terminer()
{
    // Summed in 64 bits, as the product with the number of loci below can pass 32 bits.
    std::int64_t individus = 0;
    for (const std::int32_t N : m_.individus)
        individus += N;
    std::string disposition = disposition_;
    if (disposition.empty() && m_.format == FormatEntree::Fstat)
        disposition = "populations by their numbers in column 1";
    // Put in front of the notices the reader has already left in m_; those on encoding,
    // individuals and loci are appended after them.
    m_.notices.insert(m_.notices.begin(),
                      "Read as " + std::string(m_.format == FormatEntree::Fstat || m_.format == FormatEntree::TableR ? "an " : "a ") + NomFormat(m_.format) + ": " +
                          disposition + "; " + compte(individus, "individual", "individuals") + ", " +
                          compte(static_cast<std::int64_t>(m_.loci()), "locus", "loci") + ", " +
                          compte(static_cast<std::int64_t>(m_.populations()), "population", "populations") + ", " +
                          pourcentage(m_.nbManquants, individus * static_cast<std::int64_t>(m_.loci())) + " % missing.");
    const std::vector<std::string> lociRepetes = repetes(m_.nomsLoci);
    const std::string nomFichier = TexteAffichable(m_.fichier);
    if (!premierWindows1252_.empty())
        m_.notices.push_back("The names in " + nomFichier + " are not UTF-8 text: read as Windows-1252 (the first at " +
                             premierWindows1252_ + "), and written in UTF-8");
    if (!identifiantsRepetes_.empty())
        m_.notices.push_back("Individuals named twice or more in " + nomFichier + ", each counted every time: " +
                             liste(identifiantsRepetes_, identifiantsRepetes_.size()));
    if (!lociRepetes.empty())
        m_.notices.push_back("Locus names given twice or more in " + nomFichier + " (the loci are told apart by their Mrk "
                             "numbers): " + liste(lociRepetes, lociRepetes.size()));
    // A member is not moved implicitly on return, and the move avoids copying the tallies. The
    // object has given them up, so terminer() is to be called once, last.
    return std::move(m_);
}

// Checks the matrix and the size, marks the loci to keep, then fills lu. The refusals thrown here
// come before the first write to lu.
void DonneesDeMatrice(const DecompteMatrice& m, std::int32_t n, DonneesAnalyse& lu)
{
    const std::size_t L = m.loci();
    const std::size_t P = m.populations();
    const std::string nom = TexteAffichable(m.fichier);
    const std::int32_t plusPetite = m.plusPetitePopulation();
    std::int64_t cellules = 0;
    for (const std::int32_t N : m.individus)
        cellules += N;
    // Tested before the size, since no size could help. The two conditions on L and cellules keep
    // an empty matrix, where 0 equals 0, from being reported as unscored.
    if (L > 0 && cellules > 0 && m.nbManquants == cellules * static_cast<std::int64_t>(L))
        throw EDonneesRefusees(m.fichier, 0, "No locus of " + nom + " is scored: every score of the file is missing");
    // The smallest population is the largest size that all can supply; if it is 0, the next test
    // refuses it.
    if (n == 0)
        n = plusPetite;
    if (n < 1)
        throw EDonneesRefusees(m.fichier, 0, "The rarefaction size " + texte(n) + " must be at least 1");
    if (n > plusPetite) {
        const auto j = static_cast<std::size_t>(std::min_element(m.individus.begin(), m.individus.end()) - m.individus.begin());
        throw EDonneesRefusees(m.fichier, 0,
                               "The rarefaction size " + texte(n) + " is larger than population " +
                                   EntreGuillemets(m.nomsPop[j]) + " (population " + texte(static_cast<std::int64_t>(j + 1)) +
                                   " of " + nom + "), which has " + texte(plusPetite) + " individuals: choose a size from 1 to " +
                                   texte(plusPetite));
    }
    // Numbers of loci and populations, and the loci's places in the file, are cast to 32 bits
    // below.
    if (L > static_cast<std::size_t>(INT32_MAX) || P > static_cast<std::size_t>(INT32_MAX))
        throw EIntervalle("The matrix " + nom + " has more loci or populations than Raremark can hold");

    // The loci kept: every population has at least n individuals scored there. For those left out,
    // the most individuals scored in every population (to say what size would keep one).
    std::vector<std::uint8_t> garde(L, 1);
    std::int32_t meilleur = 0;
    for (std::size_t i = 0; i < L; ++i) {
        std::int32_t moins = INT32_MAX;
        for (std::size_t j = 0; j < P; ++j)
            moins = std::min(moins, m.individus[j] - (m.manquants[j].empty() ? 0 : m.manquants[j][i]));
        // With populations of 10 and 8, and 3 scores missing in the first, moins is min(7, 8) = 7:
        // the locus is kept at n = 7 and left out at n = 8.
        garde[i] = moins >= n;
        meilleur = std::max(meilleur, moins);
    }
    const auto gardes = static_cast<std::size_t>(std::count(garde.begin(), garde.end(), 1));
    // Separate from the next case, which would otherwise advise a size from 1 to 0.
    if (gardes == 0 && meilleur == 0)
        throw EDonneesRefusees(m.fichier, 0,
                               "No locus of " + nom + " is scored in every population: at each one some population has no "
                               "individual scored, so none can be rarefied");
    if (gardes == 0)
        throw EDonneesRefusees(m.fichier, 0,
                               "No locus of " + nom + " can be rarefied to " + texte(n) + ": at each one some population has fewer than " +
                                   texte(n) + " individuals scored. Choose a size from 1 to " + texte(meilleur));

    lu.NbLoci = static_cast<std::int32_t>(gardes);
    lu.NbPop = static_cast<std::int32_t>(P);
    lu.Rarefaction = n;
    // Element 0 of these vectors is a filler, so that populations and loci are numbered from 1.
    lu.EffPop.assign(P + 1, 0.0);
    lu.NomsPop.assign(1, std::string());
    for (std::size_t j = 0; j < P; ++j) {
        lu.EffPop[j + 1] = m.individus[j];
        lu.NomsPop.push_back(m.nomsPop[j]);
    }
    lu.Effectifs.redimensionner(gardes + 1, P + 1);
    lu.NomsLoci.assign(1, std::string());
    lu.NumerosLoci.assign(1, 0);
    lu.NomsLoci.reserve(gardes + 1);
    lu.NumerosLoci.reserve(gardes + 1);
    std::vector<std::int32_t> ligne(P + 1, 0);
    std::vector<std::string> laisses;
    // i numbers the loci kept, k runs over those of the file: if the second of three is left out,
    // the third has i = 2 but keeps the number 3.
    std::size_t i = 0;
    for (std::size_t k = 0; k < L; ++k) {
        if (!garde[k]) {
            // Stops at what liste() will print; the full count is passed to it separately.
            if (laisses.size() < NomsParNotice)
                laisses.push_back("Mrk " + texte(static_cast<std::int64_t>(k + 1)) + " (" + TexteAffichable(m.nomsLoci[k]) + ")");
            continue;
        }
        ++i;
        lu.NomsLoci.push_back(m.nomsLoci[k]);
        lu.NumerosLoci.push_back(static_cast<std::int32_t>(k + 1));
        bool manque = false;
        for (std::size_t j = 0; j < P; ++j) {
            ligne[j + 1] = m.presents[j][k];
            manque = manque || (!m.manquants[j].empty() && m.manquants[j][k] != 0);
        }
        // A locus with no score missing is stored as a whole row; otherwise each cell is stored
        // with its own count of missing scores.
        if (!manque) {
            lu.Effectifs.affecterLigne(i, ligne.data());
            continue;
        }
        for (std::size_t j = 0; j < P; ++j)
            lu.Effectifs.affecter(i, j + 1, ligne[j + 1], m.manquants[j].empty() ? 0 : m.manquants[j][k]);
    }
    // This assignment replaces the list, so it must come before the notice on loci left out is
    // appended.
    lu.NoticesLecture = m.notices;
    lu.NbLociLaisses = static_cast<std::int32_t>(L - gardes);
    if (gardes < L)
        lu.NoticesLecture.push_back("Left out " + texte(static_cast<std::int64_t>(L - gardes)) + " of " +
                                    texte(static_cast<std::int64_t>(L)) + " loci, where some population has fewer than " +
                                    texte(n) + " individuals scored: " + liste(laisses, L - gardes) +
                                    (L - gardes > NomsParNotice ? " (the table of per-locus values lists the loci kept)" : ""));
    // Counts the missing scores of the whole file, those at loci left out included.
    lu.NbManquants = m.nbManquants;
    lu.PremierManquant = m.premierManquant;
}
