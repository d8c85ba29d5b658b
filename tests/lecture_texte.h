#pragma once
// The input readers fed text written in a test: the engine's readers take a byte source, and these
// wrap the text in one (SourceOctets over the text) as the routines that take a path wrap a file.

#include "LectureMatrice.h"

#include <optional>
#include <string>
#include <string_view>

// LectureEntree over texte; nom stands for the file in messages. The population table of
// options, when named, is still read from its file.
FormatEntree LectureEntreeTexte(DonneesAnalyse& donnees, std::string_view texte, const std::string& nom,
                                const OptionsLecture& options = {});
// LectureDecompte over texte, without a population table.
std::optional<DecompteMatrice> LectureDecompteTexte(std::string_view texte, const std::string& nom);
