// Reading a counts file in parts by several threads at once: the same data set, slot for slot, the
// same report and the same errors as one reading, whatever the file's layout.

#include "LectureDonnees.h"
#include "Parallele.h"
#include "aide.h"

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The layouts a counts file may take, besides one locus per line.
struct Forme {
    bool crlf = false;
    bool bom = false;
    bool etiquettes = false;    // a label after each group
    bool surDeuxLignes = false; // each group spread over two lines
    bool lignesVides = false;   // a blank line after every seventh locus
    bool sansFinDeLigne = false;
};

// L loci x P populations, sample sizes from tailleMin upwards, the counts a fixed pseudo-random
// sequence.
std::string fichierComptes(int L, int P, int tailleMin, const Forme& f)
{
    const std::string fin = f.crlf ? "\r\n" : "\n";
    std::string t = f.bom ? "\xEF\xBB\xBF" : "";
    t += std::to_string(L) + " " + std::to_string(P) + " 3" + fin;
    std::vector<int> N(static_cast<std::size_t>(P) + 1);
    for (int j = 1; j <= P; ++j) {
        N[static_cast<std::size_t>(j)] = tailleMin + 7 * j;
        t += std::to_string(N[static_cast<std::size_t>(j)]) + (j < P ? " " : fin);
    }
    std::uint32_t graine = 12345;
    for (int i = 1; i <= L; ++i) {
        for (int j = 1; j <= P; ++j) {
            graine = graine * 1103515245u + 12345u;
            // Mostly small counts, now and then a large one, so that slots are numbered out of order.
            const int n = N[static_cast<std::size_t>(j)];
            const int x = (graine >> 16) % 4 == 0 ? static_cast<int>((graine >> 8) % static_cast<std::uint32_t>(n + 1))
                                                  : static_cast<int>((graine >> 16) % 6);
            t += std::to_string(x);
            t += j == P ? "" : (f.surDeuxLignes && j == P / 2 ? fin : " ");
        }
        if (f.etiquettes)
            t += "  locus_" + std::to_string(i) + " 1 2 3";
        if (i < L || !f.sansFinDeLigne)
            t += fin;
        if (f.lignesVides && i % 7 == 0)
            t += fin;
    }
    return t;
}

// What a reading gives: the report of the data set and its slots, or the error raised.
struct Lecture {
    std::string rapport;
    std::vector<std::size_t> slots;
    std::string erreur;
};

Lecture lire(const std::filesystem::path& chemin, std::size_t fils)
{
    FixerFils(fils);
    Lecture r;
    try {
        DonneesAnalyse d;
        LectureDonnees(d, chemin.string());
        for (std::size_t j = 1; j < d.Effectifs.colonnes(); ++j)
            for (std::size_t i = 1; i < d.Effectifs.lignes(); ++i)
                r.slots.push_back(d.Effectifs.slot(i, j));
        r.rapport = rapportDe(d);
    } catch (const std::exception& e) {
        r.erreur = std::string(typeid(e).name()) + ": " + e.what();
    }
    FixerFils(0);
    return r;
}

class ParalleleLecture : public ::testing::Test {
protected:
    // Parts of a few hundred bytes, so that small files are read in parts.
    void SetUp() override { FixerPartMinimaleLecture(256); }
    void TearDown() override
    {
        FixerPartMinimaleLecture(std::uint64_t{8} << 20);
        FixerFils(0);
    }

    // The file read by one thread, then by two and three: the same outcome.
    void comparer(const std::string& nom, const std::string& texte, bool erreurAttendue)
    {
        SCOPED_TRACE(nom);
        ecrireTout(dossier_ / "in.txt", texte);
        const Lecture un = lire(dossier_ / "in.txt", 1);
        EXPECT_EQ(!un.erreur.empty(), erreurAttendue) << un.erreur;
        for (const std::size_t fils : {2, 3}) {
            const Lecture plusieurs = lire(dossier_ / "in.txt", fils);
            EXPECT_EQ(plusieurs.erreur, un.erreur) << fils << " threads";
            EXPECT_EQ(plusieurs.rapport, un.rapport) << fils << " threads";
            EXPECT_EQ(plusieurs.slots, un.slots) << fils << " threads";
        }
    }

    DossierTemporaire dossier_;
};

TEST_F(ParalleleLecture, MemesDonneesQuelleQueSoitLaForme)
{
    struct Cas {
        const char* nom;
        Forme forme;
        int tailleMin;
    };
    const Cas cas[] = {
        {"one locus per line", {}, 10},
        {"CR LF", {.crlf = true}, 10},
        {"byte-order mark", {.bom = true}, 10},
        {"labels after the groups", {.etiquettes = true}, 10},
        {"groups over two lines", {.surDeuxLignes = true}, 10},
        {"blank lines", {.lignesVides = true}, 10},
        {"no final line feed", {.sansFinDeLigne = true}, 10},
        {"two-byte slots", {}, 256},
        {"four-byte slots", {}, 70000},
        {"samples beyond the numbering table", {.etiquettes = true}, 2000000},
    };
    for (const Cas& c : cas)
        comparer(c.nom, fichierComptes(300, 5, c.tailleMin, c.forme), false);
}

TEST_F(ParalleleLecture, MemesErreurs)
{
    const std::string sain = fichierComptes(300, 5, 10, {});
    // A line near the end of the file, so that the faulty value lies in a later part.
    const std::size_t ligne = sain.rfind('\n', sain.size() - 200) + 1;
    struct Cas {
        const char* nom;
        std::string texte;
    };
    const Cas cas[] = {
        {"a value that is not a number", sain.substr(0, ligne) + "1x " + sain.substr(ligne)},
        {"a count above the sample size", sain.substr(0, ligne) + "999 " + sain.substr(ligne)},
        {"a negative count", sain.substr(0, ligne) + "-1 " + sain.substr(ligne)},
        {"the file cut short", sain.substr(0, ligne - 1)},
        {"a byte 26 before the end", sain.substr(0, ligne) + "\x1A" + sain.substr(ligne)},
    };
    for (const Cas& c : cas)
        comparer(c.nom, c.texte, true);
    // Two values too many in a line: its group ends sooner, and the rest of its line is skipped.
    const std::size_t milieu = sain.find(' ', sain.size() / 2);
    comparer("two values too many in a line", sain.substr(0, milieu) + " 1 1" + sain.substr(milieu), false);
    // Whatever follows the last locus is not read.
    comparer("text after the last locus", sain + "1 2 x\n\x1A more", false);
}

// Counts stored as they are, then numbered, against the same counts stored one by one.
void comparerNumerotation(std::size_t loci, const std::vector<double>& tailles)
{
    const std::size_t colonnes = tailles.size();
    Itens4 enBloc, unAUn;
    enBloc.redimensionnerComptes(loci + 1, colonnes, tailles);
    unAUn.redimensionner(loci + 1, colonnes);
    std::vector<std::int32_t> ligne(colonnes, 0);
    for (std::size_t i = 1; i <= loci; ++i) {
        for (std::size_t j = 1; j < colonnes; ++j)
            ligne[j] = static_cast<std::int32_t>((i * 37 + j * 11) % (static_cast<std::size_t>(tailles[j]) + 1) % 257);
        enBloc.rangerComptes(i, ligne.data());
        unAUn.affecterLigne(i, ligne.data());
    }
    enBloc.numeroterComptes();
    for (std::size_t j = 1; j < colonnes; ++j) {
        ASSERT_EQ(enBloc.nbSlots(j), unAUn.nbSlots(j));
        for (std::size_t s = 0; s < enBloc.nbSlots(j); ++s)
            ASSERT_EQ(enBloc.valeurDuSlot(j, s), unAUn.valeurDuSlot(j, s));
        for (std::size_t i = 1; i <= loci; ++i)
            ASSERT_EQ(enBloc.slot(i, j), unAUn.slot(i, j)) << i << ", " << j;
    }
}

TEST(ParalleleStockage, NumerotationDesComptesCommeUnAUn)
{
    // The slots are those that storing the counts one by one gives (the order in which each
    // population's counts first occur): curves sum over slots in that order.
    const std::vector<double> tailles{0, 40, 300, 70000};
    comparerNumerotation(200, tailles);
    // Enough cells for the populations to be numbered by several threads.
    std::vector<double> nombreuses(64, 0.0);
    for (std::size_t j = 1; j < nombreuses.size(); ++j)
        nombreuses[j] = static_cast<double>(20 + 5 * j);
    FixerFils(3);
    comparerNumerotation(70000, nombreuses);
    FixerFils(0);

    Itens4 e;
    e.redimensionnerComptes(4, 2, {0, 70000});
    EXPECT_EQ(e.largeur(), Itens4::LargeurSlots::Mot) << "a sample of 70,000 needs four bytes";
    e.redimensionnerComptes(4, 2, {0, 300});
    EXPECT_EQ(e.largeur(), Itens4::LargeurSlots::Demi);
    // A cell set afterwards the usual way keeps every other one.
    const std::vector<std::int32_t> ligne{0, 299};
    e.rangerComptes(1, ligne.data());
    e.rangerComptes(2, ligne.data());
    e.numeroterComptes();
    e.affecter(3, 1, 7);
    EXPECT_EQ(e(1, 1), 299);
    EXPECT_EQ(e(2, 1), 299);
    EXPECT_EQ(e(3, 1), 7);
}

} // namespace
