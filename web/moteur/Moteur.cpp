// The engine for the web page: the same command raremark-cli runs, on files the page has written
// into the module's in-memory file system, so that the report and the CSV files are the CLI's
// bytes. Every call returns one JSON object as text (valid until the next call): the page's
// worker reads it, then the output files themselves.

#include "CommandeExecution.h"
#include "CommandeLecture.h"
#include "Parallele.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string reponse;

// A JSON string literal; the engine's text is UTF-8 already.
std::string Json(const std::string& s)
{
    std::string r = "\"";
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            r += '\\';
            r += c;
        } else if (u < 0x20) {
            static const char* hex = "0123456789abcdef";
            r += "\\u00";
            r += hex[u >> 4];
            r += hex[u & 15];
        } else {
            r += c;
        }
    }
    return r + "\"";
}

std::string ListeJson(const std::vector<std::string>& v)
{
    std::string r = "[";
    for (std::size_t k = 0; k < v.size(); ++k)
        r += (k ? "," : "") + Json(v[k]);
    return r + "]";
}

// A failure as the page shows it: the engine's message, word for word as raremark-cli prints it,
// with what it is about (its kind, the file, the line and the cell).
const char* Echec(const ErreurCommande& e)
{
    reponse = "{\"ok\":false,\"genre\":" + Json(NomDuGenre(e.genre)) + ",\"message\":" + Json(e.message) +
              ",\"chemin\":" + Json(e.chemin) + ",\"ligne\":" + std::to_string(e.ligne) +
              ",\"colonne\":" + std::to_string(e.colonne) + "}";
    return reponse.c_str();
}

} // namespace

extern "C" {

// The summary of the data file at entree (with the population table at populations, empty for
// none): its format, loci, populations with their sizes, missing scores and, for a matrix, the
// loci kept at each n with the size proposed, as the window's size dialog shows them.
const char* rm_examiner(const char* entree, const char* populations)
{
    FixerFils(1); // no threads in this module: every job runs on the calling thread
    const Issue<MatriceLue> lecture = CommandeLecture(entree, populations, true);
    if (lecture.erreur)
        return Echec(*lecture.erreur);
    const MatriceLue& lu = lecture.resultats;
    if (const DecompteMatrice* m = lu.matrice.get()) {
        std::string pops = "[", conservation = "[";
        for (std::size_t j = 0; j < m->populations(); ++j)
            pops += (j ? "," : "") + std::string("{\"nom\":") + Json(m->nomsPop[j]) +
                    ",\"taille\":" + std::to_string(m->individus[j]) + "}";
        for (std::size_t k = 0; k < lu.conservation.size(); ++k)
            conservation += (k ? "," : "") + std::string("[") + std::to_string(lu.conservation[k].n) + "," +
                            std::to_string(lu.conservation[k].lociConserves) + "," +
                            (lu.conservation[k].populationLimitante ? std::to_string(*lu.conservation[k].populationLimitante) : "null") +
                            "]";
        reponse = "{\"ok\":true,\"matrice\":true,\"format\":" + Json(NomFormat(m->format)) +
                  ",\"loci\":" + std::to_string(m->loci()) + ",\"populations\":" + pops +
                  "],\"manquants\":" + std::to_string(m->nbManquants) + ",\"conservation\":" + conservation +
                  "],\"propose\":" + std::to_string(lu.proposee) + ",\"notices\":" + ListeJson(lecture.notices) + "}";
        return reponse.c_str();
    }
    const DonneesAnalyse& d = *lu.comptes;
    std::string pops = "[";
    for (std::size_t j = 1; j <= d.populations(); ++j) {
        char effectif[32];
        std::snprintf(effectif, sizeof effectif, "%.17g", d.EffPop[j]);
        pops += (j > 1 ? "," : "") + std::string("{\"nom\":") + Json(d.nomPop(j)) + ",\"taille\":" + effectif + "}";
    }
    reponse = "{\"ok\":true,\"matrice\":false,\"format\":" + Json(NomFormat(FormatEntree::Comptes)) +
              ",\"loci\":" + std::to_string(d.loci()) + ",\"populations\":" + pops + "],\"manquants\":0,\"taille\":" +
              std::to_string(d.Rarefaction) + ",\"notices\":" + ListeJson(lecture.notices) + "}";
    return reponse.c_str();
}

// The run of raremark-cli entree rapport --size taille [--populations populations] [--groups
// groupes] --table table --curve courbe --loci loci --kept conserves --summary resume --pairs
// paires --group-test testGroupes --group-curve courbeGroupes: empty paths are left out (the
// summary's format from its path's ending, as the CLI takes it). Returns the notices, or the
// message raremark-cli would print.
const char* rm_analyser(const char* entree, const char* populations, const char* groupes, std::int32_t rarefaction,
                        const char* rapport, const char* table, const char* courbe, const char* loci,
                        const char* conserves, const char* resume, const char* paires, const char* testGroupes,
                        const char* courbeGroupes)
{
    FixerFils(1);
    DonneesAnalyse donnees;
    donnees.FichierEntree = entree;
    donnees.FichierSortie = rapport;
    donnees.RarefactionChoisie = rarefaction;
    DemandeCsv csv;
    const auto demande = [](const char* chemin) { return *chemin ? std::optional<std::string>(chemin) : std::nullopt; };
    csv.table = demande(table);
    csv.courbe = demande(courbe);
    csv.loci = demande(loci);
    csv.conserves = demande(conserves);
    csv.resume = demande(resume);
    csv.paires = demande(paires);
    csv.groupes = demande(groupes);
    csv.testGroupes = demande(testGroupes);
    csv.courbeGroupes = demande(courbeGroupes);
    const Issue<AnalyseFaite> issue = CommandeExecution(donnees, csv, populations);
    if (issue.erreur)
        return Echec(*issue.erreur);
    reponse = "{\"ok\":true,\"notices\":" + ListeJson(issue.notices) + "}";
    return reponse.c_str();
}

} // extern "C"
