// Times the descriptors of a Table 1 on a 0/1 matrix (or a counts file) against the plain run,
// both in this process:
//   plain    the input read at n (the smallest population unless N is given), the report computed
//            and written (as raremark-cli INPUT OUTPUT does)
//   summary  the same from the matrix's tallies (LectureDecompte, then DonneesDeMatrice; a counts
//            file read as it is), plus the rarefaction table at n, the descriptors and their CSV,
//            Markdown and LaTeX files
// alternated, RUNS of each (default 5). Usage: temps_resume INPUT [RUNS [N]]. Prints the medians of
// the wall-clock and processor times, their ratios, and the summary's parts in its last run.

#include "Courbes.h"
#include "Descripteurs.h"
#include "EcritureResultats.h"
#include "LectureMatrice.h"
#include "Rarefaction.h"
#include "TexteResume.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

double horloge(clockid_t c)
{
    timespec t{};
    clock_gettime(c, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Temps {
    double mur = 0, processeur = 0;
};

Temps maintenant() { return {horloge(CLOCK_MONOTONIC), horloge(CLOCK_PROCESS_CPUTIME_ID)}; }
Temps ecart(Temps a, Temps b) { return {b.mur - a.mur, b.processeur - a.processeur}; }

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

void rapport(DonneesAnalyse& d, const std::string& sortie)
{
    std::filesystem::remove(sortie);
    d.creerResultats();
    CalculRarefaction(d);
    CalculPolymorphisme(d);
    EcritureResultats(d, sortie);
    d.libererResultats();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: temps_resume INPUT [RUNS [N]]\n");
        return 2;
    }
    const std::string matrice = argv[1];
    const int essais = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::int32_t n = argc == 4 ? std::atoi(argv[3]) : 0;
    const std::string dossier = (std::filesystem::temp_directory_path() / "raremark-temps-resume").string();
    std::filesystem::create_directories(dossier);
    const std::string sortie = dossier + "/report.txt";

    std::vector<double> simpleMur, simpleProc, resumeMur, resumeProc;
    Temps lecture, table, descripteurs, textes;
    for (int k = 0; k < essais; ++k) {
        {
            const Temps debut = maintenant();
            DonneesAnalyse d;
            LectureEntree(d, matrice, {n});
            rapport(d, sortie);
            const Temps t = ecart(debut, maintenant());
            simpleMur.push_back(t.mur);
            simpleProc.push_back(t.processeur);
        }
        {
            const Temps debut = maintenant();
            const std::optional<DecompteMatrice> m = LectureDecompte(matrice);
            DonneesAnalyse d;
            if (m)
                DonneesDeMatrice(*m, n, d);
            else
                LectureEntree(d, matrice, {n});
            const Temps lu = maintenant();
            rapport(d, sortie);
            const Temps avantTable = maintenant();
            const Courbes c = CalculTable(d);
            const Temps apresTable = maintenant();
            const Descripteurs r = m ? ResumeDescripteurs(*m, d, c) : ResumeDescripteurs(d, c);
            const Temps apresDescripteurs = maintenant();
            EcrireResume(r, FormatResume::Csv, dossier + "/summary.csv");
            EcrireResume(r, FormatResume::Markdown, dossier + "/summary.md");
            EcrireResume(r, FormatResume::Latex, dossier + "/summary.tex");
            const Temps fin = maintenant();
            const Temps t = ecart(debut, fin);
            resumeMur.push_back(t.mur);
            resumeProc.push_back(t.processeur);
            lecture = ecart(debut, lu);
            table = ecart(avantTable, apresTable);
            descripteurs = ecart(apresTable, apresDescripteurs);
            textes = ecart(apresDescripteurs, fin);
        }
    }
    const double sm = mediane(simpleMur), sp = mediane(simpleProc), rm = mediane(resumeMur), rp = mediane(resumeProc);
    std::printf("| run | wall s | processor s |\n|---|---|---|\n");
    std::printf("| plain (read, report) | %.3f | %.3f |\n", sm, sp);
    std::printf("| with the summary | %.3f | %.3f |\n", rm, rp);
    std::printf("| ratio | %.2f | %.2f |\n\n", rm / sm, rp / sp);
    std::printf("Summary's last run, processor s: read %.3f, table at n %.3f, descriptors %.3f, three texts %.4f\n",
                lecture.processeur, table.processeur, descripteurs.processeur, textes.processeur);
    std::filesystem::remove_all(dossier);
    return 0;
}
