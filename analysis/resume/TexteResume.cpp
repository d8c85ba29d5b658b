/*
 * Renders the descriptors as CSV, Markdown or LaTeX text and writes that text to a file. The CSV
 * path appends its fields one after the other and ignores the number of decimals. The two table
 * forms share the caption sentence and the code that turns a row into rounded cells, and differ by
 * a small style record and by the markup around the cells. In both writing functions the whole
 * text is built before the first byte is written, so a refused argument leaves the output
 * untouched.
 */
#include "TexteResume.h"

#include "Courbes.h"
#include "Csv.h"
#include "FormatNombres.h"

#include <algorithm>
#include <charconv>

namespace {


std::string entier(std::int64_t v) { return std::to_string(v); }

// ---- CSV -------------------------------------------------------------------------------------------

void champ(std::string& t, const std::optional<double>& v)
{
    // The separator goes in before the test, so an empty value still holds its place: plp = 0.5
    // followed by an empty shannon gives ",0.5,".
    t += ',';
    if (v)
        AjouterNombreCsv(t, *v);
}

std::string texteCsv(const Descripteurs& r)
{
    // These names follow the order of the appends below, which is also the column order of
    // TableauResume.
    std::string t = "population,population_name,individuals,loci,bands,private_bands,plp,shannon,shannon_se,hj_bayes,"
                    "hj_bayes_se,hj_lm,hj_lm_se,hj_lm_loci,n,loci_n,bands_n,pb,pb_se,plp5,plp1,private\n";
    for (const LigneDescripteurs& l : r.lignes) {
        // The pooled row starts directly with a comma, its population field being empty.
        if (l.population != 0)
            t += entier(static_cast<std::int64_t>(l.population));
        t += ',';
        AjouterChampCsv(t, l.nom);
        t += ',';
        AjouterNombreCsv(t, l.individus);
        // The trailing comma opens the private_bands field, which may stay empty; the next one
        // comes from champ.
        t += ',' + entier(l.loci) + ',' + entier(l.bandes) + ',';
        if (l.bandesPrivees)
            t += entier(*l.bandesPrivees);
        champ(t, l.plp);
        champ(t, l.shannon);
        champ(t, l.shannonErreur);
        champ(t, l.hjBayes);
        champ(t, l.hjBayesErreur);
        champ(t, l.hjLM);
        champ(t, l.hjLMErreur);
        t += ',' + entier(l.lociLM) + ',' + entier(r.rarefaction) + ',' + entier(r.lociAuN);
        champ(t, l.bandesAuN);
        champ(t, l.pb);
        champ(t, l.pbErreur);
        champ(t, l.plp5);
        champ(t, l.plp1);
        champ(t, l.priveAuN);
        t += '\n';
    }
    return t;
}

// ---- The paper's table -----------------------------------------------------------------------------

// What differs between Markdown and LaTeX; the layout is shared.
struct Style {
    // This string and the next are inserted as they are, so they must already be valid in the
    // target markup; only population names go through echapper.
    std::string vide;                      // an empty cell
    std::string plusOuMoins;               // between a mean and its error
    std::string (*echapper)(const std::string&);
};

// A control byte cannot stand in a table's cell: it becomes a space.
char visible(char c) { return static_cast<unsigned char>(c) < 32 || c == 127 ? ' ' : c; }

// Puts a backslash before each character that Markdown could read as markup; a bare '|' would end
// the cell early. "A|b_1" becomes "A\|b\_1". Bytes of 128 and above match neither the set nor the
// control test, so UTF-8 names pass through unchanged.
std::string echapperMarkdown(const std::string& nom)
{
    std::string t;
    for (const char c : nom) {
        if (std::string_view("\\|*_`[]<>~&").find(c) != std::string_view::npos)
            t += '\\';
        t += visible(c);
    }
    return t;
}

// One pass over the input, so the backslashes it adds are never escaped again. The text commands
// end in {} because a letter after them would otherwise join the command's name, and a space would
// be swallowed: "~b" gives "\textasciitilde{}b".
std::string echapperLatex(const std::string& nom)
{
    std::string t;
    for (const char c : nom) {
        switch (c) {
        case '&': case '_': case '%': case '$': case '#': case '{': case '}': t += '\\'; t += c; break;
        case '~': t += "\\textasciitilde{}"; break;
        case '^': t += "\\textasciicircum{}"; break;
        case '\\': t += "\\textbackslash{}"; break;
        // Which the OT1 font encoding, LaTeX's default, would print as other signs.
        case '|': t += "\\textbar{}"; break;
        case '<': t += "\\textless{}"; break;
        case '>': t += "\\textgreater{}"; break;
        default: t += visible(c);
        }
    }
    return t;
}

// Turns one row of descriptors into the text of its cells, with the rounding and the empty-cell
// sign common to both table forms.
class Cellules {
public:
    Cellules(const Style& style, int decimales) : style_(style), decimales_(decimales) {}

    std::string reel(const std::optional<double>& v) const { return v ? FormatReel(Extended(*v), 0, decimales_) : style_.vide; }
    std::string pourcentage(const std::optional<double>& v) const
    {
        // Multiplying by 100 moves the point two places, so two decimals fewer show the same
        // digits: with 4 decimals, 0.1234 is shown as 12.34. The maximum keeps the count from
        // going below zero when decimales is 0 or 1. The product of a 53-bit double by 100 fits
        // the 64 bits of the extended format, so it adds no rounding of its own.
        return v ? FormatReel(Extended(*v) * Extended(100), 0, std::max(decimales_ - 2, 0)) : style_.vide;
    }
    std::string avecErreur(const std::optional<double>& v, const std::optional<double>& erreur) const
    {
        // Without a mean the error is dropped as well; a mean without an error, as for a single
        // locus, stands alone without the plus-minus sign.
        if (!v)
            return style_.vide;
        return reel(v) + (erreur ? style_.plusOuMoins + reel(erreur) : std::string());
    }
    std::string entierOuVide(const std::optional<std::int64_t>& v) const { return v ? entier(*v) : style_.vide; }

    std::vector<std::string> ligne(const LigneDescripteurs& l) const
    {
        // The order is that of the headings written out in both texteMarkdown and texteLatex, and
        // the LaTeX column specification has one letter per cell: a cell added here must be added
        // in all three. The individuals bypass decimales because their number may be fractional
        // and is not to be rounded. The error of hjLM is left to the CSV.
        return {style_.echapper(l.nom), TexteNombreCsv(l.individus), entier(l.bandes), entierOuVide(l.bandesPrivees),
                pourcentage(l.plp), avecErreur(l.pb, l.pbErreur), pourcentage(l.plp5), reel(l.priveAuN),
                avecErreur(l.hjBayes, l.hjBayesErreur), reel(l.hjLM), avecErreur(l.shannon, l.shannonErreur)};
    }

private:
    // Held by reference, so the style must outlive this object; both callers pass a static one.
    const Style& style_;
    int decimales_;
};

// "3 populations scored at 1000 loci; rarefied figures for subsamples of n = 10 individuals, on the
// 980 loci where every population has at least 10 individuals scored."
std::string legende(const Descripteurs& r, const std::string& n)
{
    // The last row is the pooled one and is not counted: 4 rows make 3 populations. The test for
    // an empty list keeps the unsigned subtraction from wrapping round.
    const std::size_t P = r.lignes.empty() ? 0 : r.lignes.size() - 1;
    // The parameter n arrives already marked up for the target ("n = 10" or "$n = 10$"), while the
    // threshold further on is printed as a plain number.
    std::string t = "Descriptors of " + entier(static_cast<std::int64_t>(P)) + (P == 1 ? " population" : " populations") +
                    " scored at " + entier(r.lociFichier) + (r.lociFichier == 1 ? " locus" : " loci") +
                    "; rarefied figures for subsamples of " + n + " individuals, on ";
    if (r.lociAuN == r.lociFichier)
        t += "every locus.";
    else
        t += "the " + entier(r.lociAuN) + (r.lociAuN == 1 ? " locus" : " loci") +
             " where every population has at least " + entier(r.rarefaction) + " individuals scored.";
    return t;
}

// The limits quoted here, 1.05 for PLP5 and four individuals for Lynch & Milligan, are plain text:
// they do not follow the computation if it changes.
const char* const NoteMarkdown =
    "Note. N: individuals sampled. Bands: loci where some individual has the band. Private: bands found in no "
    "other population. PLP: polymorphic loci (the band in some individuals, not all), % of the loci scored. Bands, "
    "Private and PLP grow with the sample: compare populations at n. Pb[n]: expected number of the two band classes "
    "(present, absent) at a locus in a subsample of n individuals, mean over loci ± standard error (rarefaction: "
    "Hurlbert 1971; El Mousadik & Petit 1996). PLP5 at n: % of loci whose Pb[n] exceeds 1.05. Private at n: expected "
    "number of bands private to the population in subsamples of n of every population (Kalinowski 2004; Szpiech et "
    "al. 2008). Hj: Nei's gene diversity from the frequency of the null allele, estimated with Zhivotovsky's "
    "Bayesian method and a uniform prior (Zhivotovsky 1999, Mol Ecol 8:907–913) and with Lynch & Milligan's method "
    "on the loci with at least four individuals without the band (Lynch & Milligan 1994, Mol Ecol 3:91–99); mean "
    "over loci ± standard error. I: Shannon's phenotypic diversity index −[p ln p + (1 − p) ln(1 − p)], p the "
    "frequency of the band (Lewontin 1972), mean over loci ± standard error. All: every individual pooled.";

// The same note as NoteMarkdown in LaTeX markup, to be kept in step with it. Each percent sign is
// escaped, since a bare one would turn the rest of the text's line into a comment.
const char* const NoteLatex =
    "Note. $N$: individuals sampled. Bands: loci where some individual has the band. Private: bands found in no "
    "other population. PLP: polymorphic loci (the band in some individuals, not all), \\% of the loci scored. Bands, "
    "Private and PLP grow with the sample: compare populations at $n$. $P_b[n]$: expected number of the two band "
    "classes (present, absent) at a locus in a subsample of $n$ individuals, mean over loci $\\pm$ standard error "
    "(rarefaction: Hurlbert 1971; El Mousadik \\& Petit 1996). PLP$_5$ at $n$: \\% of loci whose $P_b[n]$ exceeds "
    "1.05. Private at $n$: expected number of bands private to the population in subsamples of $n$ of every "
    "population (Kalinowski 2004; Szpiech et al.\\ 2008). $H_j$: Nei's gene diversity from the frequency of the null "
    "allele, estimated with Zhivotovsky's Bayesian method and a uniform prior (Zhivotovsky 1999, Mol Ecol "
    "8:907--913) and with Lynch \\& Milligan's method on the loci with at least four individuals without the band "
    "(Lynch \\& Milligan 1994, Mol Ecol 3:91--99); mean over loci $\\pm$ standard error. $I$: Shannon's phenotypic "
    "diversity index $-[p \\ln p + (1 - p) \\ln(1 - p)]$, $p$ the frequency of the band (Lewontin 1972), mean over "
    "loci $\\pm$ standard error. All: every individual pooled.";

std::string texteMarkdown(const Descripteurs& r, int decimales)
{
    static const Style style{"—", " ± ", &echapperMarkdown};
    const Cellules cellules(style, decimales);
    const std::string n = entier(r.rarefaction);
    std::string t = "Table 1. " + legende(r, "n = " + n) + "\n\n";
    const std::vector<std::string> titres = {"Population", "N", "Bands", "Private", "PLP (%)", "Pb[" + n + "] ± SE",
                                             "PLP5 at n (%)", "Private at n", "Hj ± SE (Bayesian)", "Hj (L&M)", "I ± SE"};
    // Each cell closes with its own bar, so only the opening bar of the line is added apart.
    const auto ajouterLigne = [&t](const std::vector<std::string>& cases) {
        t += '|';
        for (const std::string& c : cases)
            t += ' ' + c + " |";
        t += '\n';
    };
    ajouterLigne(titres);
    // The alignment line sets the names to the left and the figures to the right; its length
    // follows titres, because a table whose alignment line and heading differ in cell count is not
    // recognised.
    t += "|:---|" ;
    for (std::size_t k = 1; k < titres.size(); ++k)
        t += "---:|";
    t += '\n';
    for (const LigneDescripteurs& l : r.lignes)
        ajouterLigne(cellules.ligne(l));
    // The blank line ends the table; without it the note would be taken for one more row.
    t += '\n';
    t += NoteMarkdown;
    t += '\n';
    return t;
}

std::string texteLatex(const Descripteurs& r, int decimales)
{
    static const Style style{"---", " $\\pm$ ", &echapperLatex};
    const Cellules cellules(style, decimales);
    const std::string n = entier(r.rarefaction);
    std::string t = "\\begin{table}[htbp]\n\\centering\n\\caption{" + legende(r, "$n = " + n + "$") + "}\n";
    // The \toprule, \midrule and \bottomrule rules come from the booktabs package, which the
    // document that includes this table has to load.
    t += "\\begin{tabular}{lrrrrrrrrrr}\n\\toprule\n";
    t += "Population & $N$ & Bands & Private & PLP (\\%) & $P_b[" + n +
         "]$ $\\pm$ SE & PLP$_5$ at $n$ (\\%) & Private at $n$ & $H_j$ $\\pm$ SE (Bayesian) & $H_j$ (L\\&M) & $I$ $\\pm$ SE \\\\\n";
    t += "\\midrule\n";
    for (const LigneDescripteurs& l : r.lignes) {
        // A rule sets the pooled row apart from the populations above it.
        if (l.population == 0)
            t += "\\midrule\n";
        const std::vector<std::string> cases = cellules.ligne(l);
        for (std::size_t k = 0; k < cases.size(); ++k)
            t += (k ? " & " : "") + cases[k];
        t += " \\\\\n";
    }
    t += "\\bottomrule\n\\end{tabular}\n\n\\smallskip\n{\\footnotesize ";
    t += NoteLatex;
    // The \par stands inside the braces so that the paragraph ends while \footnotesize is still in
    // force; after the brace, the note would be set with the line spacing of the normal size.
    t += "\\par}\n\\end{table}\n";
    return t;
}

} // namespace

std::string TexteResume(const Descripteurs& r, FormatResume format, int decimales)
{
    // Checked before the format is looked at, so a number out of range is refused for CSV too,
    // although CSV does not use it.
    if (decimales < 0 || decimales > 15)
        throw EIntervalle("The number of decimals " + std::to_string(decimales) + " must be from 0 to 15");
    switch (format) {
    case FormatResume::Csv: return texteCsv(r);
    case FormatResume::Markdown: return texteMarkdown(r, decimales);
    case FormatResume::Latex: return texteLatex(r, decimales);
    }
    // Reached only with a value that is none of the three formats; the text is then empty.
    return {};
}

// The file belongs to the caller and is already open to it; it is finished here with terminer,
// where the overload taking a path calls valider on the file it creates itself.
void EcrireResume(const Descripteurs& r, FormatResume format, FichierRemplacant& fichier, int decimales)
{
    const std::string t = TexteResume(r, format, decimales);
    fichier.ecrire(t.data(), t.size());
    fichier.terminer();
}

void EcrireResume(const Descripteurs& r, FormatResume format, const std::string& chemin, int decimales)
{
    const std::string t = TexteResume(r, format, decimales); // refused before the file is created
    // The message is prepared before anything can fail: it is a prefix ending in ": ", ready for
    // the cause to be appended.
    FichierRemplacant fichier(chemin, MessageResume(format, chemin));
    fichier.ecrire(t.data(), t.size());
    fichier.valider();
}

std::string MessageResume(FormatResume format, const std::string& chemin)
{
    if (format == FormatResume::Csv)
        return MessageCsv(chemin);
    // CSV has returned above, so whatever is not Markdown is named LaTeX; a further format would
    // need its own name here.
    const std::string quoi = format == FormatResume::Markdown ? "Markdown" : "LaTeX";
    // The path "-" stands for standard output, which is named as such in place of a file.
    return chemin == "-" ? "Cannot write the " + quoi + " text to standard output: "
                         : "Cannot write the " + quoi + " file " + TexteAffichable(chemin) + ": ";
}
