/*
 * Lays the computed descriptors out as typed columns: an ordered list of names and kinds creates
 * the empty columns, then each descriptor row appends one value to every column through a running
 * index. Only position ties a value to its name, so that list, the order of the appends and the
 * header line of the CSV text must change together.
 */
#include "TableauResume.h"

#include <limits>

namespace {

// An empty real field is stored as NaN in the values themselves, so a real column needs no marks
// in `vides`.
constexpr double Indefini = std::numeric_limits<double>::quiet_NaN();

Colonne colonne(const char* nom, Colonne::Genre genre) { return {nom, genre, {}, {}, {}, {}}; }

void entier(Colonne& c, std::int64_t v) { c.entiers.push_back(v); }

// A column that may hold empty fields (the pooled row's) marks every row.
void entierOuVide(Colonne& c, std::optional<std::int64_t> v)
{
    // The 0 is a filler that keeps this column as long as the others; the mark tells it from a
    // counted zero. An empty private_bands appends 0 with mark 1, a population without private
    // bands 0 with mark 0.
    c.entiers.push_back(v.value_or(0));
    c.vides.push_back(v ? 0 : 1);
}

void reel(Colonne& c, std::optional<double> v) { c.reels.push_back(v.value_or(Indefini)); }

} // namespace

Tableau TableauResume(const Descripteurs& r)
{
    using G = Colonne::Genre;
    Tableau t;
    for (const auto& [nom, genre] : std::initializer_list<std::pair<const char*, G>>{
             {"population", G::Entier}, {"population_name", G::Texte}, {"individuals", G::Reel}, {"loci", G::Entier},
             {"bands", G::Entier},      {"private_bands", G::Entier},   {"plp", G::Reel},         {"shannon", G::Reel},
             {"shannon_se", G::Reel},   {"hj_bayes", G::Reel},          {"hj_bayes_se", G::Reel}, {"hj_lm", G::Reel},
             {"hj_lm_se", G::Reel},     {"hj_lm_loci", G::Entier},      {"n", G::Entier},         {"loci_n", G::Entier},
             {"bands_n", G::Reel},      {"pb", G::Reel},                {"pb_se", G::Reel},       {"plp5", G::Reel},
             {"plp1", G::Reel},         {"private", G::Reel}})
        t.push_back(colonne(nom, genre));
    for (const LigneDescripteurs& l : r.lignes) {
        std::size_t k = 0;
        // The pooled row carries population 0, which becomes an empty field and not a number.
        entierOuVide(t[k++], l.population != 0 ? std::optional<std::int64_t>(static_cast<std::int64_t>(l.population)) : std::nullopt);
        t[k++].textes.push_back(l.nom);
        reel(t[k++], l.individus);
        entier(t[k++], l.loci);
        entier(t[k++], l.bandes);
        entierOuVide(t[k++], l.bandesPrivees);
        for (const std::optional<double>* v : {&l.plp, &l.shannon, &l.shannonErreur, &l.hjBayes, &l.hjBayesErreur, &l.hjLM, &l.hjLMErreur})
            reel(t[k++], *v);
        entier(t[k++], l.lociLM);
        // n and loci_n belong to the whole summary, so the same two values are repeated on every
        // row.
        entier(t[k++], r.rarefaction);
        entier(t[k++], r.lociAuN);
        for (const std::optional<double>* v : {&l.bandesAuN, &l.pb, &l.pbErreur, &l.plp5, &l.plp1, &l.priveAuN})
            reel(t[k++], *v);
    }
    return t;
}
