/*
 * Takes a request from its first checks to its written files. CommandeExecution refuses a request
 * that does not hold together before it reads the data file, then reads the data, fills a Calculs
 * with what the writers need, and passes the writers to LancerRun. The writers are built while
 * that Calculs is still empty, so that their paths can be checked before the reading; they refer
 * to it and find its values when they run. Failures after the checks travel as exceptions to one
 * handler, which stores them in the returned Issue.
 */
#include "CommandeExecution.h"

#include "BandesPriveesGroupes.h"
#include "CommandeResume.h"
#include "ComparaisonPaires.h"
#include "Courbes.h"
#include "Descripteurs.h"
#include "EcritureResultats.h"
#include "Interruption.h"
#include "LectureMatrice.h"
#include "LociConserves.h"
#include "Rarefaction.h"
#include "SortiesDuRun.h"
#include "TexteResume.h"

#include <cctype>
#include <new>
#include <vector>

namespace {

// Releases the result group on every way out of a run, so that each run starts from zero.
class ResultatsDuRun {
public:
    // If creerResultats throws, the destructor does not run, as the object was never fully built.
    explicit ResultatsDuRun(DonneesAnalyse& d) : d_(d) { d_.creerResultats(); }
    ~ResultatsDuRun() { d_.libererResultats(); }
    // A copy would release the same results a second time.
    ResultatsDuRun(const ResultatsDuRun&) = delete;
    ResultatsDuRun& operator=(const ResultatsDuRun&) = delete;

private:
    DonneesAnalyse& d_;
};

// What a run computes beforehand for the files asked for, filled once the data file is read.
struct Calculs {
    // Filled for the table, the curves, the summary or the group test, which all read it.
    std::optional<Courbes> courbes;
    // Stays empty for a counts file, and also when neither the kept loci nor the summary is asked
    // for.
    std::optional<DecompteMatrice> matrice;
    std::optional<Descripteurs> resume;
    std::optional<Groupes> groupes;
    // Computed before the writing, unlike the groups' private bands, because its notices go into
    // the Issue first.
    std::optional<ResultatTestGroupes> testGroupes;
};

// The files asked for, each with what writes its text from the data set as read (and from what
// was computed once beforehand).
std::vector<SortieCsv> sortiesCsv(const DonneesAnalyse& d, const DemandeCsv& demande, const Calculs& calculs)
{
    // These refer to the optionals themselves, not to their contents, which do not exist yet.
    // Copying them here would leave the writers with empty values.
    const std::optional<Courbes>& courbes = calculs.courbes;
    const std::optional<DecompteMatrice>& matrice = calculs.matrice;
    std::vector<SortieCsv> csv;
    // The writers dereference their optional without a test, so each output added here needs its
    // condition in CommandeExecution, where the value is filled.
    if (demande.table)
        csv.push_back({"--table", *demande.table, [&courbes](FichierRemplacant& f) { EcrireCsvTable(*courbes, f); }});
    if (demande.courbe)
        csv.push_back({"--curve", *demande.courbe, [&courbes](FichierRemplacant& f) { EcrireCsvCourbe(*courbes, f); }});
    if (demande.loci)
        csv.push_back({"--loci", *demande.loci, [&d](FichierRemplacant& f) { EcrireCsvLoci(d, f); }});
    if (demande.comptes)
        csv.push_back({"--counts", *demande.comptes, [&d](FichierRemplacant& f) { EcrireFichierComptes(d, f); }});
    if (demande.conserves)
        csv.push_back({"--kept", *demande.conserves, [&matrice](FichierRemplacant& f) {
                           const std::string t = TexteCsvConservation(*matrice, TableConservation(*matrice));
                           f.ecrire(t.data(), t.size());
                       }});
    if (demande.resume) {
        // CommandeExecution refuses a name without a known format before it calls this function,
        // so the fallback to CSV does not come into play from there.
        const FormatResume format = FormatDuResume(*demande.resume).value_or(FormatResume::Csv);
        const char* nature = format == FormatResume::Markdown ? "Markdown file"
                             : format == FormatResume::Latex  ? "LaTeX file"
                                                              : "CSV file";
        csv.push_back({"--summary", *demande.resume,
                       [&calculs, format, &demande](FichierRemplacant& f) {
                           EcrireResume(*calculs.resume, format, f, demande.decimales);
                       },
                       nature});
    }
    // The pairs and the groups' private bands are computed as their files are written, one at a
    // time. Their temporaries are open meanwhile, so that a signal asks the run to stop rather than
    // ending it: the computation looks at the request as it goes, not only at its next block.
    const Progression arret = [](double) {
        // The function itself always returns true, so a stop can only come out of VerifierArret.
        VerifierArret();
        return true;
    };
    if (demande.paires)
        csv.push_back(
            {"--pairs", *demande.paires, [&d, arret](FichierRemplacant& f) { EcrireCsvPaires(ComparerPaires(d, arret), f); }});
    if (demande.testGroupes)
        csv.push_back({"--group-test", *demande.testGroupes,
                       [&calculs](FichierRemplacant& f) { EcrireCsvTestGroupes(*calculs.testGroupes, f); }});
    if (demande.courbeGroupes)
        csv.push_back({"--group-curve", *demande.courbeGroupes, [&d, &calculs, arret](FichierRemplacant& f) {
                           EcrireCsvCourbeGroupes(CalculPriveesGroupes(d, *calculs.groupes, arret), f);
                       }});
    return csv;
}

} // namespace

void LancerRun(DonneesAnalyse& d, const std::vector<SortieCsv>& csv, const std::function<void(const std::string&)>& notice)
{
    // Without a report path, the results are neither created nor computed and no completion notice
    // is sent: the CSV writers work from the data set and from what was computed beforehand.
    if (d.FichierSortie.empty()) {
        EcrireSortiesDuRun({}, csv, {});
        return;
    }
    try {
        // Comes first, since the computations that follow need the result group, and its
        // destructor releases the group even when one of them throws.
        ResultatsDuRun resultats(d);
        CalculRarefaction(d);
        CalculPolymorphisme(d);
        // The report is written from a callback given along with the CSV list, so that one call
        // handles all the run's files.
        EcrireSortiesDuRun(d.FichierSortie, csv, [&] {
            EcritureResultats(d, d.FichierSortie);
            // Only once the whole report is in the file.
            notice(NoticeAnalyseTerminee);
        });
    } catch (const std::bad_alloc&) {
        // Covers only a run with a report; in the branch above, bad_alloc leaves unchanged and the
        // caller words it.
        throw EMemoire("Not enough memory to analyse " + std::to_string(d.NbLoci) + " loci x " +
                       std::to_string(d.NbPop) + " populations");
    }
}

Issue<AnalyseFaite> CommandeExecution(DonneesAnalyse& d, const DemandeCsv& demande, const std::string& populations)
{
    Issue<AnalyseFaite> issue;
    // An input alone is not enough: there must be a report path or at least one file asked for.
    if (d.FichierEntree.empty() || (d.FichierSortie.empty() && demande.vide())) {
        issue.erreur = Refus(GenreErreur::CheminManquant, MessageFichiersManquants);
        return issue;
    }
    if (demande.resume && !FormatDuResume(*demande.resume)) {
        issue.erreur = Refus(GenreErreur::Autre,
                             "The summary file " + TexteAffichable(*demande.resume) +
                                 " (--summary) does not tell its format: give a name ending in .csv (CSV), .md (Markdown) "
                                 "or .tex (LaTeX), or - for CSV on standard output.",
                             *demande.resume);
        return issue;
    }
    // Both ends are allowed: 0 and 15 pass, -1 and 16 are refused. The check applies even when no
    // summary is asked for.
    if (demande.decimales < 0 || demande.decimales > 15) {
        issue.erreur = Refus(GenreErreur::Autre, "The summary's digits (--digits) are " + std::to_string(demande.decimales) +
                                                     "; give 0 to 15.");
        return issue;
    }
    if (demande.optionsTest.tirages < 1) {
        issue.erreur = Refus(GenreErreur::Autre, "The group test's permutations (--permutations) are " +
                                                     std::to_string(demande.optionsTest.tirages) + "; give 1 or more.");
        return issue;
    }
    // An absent groups path and an empty one are treated alike from here on.
    const std::string groupes = demande.groupes.value_or(std::string());
    if ((demande.testGroupes || demande.courbeGroupes) && groupes.empty() && populations.empty()) {
        issue.erreur = Refus(GenreErreur::Autre, std::string(demande.testGroupes ? "--group-test" : "--group-curve") +
                                                     " compares groups of populations: give the groups table (--groups), "
                                                     "or a population table (--populations) with a group column.");
        return issue;
    }
    // Declared before csv and kept in place until the end, because the writers hold references
    // into it.
    Calculs calculs;
    const std::vector<SortieCsv> csv = sortiesCsv(d, demande, calculs);
    // The last check, as it needs the finished list of outputs, and still ahead of any reading, so
    // a refusal leaves d as it was.
    if (const std::string refus = RefusDesSorties(d.FichierEntree, populations, d.FichierSortie, csv, groupes); !refus.empty()) {
        issue.erreur = Refus(GenreErreur::SortieRefusee, refus);
        return issue;
    }
    try {
        try {
            std::optional<DecompteMatrice>& matrice = calculs.matrice;
            if (demande.conserves || demande.resume) {
                // The loci kept at every n and the summary's raw figures need the matrix's tallies:
                // read once, the data set made of them.
                matrice = LectureDecompte(d.FichierEntree, populations);
                // Only --kept is refused here; a summary alone goes on with a counts file, read
                // further down by LectureEntree.
                if (!matrice && demande.conserves) {
                    issue.erreur = Refus(GenreErreur::Autre,
                                         "--kept lists the loci a 0/1 matrix keeps at each rarefaction size; " +
                                             TexteAffichable(d.FichierEntree) +
                                             " is a counts file, which has no missing scores: every locus is kept at every size.",
                                         d.FichierEntree);
                    return issue;
                }
                if (matrice) {
                    // Built in a local data set first, so that a failure in DonneesDeMatrice comes
                    // before d's own entry is replaced.
                    DonneesAnalyse lu;
                    DonneesDeMatrice(*matrice, d.RarefactionChoisie, lu);
                    d.remplacerEntree(lu);
                } else {
                    LectureEntree(d, d.FichierEntree, {d.RarefactionChoisie, populations});
                }
            } else {
                LectureEntree(d, d.FichierEntree, {d.RarefactionChoisie, populations});
            }
        } catch (const std::bad_alloc&) {
            throw EMemoire("Not enough memory to read the data file " + d.FichierEntree);
        }
        // Set as soon as the reading succeeds, whatever fails later: CommandeAnalyse relies on it
        // to replace the notices on display with this file's.
        issue.resultats.lu = true;
        issue.notices = d.NoticesLecture; // loci left out of a matrix, ...
        // This condition has to name each output that dereferences calculs.courbes, the summary
        // and the group test included; one left out would read an empty optional.
        if (demande.table || demande.courbe || demande.resume || demande.testGroupes) {
            try {
                // The table alone needs only the figures at n, not the whole curves.
                calculs.courbes = demande.courbe ? CalculCourbes(d) : CalculTable(d);
            } catch (const std::bad_alloc&) {
                throw EMemoire("Not enough memory for the rarefaction curves of " + TexteAffichable(d.FichierEntree));
            }
        }
        // Comes after the curves, which both forms take; the tallies are used as well when the
        // file was a matrix.
        if (demande.resume)
            calculs.resume = calculs.matrice ? ResumeDescripteurs(*calculs.matrice, d, *calculs.courbes)
                                             : ResumeDescripteurs(d, *calculs.courbes);
        if (demande.testGroupes || demande.courbeGroupes) {
            // Without a groups table, the population table's group column (one row per individual).
            calculs.groupes = groupes.empty() ? LectureGroupes(populations, d, true) : LectureGroupes(groupes, d);
            // With a test, its notices already include the groups' own, so the other branch adds
            // those only when no test is made; adding both would show them twice.
            if (demande.testGroupes) {
                calculs.testGroupes = TesterGroupes(*calculs.courbes, *calculs.groupes, demande.optionsTest);
                // The groups' notices and the test's own.
                issue.notices.insert(issue.notices.end(), calculs.testGroupes->notices.begin(),
                                     calculs.testGroupes->notices.end());
            } else {
                issue.notices.insert(issue.notices.end(), calculs.groupes->notices.begin(), calculs.groupes->notices.end());
            }
        }
        try {
            // Notices from the run are appended, so they follow those of the reading and of the
            // groups.
            LancerRun(d, csv, [&issue](const std::string& n) { issue.notices.push_back(n); });
        } catch (const std::bad_alloc&) {
            throw EMemoire("Not enough memory to write the CSV files");
        }
    } catch (...) {
        // Only the error is set: the notices and the lu mark gathered before the failure are still
        // returned with it.
        issue.erreur = ErreurDe(std::current_exception(), d.FichierEntree);
    }
    return issue;
}
