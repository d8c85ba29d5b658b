// The engine as R sees it: the rarefaction command, its tables as data frames, the report, and
// the summary and comparisons of a result. R/raremark.R presents them (classes, conditions, methods).

#include "CommandeComparaisons.h"
#include "CommandeEcriture.h"
#include "CommandeRarefaction.h"
#include "CommandeResume.h"
#include "Parallele.h"

#include <Rcpp.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Rcpp;

namespace {

// What the report, the summary and the comparisons start from, kept alive for as long as R holds
// the result: the data set, its table (or curves) at n and a matrix's tallies of every locus.
struct Analyse {
    std::shared_ptr<DonneesAnalyse> donnees;
    std::shared_ptr<const Courbes> courbes;
    std::shared_ptr<const DecompteMatrice> matrice;
};
using PointeurAnalyse = XPtr<Analyse>;

// Whether the user pressed Ctrl+C (or Esc), asked without letting R jump over the engine's frames:
// R_CheckUserInterrupt runs at R's top level, where its jump stops.
void verifierInterruption(void*) { R_CheckUserInterrupt(); }
bool continuer(double) { return R_ToplevelExec(verifierInterruption, nullptr) != FALSE; }

SEXP textes(const std::vector<std::string>& v)
{
    CharacterVector r(v.size());
    for (std::size_t k = 0; k < v.size(); ++k)
        SET_STRING_ELT(r, static_cast<R_xlen_t>(k), Rf_mkCharLenCE(v[k].data(), static_cast<int>(v[k].size()), CE_UTF8));
    return r;
}

std::vector<std::string> textesDe(const CharacterVector& v)
{
    std::vector<std::string> r;
    r.reserve(static_cast<std::size_t>(v.size()));
    for (R_xlen_t k = 0; k < v.size(); ++k)
        r.emplace_back(Rf_translateCharUTF8(STRING_ELT(v, k)));
    return r;
}

// A table as a data frame: whole numbers as integers, undefined figures and empty fields as NA
// (the pooled row's population number), names as character.
DataFrame cadre(const Tableau& t)
{
    List colonnes(t.size());
    CharacterVector noms(t.size());
    for (std::size_t c = 0; c < t.size(); ++c) {
        const Colonne& col = t[c];
        noms[static_cast<R_xlen_t>(c)] = col.nom;
        switch (col.genre) {
        case Colonne::Genre::Entier: {
            IntegerVector v(col.entiers.size());
            for (std::size_t k = 0; k < col.entiers.size(); ++k)
                v[static_cast<R_xlen_t>(k)] = !col.vides.empty() && col.vides[k] ? NA_INTEGER : static_cast<int>(col.entiers[k]);
            colonnes[static_cast<R_xlen_t>(c)] = v;
            break;
        }
        case Colonne::Genre::Reel: {
            NumericVector v(col.reels.size());
            for (std::size_t k = 0; k < col.reels.size(); ++k)
                v[static_cast<R_xlen_t>(k)] = std::isnan(col.reels[k]) ? NA_REAL : col.reels[k];
            colonnes[static_cast<R_xlen_t>(c)] = v;
            break;
        }
        case Colonne::Genre::Texte: colonnes[static_cast<R_xlen_t>(c)] = textes(col.textes); break;
        }
    }
    colonnes.attr("names") = noms;
    colonnes.attr("class") = "data.frame";
    colonnes.attr("row.names") = IntegerVector::create(NA_INTEGER, -static_cast<int>(t.empty() ? 0 : t[0].lignes()));
    return colonnes;
}

// What the report reads of a data set, as plain R data: an external pointer does not outlive the
// session (saveRDS keeps it as a null address), these do, and the data set is rebuilt from them.
// Counts and missing scores are L x P integer matrices (missing NULL when none is missing).
List entreeSimple(const DonneesAnalyse& d)
{
    const std::size_t L = d.loci(), P = d.populations();
    IntegerMatrix comptes(static_cast<int>(L), static_cast<int>(P));
    IntegerMatrix manquants(static_cast<int>(L), static_cast<int>(P));
    bool avecManquants = false;
    for (std::size_t j = 1; j <= P; ++j)
        for (std::size_t i = 1; i <= L; ++i) {
            const auto k = static_cast<R_xlen_t>((j - 1) * L + (i - 1));
            comptes[k] = d.Effectifs(i, j);
            manquants[k] = d.Effectifs.manquants(i, j);
            avecManquants = avecManquants || manquants[k] != 0;
        }
    return List::create(Named("loci") = d.NbLoci, Named("populations") = d.NbPop, Named("n") = d.Rarefaction,
                        Named("effectifs") = NumericVector(d.EffPop.begin() + (d.EffPop.empty() ? 0 : 1), d.EffPop.end()),
                        Named("comptes") = comptes, Named("manquants") = avecManquants ? SEXP(manquants) : R_NilValue,
                        Named("numeros") = IntegerVector(d.NumerosLoci.begin() + (d.NumerosLoci.empty() ? 0 : 1), d.NumerosLoci.end()));
}

std::shared_ptr<DonneesAnalyse> reconstruire(const List& e)
{
    auto d = std::make_shared<DonneesAnalyse>();
    d->NbLoci = as<int>(e["loci"]);
    d->NbPop = as<int>(e["populations"]);
    d->Rarefaction = as<int>(e["n"]);
    const NumericVector effectifs = e["effectifs"];
    d->EffPop.assign(1, 0.0);
    d->EffPop.insert(d->EffPop.end(), effectifs.begin(), effectifs.end());
    const IntegerVector numeros = e["numeros"];
    if (numeros.size() > 0) {
        d->NumerosLoci.assign(1, 0);
        d->NumerosLoci.insert(d->NumerosLoci.end(), numeros.begin(), numeros.end());
    }
    const auto L = static_cast<std::size_t>(d->NbLoci), P = static_cast<std::size_t>(d->NbPop);
    const IntegerVector comptes = e["comptes"];
    const SEXP manquants = e["manquants"];
    d->Effectifs.redimensionner(L + 1, P + 1);
    for (std::size_t i = 1; i <= L; ++i)
        for (std::size_t j = 1; j <= P; ++j) {
            const auto k = static_cast<R_xlen_t>((j - 1) * L + (i - 1));
            d->Effectifs.affecter(i, j, comptes[k], Rf_isNull(manquants) ? 0 : INTEGER(manquants)[k]);
        }
    return d;
}

// The outcome as R sees it; a failure as list(erreur = message), which R signals as a condition.
List resultat(IssueRarefaction&& r)
{
    if (r.erreur && r.erreur->genre == GenreErreur::Annulee)
        throw Rcpp::internal::InterruptedException();
    if (r.erreur)
        return List::create(Named("erreur") = textes({r.erreur->message}), Named("genre") = NomDuGenre(r.erreur->genre));
    ResultatRarefaction& res = r.resultats;
    const int n = res.donnees->Rarefaction;
    const List entree = entreeSimple(*res.donnees);
    PointeurAnalyse pointeur(new Analyse{std::move(res.donnees), std::move(res.courbes), std::move(res.matrice)}, true);
    return List::create(Named("table") = cadre(res.table), Named("curve") = cadre(res.courbe), Named("loci") = cadre(res.loci),
                        Named("kept") = cadre(res.conservation), Named("notices") = textes(r.notices), Named("n") = n,
                        Named("donnees") = List::create(Named("pointeur") = pointeur, Named("entree") = entree));
}

// The engine's threads for one call (fils, checked by the R side: 1 .. PlusDeFils, 0 for every
// core), back to every core afterwards. The count is the engine's own setting: the figures are the
// same whatever it is.
class FilsDeLAppel {
public:
    explicit FilsDeLAppel(int fils) { FixerFils(static_cast<std::size_t>(fils)); }
    ~FilsDeLAppel() { FixerFils(0); }
    FilsDeLAppel(const FilsDeLAppel&) = delete;
    FilsDeLAppel& operator=(const FilsDeLAppel&) = delete;
};

// The analysis a result keeps; none when the result was read back by readRDS, which keeps the
// pointer as a null address.
const Analyse* analyseDe(const List& donnees)
{
    const SEXP p = donnees["pointeur"];
    return TYPEOF(p) == EXTPTRSXP && R_ExternalPtrAddr(p) != nullptr ? PointeurAnalyse(p).get() : nullptr;
}

// A result read back without its analysis, which R says in its words.
List analysePerdue() { return List::create(Named("perdue") = true); }

// A command's outcome as R sees it: what presenter makes of its results, or list(erreur, genre),
// with its notices either way (a failure keeps those said before it).
template <typename Resultats, typename Presentation>
List presente(const Issue<Resultats>& issue, Presentation presenter)
{
    if (issue.erreur && issue.erreur->genre == GenreErreur::Annulee)
        throw Rcpp::internal::InterruptedException();
    List l = issue.erreur ? List::create(Named("erreur") = textes({issue.erreur->message}), Named("genre") = NomDuGenre(issue.erreur->genre))
                          : presenter(issue.resultats);
    l.push_back(textes(issue.notices), "notices");
    return l;
}

} // namespace

// [[Rcpp::export(.plus_de_fils)]]
int plusDeFils()
{
    return static_cast<int>(PlusDeFils);
}

// [[Rcpp::export(.rarefier_fichier)]]
List rarefierFichier(std::string chemin, int n, std::string populations, bool courbes, int fils)
{
    const FilsDeLAppel f(fils);
    return resultat(CommandeRarefaction(chemin, n, continuer, populations, courbes));
}

// [[Rcpp::export(.rarefier_scores)]]
List rarefierScores(SEXP scores, IntegerVector population, CharacterVector nomsPop, CharacterVector nomsLoci, int n, std::string nom,
                    CharacterVector notices, bool courbes, int fils)
{
    // An R matrix is column-major: individual k's score at locus i is at k + i x rows.
    const SEXP dims = Rf_getAttrib(scores, R_DimSymbol);
    ScoresEnMemoire s;
    s.individus = static_cast<std::size_t>(INTEGER(dims)[0]);
    s.loci = static_cast<std::size_t>(INTEGER(dims)[1]);
    s.pasIndividu = 1;
    s.pasLocus = static_cast<std::ptrdiff_t>(s.individus);
    s.population.assign(population.begin(), population.end());
    s.nomsPop = textesDe(nomsPop);
    s.nomsLoci = textesDe(nomsLoci);
    s.nom = nom;
    s.notices = textesDe(notices);
    s.naEntierR = true; // an integer or logical matrix holds NA as the smallest int
    const bool reels = TYPEOF(scores) == REALSXP;
    const FilsDeLAppel f(fils);
    return resultat(reels ? CommandeRarefaction(REAL(scores), s, n, continuer, courbes)
                          : CommandeRarefaction(INTEGER(scores), s, n, continuer, courbes));
}

// [[Rcpp::export(.ecrire_rapport)]]
String ecrireRapport(List donnees, std::string chemin, int fils)
{
    const FilsDeLAppel f(fils);
    // A result read back by readRDS holds a null pointer: the data set is rebuilt from its plain copy.
    const SEXP p = donnees["pointeur"];
    const auto ecrire = [&chemin](DonneesAnalyse& d) {
        const Issue<Ecrit> issue = CommandeEcritureRapport(d, chemin);
        return issue.erreur ? issue.erreur->message : std::string();
    };
    if (TYPEOF(p) == EXTPTRSXP && R_ExternalPtrAddr(p) != nullptr)
        return ecrire(*PointeurAnalyse(p)->donnees);
    return ecrire(*reconstruire(donnees["entree"]));
}

// The summary of a result: its table (format "data.frame", every figure at full precision), or its
// text in "markdown" or "latex" with decimales digits.
// [[Rcpp::export(.resume)]]
List resume(List donnees, std::string format, int decimales)
{
    const Analyse* a = analyseDe(donnees);
    if (a == nullptr)
        return analysePerdue();
    const Issue<ResultatResume> r = CommandeResume(*a->donnees, *a->courbes, a->matrice.get());
    if (!r.reussie() || format == "data.frame")
        return presente(r, [](const ResultatResume& x) { return List::create(Named("tableau") = cadre(x.tableau)); });
    Issue<std::string> t =
        CommandeTexteResume(r.resultats.descripteurs, format == "markdown" ? FormatResume::Markdown : FormatResume::Latex, decimales);
    t.notices.insert(t.notices.begin(), r.notices.begin(), r.notices.end());
    return presente(t, [](const std::string& texte) { return List::create(Named("texte") = textes({texte})); });
}

// [[Rcpp::export(.paires)]]
List paires(List donnees)
{
    const Analyse* a = analyseDe(donnees);
    if (a == nullptr)
        return analysePerdue();
    return presente(CommandePaires(*a->donnees, continuer),
                    [](const ResultatPaires& p) { return List::create(Named("tableau") = cadre(p.tableau)); });
}

// The groups from the groups table at chemin, or (chemin empty) population k in groupesDe[k], a
// table that messages call nom; graine and tirages checked by the R side (whole, 0 .. 2^53 and
// 1 .. 2^53), which doubles hold exactly.
// [[Rcpp::export(.groupes)]]
List groupes(List donnees, std::string chemin, CharacterVector populations, CharacterVector groupesDe, std::string nom, double graine,
             double tirages)
{
    const Analyse* a = analyseDe(donnees);
    if (a == nullptr)
        return analysePerdue();
    const SourceGroupes source = chemin.empty() ? SourceGroupes::EnMemoire(textesDe(populations), textesDe(groupesDe), nom)
                                                : SourceGroupes::Fichier(chemin);
    OptionsTestGroupes options;
    options.graine = static_cast<std::uint64_t>(graine);
    options.tirages = static_cast<std::int64_t>(tirages);
    return presente(CommandeGroupes(*a->donnees, *a->courbes, source, options, continuer), [](const ResultatGroupes& g) {
        return List::create(Named("test") = cadre(g.tableauTest), Named("curve") = cadre(g.tableauCourbe));
    });
}
