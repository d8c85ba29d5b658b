// libFuzzer target over the whole engine on an in-memory data file: read, check, compute, format.
// Any input must either be refused with one of the engine's errors or give a report whose figures
// are those of the direct locus-by-population computation, bit for bit; anything else (a crash, a
// sanitizer report, another exception, a hang, a differing bit) is a fault.

#include "EcritureResultats.h"
#include "LectureDonnees.h"
#include "Rarefaction.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille)
{
    DonneesAnalyse d;
    try {
        LectureDonneesTexte(d, std::string_view(reinterpret_cast<const char*>(octets), taille), "fuzz.txt");
    } catch (const Erreur&) {
        return 0; // refused, as it may be
    }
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
    if (d.NbLoci <= 200000) {
        const std::string rapport = TexteRapport(d);
        if (rapport.empty())
            __builtin_trap();
    }
    d.libererResultats();
    return 0;
}
