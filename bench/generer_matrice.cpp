// Writes a realistic, reproducible scored 0/1 band matrix: one line per individual, one column per
// locus, as scoring software or a spreadsheet gives it.
//
// Each locus gets a band frequency (some monomorphic, some rare, most common bands), each
// population strays a little from it, and each individual shows the band with its population's
// frequency. A fraction of the scores is missing (written as NA, or -1 in GenAlEx's layout), and
// now and then a whole population failed at a locus (a lane lost on a gel), so that the locus
// cannot be rarefied and is left out. Population sizes are drawn between --min-size and
// --max-size and the individuals of a population are written one after another. The same options
// always give the same bytes, on every platform (the draws are written out here).

#include "Alea.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Population names of an alpine survey, accents and all; beyond them, numbered.
const char* const Noms[] = {"Aiguilles Rouges", "Bérarde", "Col du Lautaret", "Écrins", "Gavarnie",
                            "Île-de-Sein", "Lac d'Allos", "Mont Aigoual", "Néouvielle", "Ordesa",
                            "Pointe de Penmarc'h", "Queyras"};

} // namespace

int main(int argc, char** argv)
{
    CLI::App app("Writes a reproducible scored 0/1 band matrix for Raremark", "generer_matrice");
    int loci = 200, pops = 8, nMin = 10, nMax = 20, pannes = 0, individus = 0;
    double manquants = 0.03;
    std::uint64_t graine = 1;
    std::string sortie, format = "csv", populations;
    app.add_option("--loci", loci, "number of loci")->check(CLI::Range(1, 10000000));
    app.add_option("--pops", pops, "number of populations")->check(CLI::Range(1, 100000));
    app.add_option("--min-size", nMin, "smallest population")->check(CLI::Range(1, 1000000));
    app.add_option("--max-size", nMax, "largest population")->check(CLI::Range(1, 1000000));
    app.add_option("--individuals", individus, "total number of individuals (default: as the sizes drawn fall)");
    app.add_option("--missing", manquants, "fraction of the scores missing")->check(CLI::Range(0.0, 1.0));
    app.add_option("--failures", pannes, "loci at which one whole population failed");
    app.add_option("--format", format,
                   "csv (comma separated, NA for missing), genalex (GenAlEx, -1 for missing) or dart (a DArT "
                   "presence/absence report: one row per marker, one column per sample, - for missing)")
        ->check(CLI::IsMember({"csv", "genalex", "dart"}));
    app.add_option("--populations", populations, "also write the population table (id,pop) of the individuals to FILE")
        ->type_name("FILE");
    app.add_option("--seed", graine, "seed of the random draws");
    app.add_option("-o,--output", sortie, "file to write (default: standard output)");
    CLI11_PARSE(app, argc, argv);
    if (nMax < nMin) {
        std::fprintf(stderr, "--max-size must not be below --min-size\n");
        return 2;
    }
    if (individus != 0 && (individus < nMin * pops || individus > nMax * pops)) {
        std::fprintf(stderr, "--individuals must lie between --pops x --min-size and --pops x --max-size\n");
        return 2;
    }
    Alea alea(graine);
    std::vector<int> tailles(static_cast<std::size_t>(pops));
    std::vector<std::string> noms(static_cast<std::size_t>(pops));
    int total = 0;
    for (int j = 0; j < pops; ++j) {
        // With a total: an even share, then individuals moved at random between populations.
        tailles[static_cast<std::size_t>(j)] = individus != 0 ? individus / pops + (j < individus % pops) : alea.entier(nMin, nMax);
        total += tailles[static_cast<std::size_t>(j)];
        noms[static_cast<std::size_t>(j)] =
            j < static_cast<int>(std::size(Noms)) ? Noms[j] : "Population " + std::to_string(j + 1);
    }
    for (int k = 0; individus != 0 && k < 4 * individus; ++k) {
        int& a = tailles[static_cast<std::size_t>(alea.entier(0, pops - 1))];
        int& b = tailles[static_cast<std::size_t>(alea.entier(0, pops - 1))];
        if (&a != &b && a > nMin && b < nMax) {
            --a;
            ++b;
        }
    }
    // Band frequency of every locus in every population.
    std::vector<double> frequence(static_cast<std::size_t>(loci) * static_cast<std::size_t>(pops));
    std::vector<int> panne(static_cast<std::size_t>(loci), -1); // the population that failed there
    for (int i = 0; i < loci; ++i) {
        const double tirage = alea.uniforme();
        const double base = tirage < 0.15 ? 0.0 : tirage < 0.25 ? 1.0 : tirage < 0.45 ? 0.02 + 0.08 * alea.uniforme()
                                                                                      : 0.1 + 0.85 * alea.uniforme();
        for (int j = 0; j < pops; ++j) {
            double p = base;
            if (base > 0 && base < 1)
                p = std::min(0.99, std::max(0.0, base + 0.3 * (alea.uniforme() - 0.5)));
            frequence[static_cast<std::size_t>(i) * static_cast<std::size_t>(pops) + static_cast<std::size_t>(j)] = p;
        }
    }
    for (int k = 0; k < pannes; ++k)
        panne[static_cast<std::size_t>(alea.entier(0, loci - 1))] = alea.entier(0, pops - 1);

    std::FILE* f = sortie.empty() ? stdout : std::fopen(sortie.c_str(), "wb");
    if (!f) {
        std::perror(sortie.c_str());
        return 1;
    }
    if (!populations.empty()) {
        std::FILE* t = std::fopen(populations.c_str(), "wb");
        if (!t) {
            std::perror(populations.c_str());
            return 1;
        }
        std::fputs("id,pop,lat,lon\n", t);
        int individu = 0;
        for (int j = 0; j < pops; ++j)
            for (int k = 0; k < tailles[static_cast<std::size_t>(j)]; ++k)
                std::fprintf(t, "ind%d,\"%s\",%.2f,%.2f\n", ++individu, noms[static_cast<std::size_t>(j)].c_str(), 44.0 + 0.1 * j,
                             6.0 + 0.1 * j);
        if (std::ferror(t) || std::fclose(t) != 0) {
            std::perror(populations.c_str());
            return 1;
        }
    }
    // The score of an individual of population j at locus i, drawn (band, then missing) and
    // written at the end of ligne.
    std::string ligne;
    const auto score = [&](int i, int j, const char* manque) {
        ligne += ',';
        const double p = frequence[static_cast<std::size_t>(i) * static_cast<std::size_t>(pops) + static_cast<std::size_t>(j)];
        const bool bande = alea.uniforme() < p;
        if (panne[static_cast<std::size_t>(i)] == j || alea.uniforme() < manquants)
            ligne += manque;
        else
            ligne += bande ? '1' : '0';
    };
    if (format == "dart") {
        // The * block (plate and well of each sample), the heading row, then a row per marker
        // with DArT's metadata columns (a sequence, call rate, one ratio, reproducibility).
        ligne = "*,*,*,*,*";
        for (int k = 0; k < total; ++k)
            ligne += ",PLATE_" + std::to_string(1 + k / 96);
        ligne += "\n*,*,*,*,*";
        for (int k = 0; k < total; ++k)
            ligne += "," + std::string(1, static_cast<char>('A' + k % 8)) + std::to_string(1 + k % 96 / 8);
        ligne += "\nCloneID,AlleleSequence,CallRate,OneRatio,Reproducibility";
        for (int k = 1; k <= total; ++k)
            ligne += ",ind" + std::to_string(k);
        ligne += "\n";
        std::fputs(ligne.c_str(), f);
        for (int i = 0; i < loci; ++i) {
            ligne = std::to_string(100000000 + 37 * i) + "|F|0,TGCAGAAGGCTTCACACGGATCAGTTTGCTTGG,1,0.5,1";
            for (int j = 0; j < pops; ++j)
                for (int k = 0; k < tailles[static_cast<std::size_t>(j)]; ++k)
                    score(i, j, "-");
            ligne += '\n';
            std::fputs(ligne.c_str(), f);
        }
    } else {
        const bool genalex = format == "genalex";
        if (genalex) {
            ligne = std::to_string(loci) + "," + std::to_string(total) + "," + std::to_string(pops);
            for (const int n : tailles)
                ligne += "," + std::to_string(n);
            ligne += "\nGenerated AFLP scores,,";
            for (const std::string& nom : noms)
                ligne += "," + nom;
            ligne += "\nSample,Pop";
        } else {
            ligne = "individual,population";
        }
        for (int i = 1; i <= loci; ++i)
            ligne += ",E" + std::to_string(32 + i % 7) + "M" + std::to_string(47 + i % 13) + "-" + std::to_string(50 + i);
        ligne += "\n";
        std::fputs(ligne.c_str(), f);
        int individu = 0;
        for (int j = 0; j < pops; ++j) {
            const std::string& nom = noms[static_cast<std::size_t>(j)];
            const bool aCiter = nom.find(',') != std::string::npos;
            for (int k = 0; k < tailles[static_cast<std::size_t>(j)]; ++k) {
                ligne = "ind" + std::to_string(++individu) + "," + (aCiter ? "\"" + nom + "\"" : nom);
                for (int i = 0; i < loci; ++i)
                    score(i, j, genalex ? "-1" : "NA");
                ligne += '\n';
                std::fputs(ligne.c_str(), f);
            }
        }
    }
    if (std::ferror(f) || (f != stdout && std::fclose(f) != 0)) {
        std::perror(sortie.empty() ? "stdout" : sortie.c_str());
        return 1;
    }
    return 0;
}
