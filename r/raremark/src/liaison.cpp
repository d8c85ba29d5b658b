// The engine as R sees it: the rarefaction command, its tables as data frames, and the report.
// R/raremark.R presents them (classes, conditions, methods).

#include "CommandeRarefaction.h"
#include "DecompteScores.h"

#include <Rcpp.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Rcpp;

namespace {

using PointeurDonnees = XPtr<std::shared_ptr<DonneesAnalyse>>;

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

// A table as a data frame: whole numbers as integers, undefined figures as NA, names as character.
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
                v[static_cast<R_xlen_t>(k)] = static_cast<int>(col.entiers[k]);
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

// The outcome as R sees it; a failure as list(erreur = message), which R signals as a condition.
List resultat(IssueRarefaction&& r)
{
    if (r.annule)
        throw Rcpp::internal::InterruptedException();
    if (!r.erreur.empty())
        return List::create(Named("erreur") = textes({r.erreur}));
    const int n = r.donnees->Rarefaction;
    PointeurDonnees donnees(new std::shared_ptr<DonneesAnalyse>(std::move(r.donnees)), true);
    return List::create(Named("table") = cadre(r.table), Named("curve") = cadre(r.courbe), Named("loci") = cadre(r.loci),
                        Named("kept") = cadre(r.conservation), Named("notices") = textes(r.notices), Named("n") = n,
                        Named("donnees") = donnees);
}

} // namespace

// [[Rcpp::export(.rarefier_fichier)]]
List rarefierFichier(std::string chemin, int n, std::string populations)
{
    return resultat(CommandeRarefaction(chemin, n, continuer, populations));
}

// [[Rcpp::export(.rarefier_scores)]]
List rarefierScores(SEXP scores, IntegerVector population, CharacterVector nomsPop, CharacterVector nomsLoci, int n, std::string nom,
                    CharacterVector notices)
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
    return resultat(CommandeRarefaction(
        [&] { return reels ? DecompteDeScores(REAL(scores), s) : DecompteDeScores(INTEGER(scores), s); }, nom, n, continuer));
}

// [[Rcpp::export(.ecrire_rapport)]]
String ecrireRapport(SEXP donnees, std::string chemin)
{
    const PointeurDonnees d(donnees);
    return EcrireRapport(**d, chemin);
}
