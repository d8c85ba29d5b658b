// libFuzzer target over the whole engine on an in-memory input file, in any of its formats (counts
// file, delimited or GenAlEx 0/1 matrix): read, check, compute, format. Any input must either be
// refused with one of the engine's errors or give a report whose figures are those of the direct
// locus-by-population computation, bit for bit; a matrix without missing scores must give the
// report of its counts file, byte for byte. Anything else (a crash, a sanitizer report, another
// exception, a hang, a differing bit) is a fault.

#include "Courbes.h"
#include "EcritureResultats.h"
#include "LectureMatrice.h"
#include "Rarefaction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Every check on a data set as read; its report.
std::string verifier(DonneesAnalyse& d)
{
    // The statistics cost n steps per distinct count of each population: a valid header can ask
    // for n = 10^9 (with sample sizes above it), which takes seconds. Such inputs are left out.
    double pas = 0;
    for (std::size_t j = 1; j <= d.populations(); ++j)
        pas += static_cast<double>(d.Effectifs.nbSlots(j)) * std::max(1.0, static_cast<double>(d.Rarefaction));
    if (pas > 5e7)
        return {};
    d.creerResultats();
    CalculRarefaction(d);
    CalculPolymorphisme(d);
    // The direct computation costs L x P x n: compared where that keeps each input quick.
    const double travail = static_cast<double>(d.loci()) * static_cast<double>(d.populations()) *
                           std::max(1.0, static_cast<double>(d.Rarefaction));
    if (travail <= 2e6) {
        const ResultatsDirects direct = CalculDirect(d);
        const auto memes = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        for (std::size_t j = 1; j <= d.populations(); ++j) {
            if (!memes(d.PbPop[j], direct.PbPop[j]) || !memes(d.PLP5[j], direct.PLP5[j]) || !memes(d.PLP1[j], direct.PLP1[j]))
                __builtin_trap();
            for (std::size_t i = 1; i <= d.loci(); ++i)
                if (!memes(d.ProbCompte(i, j), direct.ProbCompte(i, j)) || !memes(d.ProbAutre(i, j), direct.ProbAutre(i, j)))
                    __builtin_trap();
        }
    }
    // Without populations, a header can ask for any number of loci and only their column heads
    // are written: legitimate, but gigabytes long. Reports are formatted up to a size that keeps
    // each input quick.
    std::string rapport;
    if (d.NbLoci <= 200000) {
        rapport = TexteRapport(d);
        if (rapport.empty())
            __builtin_trap();
    }
    d.libererResultats();

    // The curves, for sizes that keep each input quick: their points must agree with the report
    // at n and lie in their ranges.
    double sizes = 0, plusPetit = 1e300;
    for (int j = 1; j <= d.NbPop; ++j) {
        sizes += std::floor(d.EffPop[static_cast<std::size_t>(j)]);
        plusPetit = std::min(plusPetit, std::floor(d.EffPop[static_cast<std::size_t>(j)]));
    }
    if (d.NbLoci >= 1 && d.NbPop >= 1 && sizes <= 20000 && static_cast<double>(d.NbLoci) * d.NbPop * plusPetit <= 2e6) {
        const Courbes c = CalculCourbes(d);
        for (const auto& points : c.points) {
            if (points.size() < static_cast<std::size_t>(d.Rarefaction)) // every curve reaches n
                __builtin_trap();
            for (const PointCourbe& p : points)
                if (!(p.pb >= 1 - 1e-12 && p.pb <= 2 + 1e-12 && p.plp5 >= 0 && p.plp5 <= 1 && p.plp1 >= p.plp5 && p.plp1 <= 1 &&
                      !(p.pbEcartType < 0) && !(p.prive < 0) && !(p.prive > d.NbLoci * (1 + 1e-12))))
                    __builtin_trap();
        }
    }
    return rapport;
}

// A matrix without missing scores and its counts file give the same report.
void verifierComptes(const DonneesAnalyse& d, const std::string& rapport)
{
    if (d.NbManquants > 0 || rapport.empty())
        return;
    DonneesAnalyse e;
    try {
        LectureEntreeTexte(e, TexteFichierComptes(d), "comptes.txt");
    } catch (const Erreur&) {
        __builtin_trap();
    }
    e.creerResultats();
    CalculRarefaction(e);
    CalculPolymorphisme(e);
    if (TexteRapport(e) != rapport)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille)
{
    const std::string_view texte(reinterpret_cast<const char*>(octets), taille);
    DonneesAnalyse d;
    FormatEntree format;
    try {
        format = LectureEntreeTexte(d, texte, "fuzz.txt");
    } catch (const Erreur&) {
        return 0; // refused, as it may be
    }
    const std::string rapport = verifier(d);
    if (format == FormatEntree::Comptes)
        return 0;
    verifierComptes(d, rapport);
    // Smaller sizes: fewer loci left out.
    for (std::int32_t n = 1; n <= 2; ++n) {
        DonneesAnalyse m;
        try {
            LectureEntreeTexte(m, texte, "fuzz.txt", {n});
        } catch (const Erreur&) {
            continue;
        }
        verifierComptes(m, verifier(m));
    }
    return 0;
}
