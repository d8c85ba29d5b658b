#pragma once
// The descriptors (Descripteurs.h) as text: a CSV table with every figure at full precision, and a
// paper's Table 1 in Markdown and in LaTeX.
//
//   CSV       comma separated, header row, LF line ends, shortest round-trip numbers, an empty
//             field for an empty cell; the pooled row has an empty population number:
//             population,population_name,individuals,loci,bands,private_bands,plp,shannon,shannon_se,
//             hj_bayes,hj_bayes_se,hj_lm,hj_lm_se,hj_lm_loci,n,loci_n,bands_n,pb,pb_se,plp5,plp1,private
//   Markdown  a caption line (n and the loci), a pipe table and a note defining each column with
//             its reference; names escaped (\ | * _ ` [ ] < > ~ & with a backslash)
//   LaTeX     a table environment: caption, a tabular with booktabs rules (\toprule, \midrule,
//             \bottomrule; \usepackage{booktabs}) and the note; names escaped (& _ % $ # { } ~ ^ \, and | < >
//             which the default font encoding would print as other signs)
// The tables show Population, N, Bands, Private, PLP (%), Pb[n] +- SE, PLP5 at n (%), Private at n,
// Hj +- SE (Bayesian), Hj (L&M) and I +- SE, reals with `decimales` digits after the point (0 to 15)
// rounded as the report rounds (FormatNombres.h), percentages with two fewer (the same absolute
// precision as the fraction), an empty cell as an em dash. Names are UTF-8 as the file gives them;
// a control byte in a name becomes a space in the tables.

#include "Descripteurs.h"
#include "Fichier.h"

#include <string>

enum class FormatResume { Csv, Markdown, Latex };

// The text of the descriptors in one format. Raises EIntervalle for decimales outside 0 .. 15.
std::string TexteResume(const Descripteurs& r, FormatResume format, int decimales = 3);

// The same text into a file prepared by the caller, who puts it in place (SortiesDuRun.h): on
// return the text is complete and closed, not yet in place.
void EcrireResume(const Descripteurs& r, FormatResume format, FichierRemplacant& fichier, int decimales = 3);
// The same text replacing the file at chemin whole or not at all ("-": standard output).
void EcrireResume(const Descripteurs& r, FormatResume format, const std::string& chemin, int decimales = 3);

// How the messages of a failure to write the file at chemin start ("Cannot write the Markdown file
// "t.md": ").
std::string MessageResume(FormatResume format, const std::string& chemin);
