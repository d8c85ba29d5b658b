/*
 * Checks that a run's report and CSV files do not overwrite its inputs or each other, then writes
 * them so that a failure leaves a known state. The checks return a message, empty when the outputs
 * are acceptable, and write nothing. Writing prepares every CSV first, appends the report next and
 * puts the CSV files in place last. Once the report has been appended, a CSV failure that is an
 * I/O error or an interruption no longer stops the loop: it is collected and reported in a single
 * ECsvManquants.
 */
#include "SortiesDuRun.h"

#include "Courbes.h"
#include "Erreurs.h"
#include "Interruption.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Going through u8string makes the path read the bytes as UTF-8 rather than in the platform's
// narrow encoding.
std::filesystem::path cheminDe(const std::string& utf8) { return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())); }

// Whether a and b name one file: the same file when either exists, else the same path once the
// links are followed (a dangling link names the file it will create) and the path made absolute and
// rid of ".", ".." and links in its folders.
bool memeSortie(const std::string& a, const std::string& b)
{
    if (MemeFichier(a, b))
        return true;
    std::error_code e;
    const std::filesystem::path pa = cheminDe(FinDesLiens(a)), pb = cheminDe(FinDesLiens(b));
    // MemeFichier has already compared files that exist, so if either exists here the two differ.
    // Only two outputs yet to be created go on to the comparison by name.
    if (std::filesystem::exists(pa, e) || std::filesystem::exists(pb, e))
        return false;
    const auto normal = [](const std::filesystem::path& p) {
        std::error_code erreur;
        const std::filesystem::path n = std::filesystem::weakly_canonical(std::filesystem::absolute(p, erreur), erreur);
        // When the path cannot be resolved on disk, the fallback cleans up its text alone, without
        // following links in its folders.
        return erreur ? std::filesystem::absolute(p, erreur).lexically_normal() : n;
    };
    return normal(pa) == normal(pb);
}

std::string decrire(const SortieCsv& s) { return "The " + s.nature + " " + TexteAffichable(s.chemin) + " (" + s.option + ")"; }

// How the messages of a failure to write s start.
std::string messageEcriture(const SortieCsv& s)
{
    return EstSortieStandard(s.chemin) ? MessageCsv(s.chemin) : "Cannot write the " + s.nature + " " + TexteAffichable(s.chemin) + ": ";
}

} // namespace

std::vector<FichierProtege> FichiersProteges(const std::string& entree, const std::string& populations, const std::string& rapport,
                                             const std::string& groupes)
{
    std::vector<FichierProtege> proteges;
    if (!entree.empty())
        proteges.push_back({entree, "the input data file"});
    if (!populations.empty())
        proteges.push_back({populations, "the population table"});
    if (!rapport.empty())
        proteges.push_back({rapport, "the report file"});
    if (!groupes.empty())
        proteges.push_back({groupes, "the groups table"});
    return proteges;
}

const FichierProtege* FichierProtegeAtteint(const std::string& cible, const std::vector<FichierProtege>& proteges)
{
    // Standard output is no file on disk, so it can never reach a protected one.
    if (cible.empty() || EstSortieStandard(cible))
        return nullptr;
    for (const FichierProtege& p : proteges)
        if (!p.chemin.empty() && memeSortie(cible, p.chemin))
            return &p;
    return nullptr;
}

std::string RefusDeCible(const std::string& cible, const std::string& designation, const std::vector<FichierProtege>& proteges)
{
    const FichierProtege* p = FichierProtegeAtteint(cible, proteges);
    return p ? designation + " is " + p->role + "; choose another file." : std::string();
}

std::string RefusDesSorties(const std::string& entree, const std::string& populations, const std::string& rapport,
                            const std::vector<SortieCsv>& csv, const std::string& groupes)
{
    if (rapport == "-")
        return "The output file \"-\" would be a file of that name: reports are appended to a file, never to standard "
               "output; give a file name (./- for a file named -).";
    // Reports appended to an input would corrupt it. The files themselves are compared, so that
    // another spelling of the path, a link or a hard link is caught as well.
    const std::vector<FichierProtege> entrees = FichiersProteges(entree, populations, {}, groupes);
    // The report is checked against the inputs alone; in a list that held the report too, it would
    // match itself. The CSV files below are checked against the longer list.
    if (const FichierProtege* p = FichierProtegeAtteint(rapport, entrees))
        return "The output file is " + p->role + "; choose another output file.";
    const std::vector<FichierProtege> proteges = FichiersProteges(entree, populations, rapport, groupes);
    for (std::size_t k = 0; k < csv.size(); ++k) {
        const SortieCsv& s = csv[k];
        if (s.chemin.empty())
            return "The CSV file of " + s.option + " has no name; give a file name, or - for standard output.";
        if (EstSortieStandard(s.chemin)) {
            for (std::size_t m = 0; m < k; ++m)
                if (EstSortieStandard(csv[m].chemin))
                    return csv[m].option + " and " + s.option + " both write to standard output; send one of them to a file.";
            continue;
        }
        if (const std::string refus = RefusDeCible(s.chemin, decrire(s), proteges); !refus.empty())
            return refus;
        // Looking only at earlier entries compares each pair once, and the message names the
        // options in the order given.
        for (std::size_t m = 0; m < k; ++m)
            if (!EstSortieStandard(csv[m].chemin) && memeSortie(csv[m].chemin, s.chemin))
                return "The CSV files of " + csv[m].option + " and " + s.option + " are one file, " +
                       TexteAffichable(s.chemin) + "; choose a file for each.";
    }
    return {};
}

void EcrireSortiesDuRun(const std::string& rapport, const std::vector<SortieCsv>& csv,
                        const std::function<void()>& ecrireRapport)
{
    // Prepared in the order given; put in place renamed first, then written in place, which may
    // wait (a FIFO for its reader) or fail part way.
    std::vector<std::unique_ptr<FichierRemplacant>> fichiers;
    // An exception while preparing a CSV leaves this function before ecrireRapport is called, so
    // the report gains nothing from a run whose tables could not be produced.
    for (const SortieCsv& s : csv) {
        fichiers.push_back(std::make_unique<FichierRemplacant>(s.chemin, messageEcriture(s)));
        s.ecrire(*fichiers.back());
    }
    if (!rapport.empty())
        ecrireRapport();

    // Indices are sorted rather than the files, because csv[k] and fichiers[k] must stay paired.
    // With enPlace() true, false, false the order is 1, 2, 0.
    std::vector<std::size_t> ordre;
    for (const bool enPlace : {false, true})
        for (std::size_t k = 0; k < fichiers.size(); ++k)
            if (fichiers[k]->enPlace() == enPlace)
                ordre.push_back(k);
    std::vector<std::string> manquants;
    std::string causes;
    int premierCode = 0, signal = 0;
    for (const std::size_t k : ordre) {
        try {
            // After a signal no further file is put in place; the remaining ones are only recorded
            // as missing.
            if (signal == 0)
                fichiers[k]->remplacer();
            else
                manquants.push_back(csv[k].chemin);
        } catch (const EInterrompu& e) {
            // Without a report nothing has been appended that the caller must hear about, so the
            // original exception goes through unchanged. With one, the loop goes on in order to
            // list every missing file.
            if (rapport.empty())
                throw;
            signal = e.signal();
            manquants.push_back(csv[k].chemin);
        } catch (const EEntreeSortie& e) {
            if (rapport.empty())
                throw;
            manquants.push_back(csv[k].chemin);
            causes += (causes.empty() ? "" : "; ") + std::string(e.what());
            // The first nonzero code is kept, while the texts of all the I/O errors are joined in
            // causes.
            if (premierCode == 0)
                premierCode = e.code();
        }
        fichiers[k].reset(); // a temporary not put in place is removed here
    }
    if (manquants.empty())
        return;
    // Standard output is named as such: what reached it (a pipe closed by its reader) is cut short.
    std::string liste, surSortieStandard;
    std::size_t fichiersManquants = 0;
    for (const std::size_t k : ordre) {
        if (std::find(manquants.begin(), manquants.end(), csv[k].chemin) == manquants.end())
            continue;
        if (EstSortieStandard(csv[k].chemin)) {
            surSortieStandard = "the CSV text of " + csv[k].option + " on standard output is incomplete";
            continue;
        }
        liste += (liste.empty() ? "" : ", ") + TexteAffichable(csv[k].chemin);
        ++fichiersManquants;
    }
    // Reached only with a report, since without one the first failure was rethrown above.
    std::string message = "The report was appended to " + TexteAffichable(rapport) + ", but ";
    if (fichiersManquants > 0)
        message += (fichiersManquants == 1 ? "the CSV file " : "the CSV files ") + liste +
                   (fichiersManquants == 1 ? " is" : " are") + " missing" + (surSortieStandard.empty() ? "" : " and ");
    // An interruption adds nothing to causes, so a run stopped by signal 2 with no other error
    // ends in ": stopped by signal 2" before the closing advice.
    message += surSortieStandard + ": " + causes;
    if (signal != 0)
        message += (causes.empty() ? "" : "; ") + std::string("stopped by signal ") + std::to_string(signal);
    message += "; run again without the report file to write only the CSV files";
    throw ECsvManquants(rapport, manquants, premierCode, signal, message);
}
