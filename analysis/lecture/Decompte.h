#pragma once
// The tallies of a scored 0/1 matrix, whatever its format, before a rarefaction size is chosen,
// and the data set made of them at a size n.
//
// From a matrix: N_j individuals in population j, x_ij of them scored 1 at locus i and N_ij scored
// there. At the rarefaction size n (chosen: a matrix has no header giving it; by default the
// smallest N_j) a locus where some population has N_ij < n cannot be rarefied and is left out of
// every population's figures; a notice says how many and names the first of them. The data set
// then holds the loci kept, their numbers in the file (the report's Mrk numbers) and the names,
// as the file gave them.

#include "DonneesAnalyse.h"
#include "Enregistrements.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class FormatEntree { Comptes, GenAlEx, MatriceDelimitee, TableR, DArT, Fstat };

// "delimited matrix", "GenAlEx matrix", ... as messages name the formats.
const char* NomFormat(FormatEntree f);
// What a reader says of a cell that is not a score.
std::string ScoreRefuse(std::string_view v, std::string_view individu, std::string_view locus);

struct DecompteMatrice {
    FormatEntree format = FormatEntree::MatriceDelimitee;
    std::string fichier;                              // as given, for messages
    std::vector<std::string> nomsLoci;                // [i - 1]
    std::vector<std::string> nomsPop;                 // [j - 1]
    std::vector<std::int32_t> individus;              // [j - 1]: N_j
    std::vector<std::vector<std::int32_t>> presents;  // [j - 1][i - 1]: x_ij
    std::vector<std::vector<std::int32_t>> manquants; // [j - 1][i - 1]: N_j - N_ij; empty when none in j
    std::int64_t nbManquants = 0;
    std::string premierManquant;                      // "line 5, column 12"
    std::vector<std::string> notices;                 // what the reading has to tell the user

    std::size_t loci() const { return nomsLoci.size(); }
    std::size_t populations() const { return nomsPop.size(); }
    // The smallest N_j (0 without populations).
    std::int32_t plusPetitePopulation() const;
};

// The input group of a data set from a matrix at size n (0: the smallest population), the loci
// that cannot be rarefied to n left out and named in lu.NoticesLecture after the reading's own
// notices. Raises EDonneesRefusees for a size refused or a matrix in which no locus is scored.
void DonneesDeMatrice(const DecompteMatrice& m, std::int32_t n, DonneesAnalyse& lu);

// Builds the tallies as a reader meets the individuals: their populations by name (numbered in
// order of first appearance), their scores, and what to tell the user (identifiers or locus names
// given twice, names read as Windows-1252).
class Decompte {
public:
    Decompte(FormatEntree format, const std::string& fichier);

    DecompteMatrice& m() { return m_; }
    std::size_t loci() const { return m_.loci(); }
    // A locus name as the file gives it (its number when empty), its tallies at 0; ou says where,
    // for a notice.
    void ajouterLocus(std::string_view nom, const Lieu& ou);
    // Room for n loci in every tally, so that they do not grow step by step.
    void reserverLoci(std::size_t n);
    // The population named nom, created at its first individual.
    std::size_t population(std::string_view nom);
    // A new individual of population j; ou says where, for a notice on a repeated identifier.
    void individu(std::string_view id, std::size_t j, const Lieu& ou);
    // A missing score of population j at locus k (from 0); ou() says where, asked for the first
    // only: writing out the place of every missing score made the 2,000 x 10^5 matrix with 5 %
    // missing cost 1.6 times the processor time it now takes (bench/RESULTS.md).
    template <typename Ou>
    void manquant(std::size_t j, std::size_t k, Ou&& ou)
    {
        std::vector<std::int32_t>& v = m_.manquants[j];
        if (v.empty())
            v.assign(m_.loci(), 0);
        ++v[k];
        if (m_.nbManquants++ == 0)
            m_.premierManquant = ou();
    }
    // Counts the score v of an individual of population j at locus k (from 0); false when v is
    // neither 1, 0 nor a missing-score code. ou() says where, for the first missing score.
    template <typename Ou>
    bool score(std::string_view v, std::size_t j, std::size_t k, Ou&& ou)
    {
        if (v == "1")
            ++m_.presents[j][k];
        else if (CodeManquant(v))
            manquant(j, k, ou);
        else if (v != "0")
            return false;
        return true;
    }
    // A name as stored, without the Unicode spaces around it (SansEspacesUnicode): as given when
    // it is UTF-8, else read as Windows-1252 (noted).
    std::string nom(std::string_view v, const Lieu& ou);
    // Sizes every population's tallies to the loci named.
    void dimensionner();
    // How the reader took the file's columns ("population column 2 "where", identifier column 1
    // "id""), for the notice that terminer() puts first: "Read as a delimited matrix: <that>; 60
    // individuals, 120 loci, 4 populations, 1.2 % missing." It names no file, so that a file and
    // the same bytes through a pipe say the same.
    void disposition(std::string texte) { disposition_ = std::move(texte); }
    DecompteMatrice terminer();

private:
    DecompteMatrice m_;
    std::unordered_map<std::string, std::size_t> indexPop_;
    std::unordered_map<std::string, std::int32_t> identifiants_;
    std::vector<std::string> identifiantsRepetes_;
    std::string premierWindows1252_;
    std::string disposition_;
};
