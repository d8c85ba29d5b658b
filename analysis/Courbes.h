#pragma once
// Rarefaction curves: the figures of the report at every subsample size g = 1 .. floor(N_j), with
// their spread across loci and the expected number of private bands.
//
// For population j, size g and locus i, v_ij(g) is the report's per-marker value for n = g (the same
// running products, continued from g to g + 1). Per population and size:
//   pb       mean of v_ij(g) over the loci
//   pb_sd    standard deviation of v_ij(g) across loci (divisor L - 1; undefined when L = 1)
//   pb_se    pb_sd / sqrt(L), the standard error of the mean over loci
//   pb_low, pb_high  (the table alone) pb -+ t(0.975, L - 1) pb_se, the 95 % t interval of the mean
//            over loci (Intervalles.h); undefined when L = 1
//   plp5     fraction of loci with v_ij(g) > 1.05; plp1 the same above 1.01
//   private  expected number of bands private to j at size g, for g up to the smallest floor(N_k):
//            sum over loci of P(g drawn from j hold the band) x prod over k != j of
//            P(g drawn from k hold no band)  (Kalinowski 2004; Szpiech et al. 2008)
//            The first is the report's ProbCompte for n = g, 1 - C(N - x, g) / C(N, g); the second
//            is that ratio, the running product itself.
// (Hurlbert 1971 for rarefaction.) Means, spreads and sums are carried in extended precision with
// compensated or blocked sums: each figure is within 1e-12 (relative) of the exact value of its
// definition from those per-marker values and probabilities.

#include "DonneesAnalyse.h"
#include "Fichier.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One point of a population's curve.
struct PointCourbe {
    int g = 0;
    double pb = 0, pbEcartType = 0, pbErreurType = 0, plp5 = 0, plp1 = 0, prive = 0;
    bool ecartTypeDefini = false; // false when there is a single locus
    bool priveDefini = false;     // false beyond the smallest sample size of all populations
};

struct Courbes {
    int rarefaction = 0;                           // the file's n
    std::int64_t loci = 0;                         // L, the number of loci each mean is over
    std::vector<double> effectifs;                   // [j - 1]: N_j
    std::vector<std::string> noms;                 // [j - 1]: the population's name ("1", "2", ... for a counts file)
    bool nomsDuFichier = false;                    // the file named its populations (any matrix, even with
                                                   // names such as "2"); false for a counts file
    std::vector<std::vector<PointCourbe>> points;  // [j - 1][g - 1], g = 1 .. floor(N_j), or .. the
                                                   // fewest individuals scored at a locus of a matrix
};

// Called now and then with the fraction of the work done (0..1); returning false stops the
// computation, which then raises EAnnule.
using Progression = std::function<bool(double fait)>;

class EAnnule : public Erreur {
public:
    EAnnule() : Erreur("The computation was cancelled") {}
};

// The curves of a data set as read (its input group; no result group needed). The private bands
// need every population at each locus, L x P x min floor(N) terms; without them (avecPrive false)
// priveDefini stays false everywhere and the cost is that of the other figures, L x P + the
// number of distinct counts x sizes. With 0 loci or 0 populations no point is computed.
// Raises EAnnule when progression asks to stop, EIntervalle for a sample size beyond 2^31 - 1
// sizes and EMemoire when the points do not fit in memory.
Courbes CalculCourbes(const DonneesAnalyse& d, const Progression& progression = {}, bool avecPrive = true);

// The table's figures alone: for each population the point at the file's n, as CalculCourbes
// computes it, bit for bit, private bands included, and no other: points[j - 1] holds that single
// point (none where the curve would stop short of n). Costs distinct counts x n + L x P rather than
// the whole curves' distinct counts x N + L x P x min N.
Courbes CalculTable(const DonneesAnalyse& d, const Progression& progression = {});

// The point of population j + 1 at the file's n, in whole curves or in CalculTable's; none when
// nothing was computed there.
const PointCourbe* PointAuRang(const Courbes& c, std::size_t j);

// The CSV texts (comma separated, header row, LF line ends, shortest round-trip numbers):
//   table: population,population_name,sample_size,n,pb,pb_sd,pb_se,pb_low,pb_high,plp5,plp1,private
//          one row per population at g = n (from whole curves or from CalculTable)
//   curve: population,population_name,g,pb,pb_sd,pb_se,plp5,plp1,private
//          one row per population and size
//   loci:  locus,locus_name,pop1,pop2,...    per-marker values at n, a row per locus: its Mrk number
//          and its name (the number again for a counts file)
// Names are quoted as RFC 4180 says where they hold a comma, a quote or a line end.
// Each is written completely or not at all, as FichierRemplacant (Fichier.h) replaces a file: a
// failure leaves no file (or the former file) behind. "-" writes to standard output.
void EcrireCsvTable(const Courbes& c, const std::string& chemin);
void EcrireCsvCourbe(const Courbes& c, const std::string& chemin);
void EcrireCsvLoci(const DonneesAnalyse& d, const std::string& chemin);

// The per-marker values at n that the loci table holds: [j][s], the value of population j's slot s
// (Stockage.h), from 1 to the number of its distinct (count, missing) pairs; row 0 empty. A locus
// takes the value of its slot, d.Effectifs.slot(i, j). Costs P x distinct counts x n.
std::vector<std::vector<double>> ValeursDesSlots(const DonneesAnalyse& d);

// The counts file of a data set: its header (L, P, n), its sample sizes and its counts, a line per
// locus, so that reading it back gives the same report. The names of a 0/1 matrix follow the last
// value of their line, where the reader ignores them. Written whole or not at all, like the CSV
// files. Raises EDonneesRefusees when the data set came from a matrix with missing scores, which
// counts cannot express.
void EcrireFichierComptes(const DonneesAnalyse& d, const std::string& chemin);
std::string TexteFichierComptes(const DonneesAnalyse& d);

// The same texts into a file prepared by the caller, who puts it in place (SortiesDuRun.h): on
// return the text is complete and closed, not yet in place.
void EcrireCsvTable(const Courbes& c, FichierRemplacant& fichier);
void EcrireCsvCourbe(const Courbes& c, FichierRemplacant& fichier);
void EcrireCsvLoci(const DonneesAnalyse& d, FichierRemplacant& fichier);
void EcrireFichierComptes(const DonneesAnalyse& d, FichierRemplacant& fichier);

// How the messages of a failure to write the CSV file at chemin start.
std::string MessageCsv(const std::string& chemin);
