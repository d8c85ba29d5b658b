// libFuzzer target over the whole engine on an input file, in any of its formats (counts file,
// delimited or GenAlEx matrix, R table, DArT report, FSTAT file), with a population table when the
// input holds a line "#populations" (the text after it): read, check, compute, format. The input is
// read through the byte source as a file on disk and in pieces of a few bytes as a pipe brings it,
// which must agree (the same refusal or the same report), and as text in memory. Any input
// must either be refused with one of the engine's errors or give a report whose figures are those
// of the direct locus-by-population computation, bit for bit; a matrix without missing scores must
// give the report of its counts file, byte for byte. Anything else (a crash, a sanitizer report,
// another exception, a hang, a differing bit) is a fault.

#include "Courbes.h"
#include "EcritureResultats.h"
#include "LectureMatrice.h"
#include "Rarefaction.h"
#include "../lecture_texte.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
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

// The input read at size n from the source, with the table if any: its format, or the refusal.
struct Lecture {
    std::optional<FormatEntree> format;
    std::string refus;
};

Lecture lire(DonneesAnalyse& d, SourceOctets& source, const TablePopulations* table, std::int32_t n)
{
    try {
        return {LectureEntreeSource(d, source, n, table), {}};
    } catch (const Erreur& e) {
        return {std::nullopt, e.what()};
    }
}

// The file the input is written to, one per process, removed at its end.
class FichierDEssai {
public:
    FichierDEssai()
        : chemin_((std::filesystem::temp_directory_path() / ("raremark-fuzz-" + std::to_string(std::random_device{}()) + ".txt"))
                      .string())
    {
    }
    ~FichierDEssai()
    {
        std::error_code e;
        std::filesystem::remove(chemin_, e);
    }
    const std::string& chemin() const { return chemin_; }

private:
    std::string chemin_;
};

const std::string& cheminFichier()
{
    static const FichierDEssai fichier;
    return fichier.chemin();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille)
{
    std::string_view texte(reinterpret_cast<const char*>(octets), taille);
    const std::string& chemin = cheminFichier();
    std::optional<TablePopulations> table;
    if (const std::size_t k = texte.find("\n#populations\n"); k != std::string_view::npos) {
        SourceOctets source(texte.substr(k + 14), "populations.csv");
        try {
            table = LectureTablePopulations(source);
        } catch (const Erreur&) {
            return 0;
        }
        texte = texte.substr(0, k + 1);
    }
    if (FILE* f = std::fopen(chemin.c_str(), "wb")) {
        const bool ecrit = std::fwrite(texte.data(), 1, texte.size(), f) == texte.size();
        if (std::fclose(f) != 0 || !ecrit)
            return 0;
    }
    const TablePopulations* t = table ? &*table : nullptr;
    // At the default size, from a file, and for a matrix in pieces as a pipe brings it too: both
    // agree. (A counts file's reader is the one it always was; a header declaring 10^6
    // populations takes seconds to read under the sanitizers, which a second reading would
    // double. The text in memory is read at the smaller sizes below.)
    bool matrice = false;
    try {
        SourceOctets sonde(texte, chemin);
        matrice = FormatDeSource(sonde) != FormatEntree::Comptes;
    } catch (const Erreur&) {
    }
    DonneesAnalyse d, parMorceaux;
    SourceOctets surDisque(chemin), morceaux(texte, chemin);
    morceaux.lireParMorceaux(7);
    const Lecture a = lire(d, surDisque, t, 0);
    const Lecture b = matrice ? lire(parMorceaux, morceaux, t, 0) : Lecture{};
    if (matrice && (a.format != b.format || a.refus != b.refus))
        __builtin_trap();
    if (!a.format)
        return 0; // refused, as it may be
    const std::string rapport = verifier(d);
    if (*a.format == FormatEntree::Comptes)
        return 0;
    if (verifier(parMorceaux) != rapport)
        __builtin_trap();
    // The line saying how the matrix was read, and every other notice, the same however it came.
    if (parMorceaux.NoticesLecture != d.NoticesLecture)
        __builtin_trap();
    verifierComptes(d, rapport);
    // Smaller sizes: fewer loci left out.
    for (std::int32_t n = 1; n <= 2; ++n) {
        DonneesAnalyse m;
        SourceOctets source(texte, chemin);
        if (lire(m, source, t, n).format)
            verifierComptes(m, verifier(m));
    }
    return 0;
}
