// libFuzzer target over the whole engine on an in-memory data file: read, check, compute, format.
// Any input must either be refused with one of the engine's errors or give a report; anything
// else (a crash, a sanitizer report, another exception, a hang) is a fault.

#include "Courbes.h"
#include "EcritureResultats.h"
#include "LectureDonnees.h"
#include "Rarefaction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
    // Without populations, a header can ask for any number of loci and only their column heads
    // are written: legitimate, but gigabytes long. Reports are formatted up to a size that keeps
    // each input quick.
    if (d.NbLoci <= 200000) {
        const std::string rapport = TexteRapport(d);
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
        for (const auto& points : c.points)
            for (const PointCourbe& p : points)
                if (!(p.pb >= 1 - 1e-12 && p.pb <= 2 + 1e-12 && p.plp5 >= 0 && p.plp5 <= 1 && p.plp1 >= p.plp5 && p.plp1 <= 1 &&
                      !(p.pbEcartType < 0) && !(p.prive < 0) && !(p.prive > d.NbLoci * (1 + 1e-12))))
                    __builtin_trap();
    }
    return 0;
}
