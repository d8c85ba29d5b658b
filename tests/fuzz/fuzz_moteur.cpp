// libFuzzer target over the whole engine on an in-memory data file: read, check, compute, format.
// Any input must either be refused with one of the engine's errors or give a report; anything
// else (a crash, a sanitizer report, another exception, a hang) is a fault.

#include "EcritureResultats.h"
#include "LectureDonnees.h"
#include "Rarefaction.h"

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
    return 0;
}
