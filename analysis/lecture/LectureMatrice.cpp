// Telling an input's format by its content, and the entry points that read any input.

#include "LectureMatrice.h"

#include "Encodage.h"
#include "Formats.h"
#include "LectureDonnees.h"
#include "TexteEntier.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <new>

namespace {

// What is read of an input to tell its format: its first lines, up to this.
constexpr std::size_t Sonde = std::size_t{1} << 16;
constexpr std::string_view MarqueOrdreOctets = "\xEF\xBB\xBF";

// The shortest text that reads back as v, whatever the locale.
std::string texteReel(double v)
{
    char tampon[32];
    return std::string(tampon, std::to_chars(tampon, tampon + sizeof tampon, v).ptr);
}

bool blanc(char c) { return static_cast<unsigned char>(c) <= 32; }

bool entierSigne(std::string_view jeton)
{
    const std::string_view chiffres = jeton.substr(!jeton.empty() && (jeton[0] == '+' || jeton[0] == '-') ? 1 : 0);
    return !chiffres.empty() && std::all_of(chiffres.begin(), chiffres.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A cell written as a number (3, 3.0, -3, 1e2): what GenAlEx's first cells are.
bool nombre(std::string_view v)
{
    std::size_t k = !v.empty() && (v[0] == '+' || v[0] == '-') ? 1 : 0;
    const std::size_t debut = k;
    while (k < v.size() && ((v[k] >= '0' && v[k] <= '9') || v[k] == '.'))
        ++k;
    if (k == debut || std::none_of(v.begin() + static_cast<std::ptrdiff_t>(debut), v.begin() + static_cast<std::ptrdiff_t>(k),
                                   [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    if (k < v.size() && (v[k] == 'e' || v[k] == 'E'))
        return entierSigne(v.substr(k + 1));
    return k == v.size();
}

// The blank-separated values of a line.
std::vector<std::string_view> jetons(std::string_view ligne)
{
    std::vector<std::string_view> v;
    std::size_t k = 0;
    while (k < ligne.size()) {
        while (k < ligne.size() && blanc(ligne[k]))
            ++k;
        const std::size_t d = k;
        while (k < ligne.size() && !blanc(ligne[k]))
            ++k;
        if (k > d)
            v.push_back(ligne.substr(d, k - d));
    }
    return v;
}

// The cells of the first line of t (as far as t holds it), the separator given.
std::vector<std::string> cellulesDeLigne(std::string_view t, char separateur)
{
    std::vector<std::string> cellules(1);
    bool dedans = false;
    for (std::size_t k = 0; k < t.size(); ++k) {
        const char c = t[k];
        if (c == '"') {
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
    for (std::string& c : cellules) {
        const auto debut = c.find_first_not_of(" \t");
        const auto fin = c.find_last_not_of(" \t");
        c = debut == std::string::npos ? std::string() : c.substr(debut, fin - debut + 1);
    }
    return cellules;
}

// What FSTAT's first lines tell: line 1 "npop nloc 2 1", then a locus name alone on line 2. A
// name written as a number (FSTAT exports of DArT sets name loci by their numeric CloneIDs) is
// also a counts file's sample size: such a file is read both ways to tell which it is.
enum class DebutFstat { Non, Fstat, FstatOuComptes };

DebutFstat fstat(std::string_view t)
{
    const std::size_t fin = t.find_first_of("\r\n");
    if (fin == std::string_view::npos)
        return DebutFstat::Non;
    const std::vector<std::string_view> v = jetons(t.substr(0, fin));
    if (v.size() != 4 || !entierSigne(v[0]) || !entierSigne(v[1]) || v[2] != "2" || v[3] != "1")
        return DebutFstat::Non;
    std::size_t d = fin;
    while (d < t.size() && blanc(t[d]))
        ++d;
    const std::vector<std::string_view> suivante = jetons(t.substr(d, t.find_first_of("\r\n", d) - d));
    if (suivante.size() != 1)
        return DebutFstat::Non;
    return nombre(suivante[0]) ? DebutFstat::FstatOuComptes : DebutFstat::Fstat;
}

// What the first bytes tell: a format, or both FSTAT and a counts file still possible.
struct Candidat {
    Detection detection;
    bool fstatOuComptes = false;
};

// Tells the format from the first bytes of the input, or refuses it with what each format's
// reading found first.
Candidat detecter(SourceOctets& source)
{
    source.remplir(Sonde);
    std::string_view t(source.debut(), std::min(source.taille(), Sonde));
    const std::string nom = TexteAffichable(source.nom());
    if (const char* encodage = EncodageLarge(t))
        throw EDonneesRefusees(source.nom(), 1,
                               "The file " + nom + " is " + encodage +
                                   (std::string_view(encodage) == "UTF-16" ? " text (as Excel saves \"Unicode Text\")" : " text") +
                                   ", which Raremark does not read: save it as \"CSV UTF-8\" or as plain text (UTF-8)");
    if (t.substr(0, MarqueOrdreOctets.size()) == MarqueOrdreOctets)
        t.remove_prefix(MarqueOrdreOctets.size());

    // The line ends: a bare CR ends the lines of old Mac spreadsheets.
    const std::size_t cr = t.find('\r');
    const char finLigne = cr != std::string_view::npos && cr < t.find('\n') && cr + 1 < t.size() && t[cr + 1] != '\n' ? '\r' : '\n';

    // A counts file: its first value is a whole number. A file of nothing but blanks goes there too,
    // which says where it ends. FSTAT's first line is whole numbers too, and a name follows it.
    std::size_t k = 0;
    while (k < t.size() && blanc(t[k]))
        ++k;
    if (k == t.size())
        return {};
    std::size_t f = k;
    while (f < t.size() && !blanc(t[f]))
        ++f;
    const std::string_view jeton = t.substr(k, f - k);
    if (entierSigne(jeton)) {
        const DebutFstat debut = fstat(t.substr(k));
        if (debut == DebutFstat::Non)
            return {};
        return {{FormatEntree::Fstat, ' ', finLigne}, debut == DebutFstat::FstatOuComptes};
    }
    const auto ligneJeton = 1 + std::count(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(k), '\n');
    const std::size_t debutLigne = t.rfind('\n', k) == std::string_view::npos ? 0 : t.rfind('\n', k) + 1;
    const std::string ouJeton = "line " + texte(ligneJeton) + ", column " + texte(static_cast<std::int64_t>(k - debutLigne + 1)) +
                                " of " + nom + ": " + EntreGuillemets(jeton.substr(0, 32)) + " is not a whole number";

    // The separator that the first line holds most often outside quotes.
    std::size_t virgules = 0, pointsVirgules = 0, tabulations = 0;
    bool dedans = false;
    for (const char c : t) {
        if (c == '"')
            dedans = !dedans;
        else if (!dedans && (c == '\n' || c == '\r'))
            break;
        else if (!dedans && c == ',')
            ++virgules;
        else if (!dedans && c == ';')
            ++pointsVirgules;
        else if (!dedans && c == '\t')
            ++tabulations;
    }
    std::string commeGenAlEx, commeMatrice, commeDArT;
    const std::string ligne1 = "line 1 of " + nom;
    if (virgules + pointsVirgules + tabulations == 0) {
        commeGenAlEx = commeMatrice = commeDArT = ligne1 + " has no comma, semicolon or tab between cells";
    } else {
        struct Compte {
            std::size_t n;
            char separateur;
            const char* nom;
        };
        std::array<Compte, 3> comptes{{{tabulations, '\t', "tabs"}, {pointsVirgules, ';', "semicolons"}, {virgules, ',', "commas"}}};
        std::stable_sort(comptes.begin(), comptes.end(), [](const Compte& a, const Compte& b) { return a.n > b.n; });
        // Two separators as frequent: which one separates the cells cannot be told.
        if (comptes[0].n == comptes[1].n)
            throw EDonneesRefusees(source.nom(), 1,
                                   "Line 1 of " + nom + " holds as many " + comptes[0].nom + " as " + comptes[1].nom + " (" +
                                       texte(static_cast<std::int64_t>(comptes[0].n)) + " each, outside quotes): which of them "
                                       "separates the cells cannot be told. Use one separator, and quote the names that hold another");
        const char separateur = comptes[0].separateur;
        const std::vector<std::string> cellules = cellulesDeLigne(t, separateur);
        if (cellules[0] == "*" || cellules[0] == "CloneID")
            return {{FormatEntree::DArT, separateur, finLigne}};
        if (cellules.size() >= 3 && nombre(cellules[0]) && nombre(cellules[1]) && nombre(cellules[2]))
            return {{FormatEntree::GenAlEx, separateur, finLigne}};
        if (cellules.size() >= 3 || (cellules.size() == 2 && (cellules[0].empty() || EnTeteCourtDUneCellule(t, separateur, finLigne))))
            return {{cellules[0].empty() ? FormatEntree::TableR : FormatEntree::MatriceDelimitee, separateur, finLigne}};
        commeGenAlEx = "line 1, column 1 of " + nom + ": " + EntreGuillemets(cellules[0]) + " is not a whole number (the number of loci)";
        commeMatrice = ligne1 + " has " + texte(static_cast<std::int64_t>(cellules.size())) +
                       " columns, where an identifier, a population and at least one locus are needed";
        commeDArT = "line 1, column 1 of " + nom + ": " + EntreGuillemets(cellules[0]) + " is neither * nor CloneID";
    }
    throw EDonneesRefusees(source.nom(), 1,
                           "The file " + nom + " is in none of the formats Raremark reads (the README's section \"Input "
                           "files\" describes them):\n"
                           "- as a counts file: " + ouJeton + " (the number of loci)\n"
                           "- as a GenAlEx matrix: " + commeGenAlEx + "\n"
                           "- as a delimited matrix or an R table: " + commeMatrice + "\n"
                           "- as a DArT report: " + commeDArT + "\n"
                           "- as an FSTAT file: " + ouJeton + " (the number of populations)");
}

DecompteMatrice lireMatrice(SourceOctets& source, const Detection& d, const TablePopulations* table)
{
    DecompteMatrice m = [&] {
        switch (d.format) {
        case FormatEntree::GenAlEx: return LectureGenAlEx(source, d, table);
        case FormatEntree::DArT: return LectureDArT(source, d, table);
        case FormatEntree::Fstat: return LectureFstat(source, d, table);
        default: return LectureDelimitee(source, d, table);
        }
    }();
    // Rows after a byte 26 are never read: the user is told, wherever it stood (a reader that
    // came to it noted its line).
    if (source.finParMarque() && source.ligneDeLaMarque() > 0)
        m.notices.push_back(NoticeMarqueFin("The file " + TexteAffichable(source.nom()), source.ligneDeLaMarque()));
    return m;
}

// "101", "102", "103" and 252 more: the first few of a list, for a message.
template <typename T, typename Texte>
std::string premiers(const std::vector<T>& v, std::size_t debut, Texte&& texteDe)
{
    constexpr std::size_t Montres = 3;
    std::string t;
    for (std::size_t k = debut; k < v.size() && k < debut + Montres; ++k)
        t += (k > debut ? ", " : "") + texteDe(v[k]);
    if (v.size() > debut + Montres)
        t += " and " + texte(static_cast<std::int64_t>(v.size() - debut - Montres)) + " more";
    return t;
}

// A file whose first lines fit both FSTAT and a counts file, read both ways. The counts reading
// fits when the counts file's own reader accepts it (every count within its sample size, every
// group whole) and no number follows its last group: an FSTAT file read as counts leaves its
// later individuals over. Where both fit, or none, the file is refused with what each reading
// found. comptes receives a counts file; an FSTAT file's tallies are returned.
std::optional<DecompteMatrice> departager(SourceOctets& source, const Detection& d, DonneesAnalyse& comptes)
{
    const std::string nom = TexteAffichable(source.nom());
    // A pipe cannot be read twice: its bytes are kept (a byte 26 that ended them too).
    std::string copie;
    std::optional<SourceOctets> enMemoire;
    SourceOctets* s = &source;
    if (!source.peutRecommencer()) {
        source.remplir(SIZE_MAX);
        copie.assign(source.debut(), source.taille());
        if (source.finParMarque())
            copie += '\x1a';
        s = &enMemoire.emplace(copie, source.nom());
    }

    std::optional<DecompteMatrice> fstat;
    std::string commeFstat;
    std::int64_t ligneFstat = 1;
    try {
        fstat = lireMatrice(*s, d, nullptr);
    } catch (const EDonneesRefusees& e) {
        commeFstat = e.what();
        ligneFstat = e.ligne();
    }
    s->recommencer();
    bool lesComptes = false;
    std::string commeComptes;
    try {
        const std::int64_t reste = LectureDonneesSourceReste(comptes, *s);
        if (reste > 0)
            commeComptes = "its " + texte(comptes.NbLoci) + " loci read, numbers follow at line " + texte(reste) +
                           ", where a counts file has ended";
        lesComptes = reste == 0;
    } catch (const EEntreeSortie& e) {
        if (e.code() != EEntreeSortie::CodeEntreeNumeriqueInvalide)
            throw; // a read failure of the system: no reading fits or not
        commeComptes = e.what();
    } catch (const EDonneesRefusees& e) {
        commeComptes = e.what();
    } catch (const EIntervalle& e) {
        commeComptes = e.what();
    } catch (const EVirguleFlottante& e) {
        commeComptes = e.what();
    }

    if (fstat && lesComptes) {
        std::int64_t individus = 0;
        for (const std::int32_t n : fstat->individus)
            individus += n;
        throw EDonneesRefusees(
            source.nom(), 1,
            "The file " + nom + " reads both as an FSTAT file (" + texte(static_cast<std::int64_t>(fstat->populations())) +
                " populations, " + texte(static_cast<std::int64_t>(fstat->loci())) + " loci named " +
                premiers(fstat->nomsLoci, 0, [](const std::string& n) { return EntreGuillemets(n); }) + ", " + texte(individus) +
                " individuals) and as a counts file (" + texte(comptes.NbLoci) + " loci, " + texte(comptes.NbPop) +
                " populations of sample sizes " + premiers(comptes.EffPop, 1, [](double n) { return texteReel(n); }) +
                ", rarefaction size " + texte(comptes.Rarefaction) + "): which it is cannot be told. For an FSTAT file, name "
                "the loci with a letter first (L" + TexteAffichable(fstat->nomsLoci[0]) + " for " + TexteAffichable(fstat->nomsLoci[0]) +
                "); for a counts file, leave the fourth value of line 1 out");
    }
    if (fstat)
        return fstat;
    if (lesComptes)
        return std::nullopt;
    throw EDonneesRefusees(source.nom(), ligneFstat,
                           "The file " + nom + " is neither an FSTAT file nor a counts file, though its first lines fit both:\n"
                           "- as an FSTAT file: " + commeFstat + "\n"
                           "- as a counts file: " + commeComptes);
}

void verifierComptes(const DonneesAnalyse& lu, std::int32_t rarefaction, const TablePopulations* table, const std::string& chemin)
{
    if (table)
        throw EDonneesRefusees(chemin, 1,
                               "The counts file " + TexteAffichable(chemin) + " gives its populations' counts itself: a "
                               "population table (" + TexteAffichable(table->fichier) + ") applies only to a 0/1 matrix");
    if (rarefaction != 0 && rarefaction != lu.Rarefaction)
        throw EDonneesRefusees(chemin, 1,
                               "The counts file " + TexteAffichable(chemin) + " sets its own rarefaction size, " +
                                   texte(lu.Rarefaction) + ": a size (" + texte(rarefaction) + ") can be chosen only for a 0/1 matrix");
}

template <typename F>
auto sansManquerDeMemoire(const std::string& chemin, F&& f)
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        throw EMemoire("Not enough memory to read the data file " + TexteAffichable(chemin));
    }
}

std::optional<TablePopulations> table(const std::string& populations)
{
    if (populations.empty())
        return std::nullopt;
    return LectureTablePopulations(populations);
}

} // namespace

FormatEntree FormatDeSource(SourceOctets& source)
{
    const Candidat c = detecter(source);
    if (!c.fstatOuComptes)
        return c.detection.format;
    DonneesAnalyse comptes;
    const FormatEntree f = departager(source, c.detection, comptes) ? FormatEntree::Fstat : FormatEntree::Comptes;
    if (source.peutRecommencer())
        source.recommencer();
    return f;
}

FormatEntree LectureEntreeSource(DonneesAnalyse& donnees, SourceOctets& source, std::int32_t rarefaction, const TablePopulations* table)
{
    return sansManquerDeMemoire(source.nom(), [&] {
        const Candidat c = detecter(source);
        const Detection& d = c.detection;
        DonneesAnalyse lu;
        if (c.fstatOuComptes) {
            std::optional<DecompteMatrice> fstat = departager(source, d, lu);
            if (fstat && table)
                LectureFstat(source, d, table); // refuses the table, as for any FSTAT file
            if (fstat) {
                DonneesDeMatrice(*fstat, rarefaction, lu);
                donnees.remplacerEntree(lu);
                return FormatEntree::Fstat;
            }
            verifierComptes(lu, rarefaction, table, source.nom());
        } else if (d.format == FormatEntree::Comptes) {
            LectureDonneesSource(lu, source);
            verifierComptes(lu, rarefaction, table, source.nom());
        } else {
            DonneesDeMatrice(lireMatrice(source, d, table), rarefaction, lu);
        }
        donnees.remplacerEntree(lu);
        return d.format == FormatEntree::Fstat && c.fstatOuComptes ? FormatEntree::Comptes : d.format;
    });
}

FormatEntree LectureEntree(DonneesAnalyse& donnees, const std::string& chemin, const OptionsLecture& options)
{
    const std::optional<TablePopulations> t = table(options.populations);
    SourceOctets source(chemin);
    return LectureEntreeSource(donnees, source, options.rarefaction, t ? &*t : nullptr);
}

std::optional<DecompteMatrice> LectureDecompteSource(SourceOctets& source, const TablePopulations* table)
{
    return sansManquerDeMemoire(source.nom(), [&]() -> std::optional<DecompteMatrice> {
        const Candidat c = detecter(source);
        if (c.fstatOuComptes) {
            DonneesAnalyse comptes;
            std::optional<DecompteMatrice> fstat = departager(source, c.detection, comptes);
            if (fstat && table)
                LectureFstat(source, c.detection, table); // refuses the table, as for any FSTAT file
            return fstat;
        }
        if (c.detection.format == FormatEntree::Comptes)
            return std::nullopt;
        return lireMatrice(source, c.detection, table);
    });
}

std::optional<DecompteMatrice> LectureDecompte(const std::string& chemin, const std::string& populations)
{
    const std::optional<TablePopulations> t = table(populations);
    SourceOctets source(chemin);
    return LectureDecompteSource(source, t ? &*t : nullptr);
}
