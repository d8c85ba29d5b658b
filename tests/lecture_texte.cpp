/*
 * Wraps a text held in memory in a SourceOctets and passes it to the engine's source readers,
 * whose results both functions return unchanged.
 */
#include "lecture_texte.h"

#include "Source.h"
#include "TablePopulations.h"

FormatEntree LectureEntreeTexte(DonneesAnalyse& donnees, std::string_view texte, const std::string& nom, const OptionsLecture& options)
{
    const std::optional<TablePopulations> t =
        options.populations.empty() ? std::nullopt : std::optional<TablePopulations>(LectureTablePopulations(options.populations));
    SourceOctets source(texte, nom);
    // The reader takes a null pointer when no table path was named.
    return LectureEntreeSource(donnees, source, options.rarefaction, t ? &*t : nullptr);
}

std::optional<DecompteMatrice> LectureDecompteTexte(std::string_view texte, const std::string& nom)
{
    SourceOctets source(texte, nom);
    return LectureDecompteSource(source, nullptr);
}
