// The loci a 0/1 matrix keeps at each rarefaction size: against a direct count over every locus and
// population, the size proposed, and the CSV table's bytes.

#include "LociConserves.h"
#include "aide.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

// A matrix's tallies with the given scored individuals: scores[j][i] = N_ij.
DecompteMatrice decompte(const std::vector<std::int32_t>& individus, const std::vector<std::vector<std::int32_t>>& scores)
{
    DecompteMatrice m;
    m.individus = individus;
    // Each tally row holds missing individuals, N minus the scored ones. With 3 individuals and
    // scores 3, 1, 3 the row is 0, 2, 0.
    for (std::size_t j = 0; j < individus.size(); ++j) {
        m.nomsPop.push_back(std::to_string(j + 1));
        std::vector<std::int32_t> manquants;
        bool aucun = true;
        for (const std::int32_t s : scores[j]) {
            manquants.push_back(individus[j] - s);
            aucun = aucun && s == individus[j];
        }
        // A population with nothing missing gets an empty row instead of a row of zeros, so code
        // reading manquants must test for empty before indexing by locus.
        m.manquants.push_back(aucun ? std::vector<std::int32_t>{} : manquants);
        m.presents.emplace_back(scores[j].size(), 0);
    }
    // The guard keeps scores[0] from being read when there is no population.
    for (std::size_t i = 0; i < (scores.empty() ? 0 : scores[0].size()); ++i)
        m.nomsLoci.push_back(std::to_string(i + 1));
    return m;
}

TEST(Conservation, MatchesADirectCountOfEveryLocusAtEverySize)
{
    // The generator's sequence is fixed by the C++ standard and the draws use plain remainders,
    // not library distributions, so a failing trial number recurs identically on every platform.
    std::mt19937 alea(20261215);
    for (int essai = 0; essai < 50; ++essai) {
        // Both sizes start at 1, so scores[0] exists and perdus is never empty when its maximum is
        // dereferenced below.
        const std::size_t P = 1 + alea() % 6, L = 1 + alea() % 40;
        std::vector<std::int32_t> individus(P);
        std::vector<std::vector<std::int32_t>> scores(P, std::vector<std::int32_t>(L));
        for (std::size_t j = 0; j < P; ++j) {
            individus[j] = static_cast<std::int32_t>(1 + alea() % 12);
            // About one population in three is fully scored, which makes decompte produce its
            // empty row and tests that form as well.
            const bool complete = alea() % 3 == 0;
            for (std::size_t i = 0; i < L; ++i)
                scores[j][i] = complete ? individus[j] : static_cast<std::int32_t>(alea() % (individus[j] + 1));
        }
        const DecompteMatrice m = decompte(individus, scores);
        const std::vector<ConservationLoci> table = TableConservation(m);
        ASSERT_EQ(table.size(), static_cast<std::size_t>(m.plusPetitePopulation()));
        for (const ConservationLoci& ligne : table) {
            std::size_t gardes = 0;
            std::vector<std::size_t> perdus(P, 0);
            for (std::size_t i = 0; i < L; ++i) {
                bool garde = true;
                // The loop does not stop at the first population that fails: a locus counts as
                // lost for each population too thinly scored there, so the perdus can add up to
                // more than the loci dropped.
                for (std::size_t j = 0; j < P; ++j)
                    if (scores[j][i] < ligne.n) {
                        garde = false;
                        ++perdus[j];
                    }
                gardes += garde;
            }
            EXPECT_EQ(ligne.lociConserves, gardes) << "essai " << essai << ", n = " << ligne.n;
            // max_element returns the first of equal maxima, so on a tie the table must name the
            // population with the lowest index.
            const auto pire = std::max_element(perdus.begin(), perdus.end());
            if (*pire == 0)
                EXPECT_FALSE(ligne.populationLimitante);
            else
                EXPECT_EQ(ligne.populationLimitante, static_cast<std::size_t>(pire - perdus.begin()))
                    << "essai " << essai << ", n = " << ligne.n;
        }
    }
}

TEST(Conservation, AgreesWithTheLociTheDataSetKeeps)
{
    // What the size dialog announces is what the analysis then keeps.
    std::mt19937 alea(7);
    std::vector<std::int32_t> individus{6, 9, 7};
    std::vector<std::vector<std::int32_t>> scores(3, std::vector<std::int32_t>(60));
    // Scores fall at most 3 below N, so all 60 loci survive up to n = 3 (6 - 3); losses can only
    // start at n = 4.
    for (std::size_t j = 0; j < 3; ++j)
        for (std::int32_t& s : scores[j])
            s = individus[j] - static_cast<std::int32_t>(alea() % 4);
    const DecompteMatrice m = decompte(individus, scores);
    for (const ConservationLoci& ligne : TableConservation(m)) {
        DonneesAnalyse d;
        // A size that keeps no locus must be refused with an exception, not turned into an empty
        // data set.
        if (ligne.lociConserves == 0) {
            EXPECT_THROW(DonneesDeMatrice(m, ligne.n, d), EDonneesRefusees);
            continue;
        }
        DonneesDeMatrice(m, ligne.n, d);
        EXPECT_EQ(d.loci(), ligne.lociConserves) << "n = " << ligne.n;
    }
}

TEST(Conservation, ProposesTheLargestSizeKeepingNineteenLociInTwenty)
{
    // 20 loci; population 2 has 4 scored at one locus, 3 at another: n = 4 keeps 19, n = 5 keeps 18.
    std::vector<std::int32_t> deuxieme(20, 6);
    deuxieme[3] = 4;
    deuxieme[7] = 3;
    const DecompteMatrice m = decompte({8, 6}, {std::vector<std::int32_t>(20, 8), deuxieme});
    const std::vector<ConservationLoci> table = TableConservation(m);
    EXPECT_EQ(TailleProposee(table), 4);
    // Rows start at n = 1, so index 4 is the row for n = 5. Its 18 loci of 20 are 90 %, under the
    // 95 % that 19 loci reach.
    EXPECT_EQ(table[4].lociConserves, 18u);
    // An empty table proposes 0, which cannot be mistaken for a row's size since those start at 1.
    EXPECT_EQ(TailleProposee({}), 0);
}

TEST(Conservation, CsvTableNamesTheLimitingPopulationQuotedWhereNeeded)
{
    // The smaller population has 2 individuals, hence two rows. At n = 2 the first population
    // loses locus 2 and the second loses locus 3: one locus is left, and the tie goes to the
    // first.
    DecompteMatrice m = decompte({3, 2}, {{3, 1, 3}, {2, 2, 1}});
    m.nomsPop = {"Mt. Vernon, upper", "Col \"du\" Lac"};
    EXPECT_EQ(TexteCsvConservation(m, TableConservation(m)),
              "n,loci_kept,limiting_population\n"
              "1,3,\n"
              "2,1,\"Mt. Vernon, upper\"\n");
}

TEST(Conservation, CliKeptTableOfTheExampleMatrix)
{
    // raremark-cli --kept on the example matrix: each row's loci counted again from the tallies,
    // the limiting population by its name; a counts file is refused, and --kept is refused as the
    // data file like every output.
    const std::string matrice = RAREMARK_EXAMPLES "/alpes-matrice.csv";
    DossierTemporaire dossier;
    const Execution e = executerProgramme(RAREMARK_CLI, {matrice, "--kept", "-"}, dossier);
    ASSERT_EQ(e.statut, 0) << e.erreurs;
    const std::optional<DecompteMatrice> m = LectureDecompte(matrice);
    ASSERT_TRUE(m);
    std::istringstream lignes(e.sortie);
    std::string ligne;
    std::getline(lignes, ligne);
    EXPECT_EQ(ligne, "n,loci_kept,limiting_population");
    std::int32_t n = 0;
    while (std::getline(lignes, ligne)) {
        // Sizes are counted here rather than parsed, so a skipped or reordered row fails the
        // comparison below.
        ++n;
        std::size_t gardes = 0;
        for (std::size_t i = 0; i < m->loci(); ++i) {
            bool garde = true;
            for (std::size_t j = 0; j < m->populations(); ++j)
                garde = garde && m->individus[j] - (m->manquants[j].empty() ? 0 : m->manquants[j][i]) >= n;
            gardes += garde;
        }
        // The inner find gives the first comma and the outer one the second, so only n and
        // loci_kept are compared; a quoted name holding commas cannot disturb the cut.
        EXPECT_EQ(ligne.substr(0, ligne.find(',', ligne.find(',') + 1)), std::to_string(n) + "," + std::to_string(gardes));
    }
    // The loop checks only the rows printed; this catches a table that ends too early or runs on
    // too long.
    EXPECT_EQ(n, m->plusPetitePopulation());
    // A fixed figure, independent of the recount above, which relies on the library's own reading
    // of the matrix. The leading newline ties the match to the start of a row.
    EXPECT_NE(e.sortie.find("\n10,114,"), std::string::npos);

    const Execution comptes = executerProgramme(RAREMARK_CLI, {RAREMARK_EXAMPLES "/aflp60.txt", "--kept", "-"}, dossier);
    EXPECT_EQ(comptes.statut, 1);
    EXPECT_NE(comptes.erreurs.find("is a counts file"), std::string::npos) << comptes.erreurs;
    const Execution surLEntree = executerProgramme(RAREMARK_CLI, {matrice, "--kept", matrice}, dossier);
    EXPECT_EQ(surLEntree.statut, 1);
    EXPECT_NE(surLEntree.erreurs.find("is the input data file"), std::string::npos) << surLEntree.erreurs;
}

} // namespace
