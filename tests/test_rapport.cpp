// The report: number formats, exact bytes of whole reports, and appending to the output file.

#include "EcritureResultats.h"
#include "Fichier.h"
#include "LectureDonnees.h"
#include "Parallele.h"
#include "Rarefaction.h"
#include "aide.h"

#include <string>
using namespace std::string_literals;

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <new>
#include <thread>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// Every allocation of this test program goes through here (malloc and free, which GCC cannot see
// pair with new and delete once they are inlined), so that a test can make the k-th
// allocation from now fail, wherever it falls.
namespace {
std::atomic<long> allocationsAvantEchec{-1};
std::atomic<long> allocationsFaites{0};
}

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t taille)
{
    if (allocationsAvantEchec.load(std::memory_order_relaxed) >= 0 && allocationsAvantEchec.fetch_sub(1) == 0)
        throw std::bad_alloc();
    allocationsFaites.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(taille ? taille : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// ---- Whole reports ----------------------------------------------------------------------------

void analyser(DonneesAnalyse& d, const std::string& donnees)
{
    LectureDonneesTexte(d, donnees, "test");
    d.creerResultats();
    CalculRarefaction(d);
    CalculPolymorphisme(d);
}

std::string rapport(const std::string& donnees)
{
    DonneesAnalyse d;
    analyser(d, donnees);
    return TexteRapport(d);
}

// L loci x P populations of 10 individuals, counts 0..10: a report of L x P x 7 bytes and more.
std::string donneesDe(int L, int P)
{
    std::string donnees = std::to_string(L) + " " + std::to_string(P) + " 2\n";
    for (int j = 0; j < P; ++j)
        donnees += "10 ";
    donnees += "\n";
    for (int i = 0; i < L; ++i) {
        for (int j = 0; j < P; ++j)
            donnees += std::to_string((i + j) % 11) + " ";
        donnees += "\n";
    }
    return donnees;
}

const std::string EnTete = "\t    RESULTS OF THE ANALYSIS OF DIVERSITY\r\r\n\r\n";

TEST(Rapport, ExempleTraite)
{
    EXPECT_EQ(rapport(ExempleTraite), RapportExempleTraite);
}

TEST(Rapport, SansLociOuSansPopulation)
{
    // Without loci, the column heads and population lines run together on one line.
    EXPECT_EQ(rapport("0 2 5\n10 12.5\n"),
              EnTete +
                  "  Nb loci=  0  Nb Pop=   2\r\n"
                  "Results per population\r\n"
                  "Rarefaction to:  5\r\n"
                  "\r\n"
                  " Pop   Eff_Pop  Pb[  5]    PLP5%    PLP1%   "
                  "  1     10      0.000     0.000    0.000   "
                  "  2     13      0.000     0.000    0.000   \r\n");
    EXPECT_EQ(rapport("3 0 2\n"),
              EnTete +
                  "  Nb loci=  3  Nb Pop=   0\r\n"
                  "Results per population\r\n"
                  "Rarefaction to:  2\r\n"
                  "\r\n"
                  " Pop   Eff_Pop  Pb[  2]    PLP5%    PLP1%     Mrk 1  Mrk 2  Mrk 3\r\n"
                  "\r\n");
    EXPECT_EQ(rapport("-1 -1 0\n"),
              EnTete +
                  "  Nb loci= -1  Nb Pop=  -1\r\n"
                  "Results per population\r\n"
                  "Rarefaction to:  0\r\n"
                  "\r\n"
                  " Pop   Eff_Pop  Pb[  0]    PLP5%    PLP1%   \r\n");
}

TEST(Rapport, ValeurDuMarqueurDepuisLaSommeEtendue)
{
    // The value written is the extended sum of the two stored probabilities: 1 + (0.0625 - 2^-56)
    // is 1.06249999999999998612 and prints 1.062; rounded to a double first it would print 1.063.
    DonneesAnalyse d;
    analyser(d, "1 1 1\n4\n1\n");
    const std::size_t s = d.Effectifs.slot(1, 1);
    d.ProbCompte.parSlot(1, s) = 0.0625 - 0x1p-56;
    d.ProbAutre.parSlot(1, s) = 1.0;
    const std::string r = TexteRapport(d);
    EXPECT_EQ(r.substr(r.size() - 11), "  1.062\r\n\r\n");
}

TEST(Rapport, TailleConnueDAvance)
{
    for (const std::string& donnees :
         {ExempleTraite, "0 2 5\n-0.4 1e20\n"s, "3 0 2\n"s, "-1 -1 0\n"s, "0 0 -2147483648\n"s, donneesDe(120, 101)}) {
        DonneesAnalyse d;
        analyser(d, donnees);
        EXPECT_EQ(TailleRapport(d), TexteRapport(d).size()) << donnees.substr(0, 20);
    }
    // Counted in 64 bits: the column heads of 2^31 - 1 loci alone take 31 GB.
    DonneesAnalyse d;
    d.NbLoci = 2147483647;
    d.Rarefaction = 5;
    EXPECT_EQ(TailleRapport(d), 31101143789u);
}

TEST(Rapport, CentiemeLocusEtCentiemePopulation)
{
    std::string donnees = "100 100 1\n";
    for (int j = 1; j <= 100; ++j)
        donnees += "5 ";
    donnees += "\n";
    for (int i = 1; i <= 100; ++i) {
        for (int j = 1; j <= 100; ++j)
            donnees += "2 ";
        donnees += "\n";
    }
    const std::string r = rapport(donnees);
    EXPECT_NE(r.find("  Mrk99  Mrk100\r\n"), std::string::npos);
    EXPECT_NE(r.find("\r\n 99      5      1.000     0.000    0.000     1.000"), std::string::npos);
    EXPECT_NE(r.find("\r\n 100      5      1.000     0.000    0.000     1.000"), std::string::npos);
    EXPECT_EQ(r.substr(r.size() - 11), "  1.000\r\n\r\n");
}

// ---- Appending to the output file -------------------------------------------------------------

class Ecriture : public ::testing::Test {
protected:
    void SetUp() override
    {
        LectureDonneesTexte(d, ExempleTraite, "test");
        d.creerResultats();
        CalculRarefaction(d);
        CalculPolymorphisme(d);
    }
    // A report of about 3 MB (three 1 MiB pieces) for grand, and a results file that already
    // holds an earlier report.
    void preparerGrandRapport(int populations = 20)
    {
        analyser(grand, donneesDe(20000, populations));
        ecrireTout(resultats, avant);
    }

#ifndef _WIN32
    // A file size limit that stops the large report part-way through.
    void echecEnCoursDEcriture()
    {
        rlimit ancienne{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &ancienne), 0);
        rlimit limite = ancienne;
        limite.rlim_cur = 1500000; // the report is about 2.8 MB
        const auto signalAvant = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
        std::string message;
        int code = 0;
        try {
            EcritureResultats(grand, resultats.string());
        } catch (const EEntreeSortie& e) {
            message = e.what();
            code = e.code();
        }
        setrlimit(RLIMIT_FSIZE, &ancienne);
        std::signal(SIGXFSZ, signalAvant);

        EXPECT_EQ(code, EFBIG);
        EXPECT_EQ(message, "Cannot write the report to " + resultats.string() +
                               ": File too large; the file was left as it was before the run");
        EXPECT_EQ(lireTout(resultats), avant);
    }
#endif

    DossierTemporaire dossier;
    DonneesAnalyse d;
    DonneesAnalyse grand;
    const std::filesystem::path resultats = dossier / "results.txt";
    const std::string avant = "earlier report\r\n";
};

TEST_F(Ecriture, AjouteApresLeDernierOctet)
{
    const auto chemin = dossier / "out.txt";
    EcritureResultats(d, chemin.string()); // created
    EcritureResultats(d, chemin.string()); // appended
    EXPECT_EQ(lireTout(chemin), TexteRapport(d) + TexteRapport(d));

    const auto sansFin = dossier / "notes.txt";
    ecrireTout(sansFin, "my notes, no line end");
    EcritureResultats(d, sansFin.string());
    EXPECT_EQ(lireTout(sansFin), "my notes, no line end" + TexteRapport(d));
}

TEST_F(Ecriture, CheminInutilisable)
{
    const auto dansUnDossierManquant = dossier / "missing" / "out.txt";
    const auto e = attendreErreur<EEntreeSortie>([&] { EcritureResultats(d, dansUnDossierManquant.string()); });
    EXPECT_EQ(e.code(), ENOENT);
    EXPECT_EQ(e.chemin(), dansUnDossierManquant.string());
    EXPECT_FALSE(std::filesystem::exists(dansUnDossierManquant));

    const auto unDossier = attendreErreur<EEntreeSortie>([&] { EcritureResultats(d, dossier.chemin().string()); });
    EXPECT_EQ(unDossier.code(), EISDIR);
    EXPECT_EQ(std::string(unDossier.what()), "Cannot open the output file " + dossier.chemin().string() + ": Is a directory");
}

TEST_F(Ecriture, PeripheriquePlein)
{
#ifdef _WIN32
    GTEST_SKIP() << "no /dev/full on Windows";
#else
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    const auto e = attendreErreur<EEntreeSortie>([&] { EcritureResultats(d, "/dev/full"); });
    EXPECT_EQ(e.code(), ENOSPC);
    EXPECT_EQ(std::string(e.what()), "Cannot write the report to /dev/full: No space left on device");
#endif
}

TEST_F(Ecriture, UnEchecEnCoursDEcritureLaisseLeFichierIntact)
{
#ifdef _WIN32
    GTEST_SKIP() << "no file size limit (setrlimit) on Windows";
#else
    preparerGrandRapport();
    echecEnCoursDEcriture();
#endif
}

#ifndef _WIN32
// Runs f in a child process under a file size limit (none when 0); true when f raised nothing.
pid_t enfant(rlim_t limite, const std::function<void()>& f)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    std::signal(SIGXFSZ, SIG_IGN);
    if (limite != 0) {
        rlimit r{limite, limite};
        setrlimit(RLIMIT_FSIZE, &r);
    }
    try {
        f();
    } catch (...) {
        std::_Exit(1);
    }
    std::_Exit(0);
}

int statut(pid_t pid)
{
    int s = 0;
    ::waitpid(pid, &s, 0);
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}
#endif

TEST_F(Ecriture, DeuxRunsALaFoisSeSuivent)
{
#ifdef _WIN32
    GTEST_SKIP() << "no fork() and no file size limit on Windows";
#else
    // Two processes append a 3 MB report (three 1 MiB pieces) to the same file at once: the
    // reports follow one another whole. Then one of them fails on a file size limit while the
    // other succeeds: the failed one cuts back only what it wrote, never the other's report.
    preparerGrandRapport(21);
    const std::string r = TexteRapport(grand);
    const auto& chemin = resultats;
    for (int essai = 0; essai < 5; ++essai) {
        ecrireTout(chemin, avant);
        const pid_t a = enfant(0, [&] { EcritureResultats(grand, chemin.string()); });
        const pid_t b = enfant(0, [&] { EcritureResultats(grand, chemin.string()); });
        EXPECT_EQ(statut(a), 0);
        EXPECT_EQ(statut(b), 0);
        ASSERT_TRUE(lireTout(chemin) == avant + r + r) << "try " << essai << ": the reports are mixed";

        ecrireTout(chemin, avant);
        const pid_t echoue = enfant(avant.size() + r.size() / 2, [&] { EcritureResultats(grand, chemin.string()); });
        const pid_t reussit = enfant(0, [&] { EcritureResultats(grand, chemin.string()); });
        EXPECT_EQ(statut(echoue), 1);
        EXPECT_EQ(statut(reussit), 0);
        ASSERT_TRUE(lireTout(chemin) == avant + r) << "try " << essai << ": the successful run's report is damaged";
    }
#endif
}

TEST_F(Ecriture, DeuxRunsDansDeuxFilsSeSuivent)
{
    // The same through two threads, each with its own opening of the file: the lock is taken per
    // opening (flock on POSIX systems, LockFileEx on Windows), so that the reports follow one
    // another whole on every system.
    preparerGrandRapport(21);
    const std::string r = TexteRapport(grand);
    const auto& chemin = resultats;
    for (int essai = 0; essai < 3; ++essai) {
        ecrireTout(chemin, avant);
        std::thread a([&] { EcritureResultats(grand, chemin.string()); });
        std::thread b([&] { EcritureResultats(grand, chemin.string()); });
        a.join();
        b.join();
        ASSERT_TRUE(lireTout(chemin) == avant + r + r) << "try " << essai << ": the reports are mixed";
    }
}

TEST_F(Ecriture, RenommeEnCoursDeRun)
{
    // The file is renamed while a run writes to it (log rotation) and a new one takes its name:
    // the failed run restores the file it wrote to, and leaves the new one alone.
    const auto chemin = dossier / "results.txt";
    ecrireTout(chemin, "old reports\r\n");
    {
        FichierAjout fichier(chemin.string());
        fichier.ecrire("partial", 7);
        std::filesystem::rename(chemin, dossier / "results.txt.1");
        ecrireTout(chemin, std::string(30000, 'n'));
    } // destroyed without valider(): the run failed
    EXPECT_EQ(lireTout(dossier / "results.txt.1"), "old reports\r\n");
    EXPECT_EQ(lireTout(chemin), std::string(30000, 'n'));
}

TEST_F(Ecriture, FichierCreeParUnRunEchoueRetire)
{
#ifdef _WIN32
    GTEST_SKIP() << "no file size limit (setrlimit) on Windows";
#else
    const auto chemin = dossier / "new.txt";
    const auto signalAvant = std::signal(SIGXFSZ, SIG_IGN);
    rlimit ancienne{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &ancienne), 0);
    rlimit limite = ancienne;
    limite.rlim_cur = 50;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    std::string message;
    try {
        EcritureResultats(d, chemin.string());
    } catch (const EEntreeSortie& e) {
        message = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &ancienne);
    std::signal(SIGXFSZ, signalAvant);
    EXPECT_EQ(message, "Cannot write the report to " + chemin.string() +
                           ": File too large; the file, created by this run, was removed");
    EXPECT_FALSE(std::filesystem::exists(chemin));
#endif
}

// Every allocation of a run fails in turn: each time the file is as it was, or holds the whole
// report when the run could do without what it failed to allocate. Returns how many runs failed
// and how many allocations a whole run makes.
std::pair<long, long> manqueDeMemoireLaisseLeFichierIntact(const DonneesAnalyse& grand,
                                                           const std::filesystem::path& chemin, const std::string& avant)
{
    const long avantRun = allocationsFaites.load();
    EcritureResultats(grand, chemin.string());
    const long allocations = allocationsFaites.load() - avantRun;
    const std::string rapport = TexteRapport(grand);
    EXPECT_TRUE(lireTout(chemin) == avant + rapport);

    long echecs = 0;
    for (long k = 0; k < allocations; ++k) {
        ecrireTout(chemin, avant);
        allocationsAvantEchec = k;
        try {
            EcritureResultats(grand, chemin.string());
            allocationsAvantEchec = -1;
            EXPECT_TRUE(lireTout(chemin) == avant + rapport) << "allocation " << k;
        } catch (const std::bad_alloc&) {
            allocationsAvantEchec = -1;
            ++echecs;
            EXPECT_TRUE(lireTout(chemin) == avant) << "allocation " << k;
        }
    }
    return {echecs, allocations};
}

TEST_F(Ecriture, ManqueDeMemoireEnCoursDeRapportLaisseLeFichierIntact)
{
    preparerGrandRapport();
    const auto [echecs, allocations] = manqueDeMemoireLaisseLeFichierIntact(grand, resultats, avant);
    EXPECT_GT(allocations, 0);
    EXPECT_EQ(echecs, allocations); // on one thread, every allocation is needed
}

TEST_F(Ecriture, AucuneAllocationParPopulation)
{
    // The writer's allocations do not grow with the populations: twice as many cost none more.
    const auto allocationsDuRapport = [&](int populations) {
        DonneesAnalyse donnees;
        analyser(donnees, donneesDe(100, populations));
        const long avantRapport = allocationsFaites.load();
        EcritureResultats(donnees, resultats.string());
        return allocationsFaites.load() - avantRapport;
    };
    EXPECT_EQ(allocationsDuRapport(4000), allocationsDuRapport(2000));
}

TEST_F(Ecriture, ResultatsLiberesQuandLeurCreationEchoue)
{
    // The result group is created array after array: whichever allocation fails, none of them is
    // left allocated, and the next run starts from nothing.
    DonneesAnalyse donnees;
    LectureDonneesTexte(donnees, donneesDe(50, 30), "test");
    for (long k = 0;; ++k) {
        ASSERT_LT(k, 1000);
        allocationsAvantEchec = k;
        try {
            donnees.creerResultats();
        } catch (const std::bad_alloc&) {
            allocationsAvantEchec = -1;
            ASSERT_TRUE(donnees.PbPop.capacity() == 0 && donnees.PLP5.capacity() == 0 && donnees.PLP1.capacity() == 0)
                << "allocation " << k;
            continue;
        }
        allocationsAvantEchec = -1;
        ASSERT_GE(k, 3);
        break;
    }
    EXPECT_EQ(donnees.PbPop.size(), 31u);
}

TEST_F(Ecriture, PlaceInsuffisanteRefuseeAvantDEcrire)
{
#ifdef _WIN32
    GTEST_SKIP() << "no small RAM file system (/dev/shm, statvfs) on Windows";
#else
    // A 31 GB report of column heads (2^31 - 1 loci, no population) on a file system too small
    // for it: refused at once, and the file it would have created is not left behind.
    struct statvfs fs {};
    if (::statvfs("/dev/shm", &fs) != 0 || static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize >= 31101143789u)
        GTEST_SKIP() << "no file system here too small for 31 GB";
    DonneesAnalyse tetes;
    tetes.NbLoci = 2147483647;
    tetes.Rarefaction = 5;
    const std::string chemin = "/dev/shm/raremark-test-" + std::to_string(::getpid()) + ".txt";
    const auto e = attendreErreur<EEntreeSortie>([&] { EcritureResultats(tetes, chemin); });
    EXPECT_EQ(e.code(), ENOSPC);
    EXPECT_EQ(std::string(e.what()).substr(0, 54), "The report needs 31101143789 bytes but the file system");
    EXPECT_FALSE(std::filesystem::exists(chemin));
#endif
}

// ---- The report formatted by a second thread while the first writes it ----------------------

// A sink that keeps the pieces it is given, and fails on piece echec (counting from 0) when set.
struct PuitsPieces : PuitsRapport {
    std::vector<std::string> pieces;
    std::size_t echec = SIZE_MAX;
    void ecrire(const char* octets, std::size_t taille) override
    {
        if (pieces.size() == echec)
            throw EEntreeSortie(ENOSPC, "sink", "Cannot write the report to sink: No space left on device");
        pieces.emplace_back(octets, taille);
    }
};

// What a run gives a sink: its pieces, and the error it raised ("" when none).
struct Remise {
    std::vector<std::string> pieces;
    std::string erreur;
    bool operator==(const Remise&) const = default;
};
Remise remettre(const DonneesAnalyse& d, std::size_t echec = SIZE_MAX)
{
    PuitsPieces puits;
    puits.echec = echec;
    Remise r;
    try {
        ProduireRapport(d, puits);
    } catch (const std::exception& e) {
        r.erreur = e.what();
    }
    r.pieces = std::move(puits.pieces);
    return r;
}

class ParalleleRapport : public ::testing::Test {
protected:
    // Every report here, however small, takes the threaded path when more than one thread is allowed.
    void SetUp() override { FixerSeuilEcritureParallele(1); }
    void TearDown() override
    {
        FixerSeuilEcritureParallele(0);
        FixerFils(0);
    }
    // What runs with 1, 2 and 3 threads give the sink.
    static std::vector<Remise> parFils(const std::function<Remise()>& run)
    {
        std::vector<Remise> r;
        for (std::size_t fils : {1, 2, 3}) {
            FixerFils(fils);
            r.push_back(run());
        }
        FixerFils(0);
        return r;
    }
};

TEST_F(ParalleleRapport, MemesPiecesQuelQueSoitLeNombreDeFils)
{
    // Without loci, one locus, many populations, and 10^5 loci x 3 populations whose 2.1 MB run
    // through both buffers more than once: the same pieces, in the same order, with 1, 2 or 3 threads.
    std::string beaucoupDePopulations = "1 3000 2\n";
    for (int j = 0; j < 3000; ++j)
        beaucoupDePopulations += std::to_string(2 + j % 40) + " ";
    beaucoupDePopulations += "\n";
    for (int j = 0; j < 3000; ++j)
        beaucoupDePopulations += std::to_string(j % 3) + " ";
    beaucoupDePopulations += "\n";
    for (const std::string& donnees :
         {"0 2 5\n10 12.5\n"s, "3 0 2\n"s, "1 1 2\n4\n1\n"s, ExempleTraite, beaucoupDePopulations, donneesDe(100000, 3)}) {
        DonneesAnalyse d;
        analyser(d, donnees);
        const auto r = parFils([&] { return remettre(d); });
        EXPECT_EQ(r[0].erreur, "");
        EXPECT_TRUE(r[1] == r[0] && r[2] == r[0]) << donnees.substr(0, 20);
        std::string texte;
        for (const std::string& piece : r[0].pieces)
            texte += piece;
        EXPECT_EQ(texte.size(), TailleRapport(d));
    }
}

TEST_F(ParalleleRapport, UnPuitsQuiEchoueDonneLaMemeErreur)
{
    // The sink fails on its first, second or last piece; or the formatting fails (a marker value
    // outside 0..2, late in the report): the same pieces reach the sink before the same error.
    DonneesAnalyse d;
    analyser(d, donneesDe(100000, 3));
    for (std::size_t echec : {0, 1, 2}) {
        const auto r = parFils([&] { return remettre(d, echec); });
        EXPECT_EQ(r[0].erreur, "Cannot write the report to sink: No space left on device");
        EXPECT_EQ(r[0].pieces.size(), echec);
        EXPECT_TRUE(r[1] == r[0] && r[2] == r[0]) << "piece " << echec;
    }
    d.ProbCompte.parSlot(3, d.Effectifs.slot(1, 3)) = 15;
    const auto r = parFils([&] { return remettre(d); });
    EXPECT_EQ(r[0].erreur, "marker value \"  15.978\" outside 0..2");
    EXPECT_EQ(r[0].pieces.size(), 2u); // the column heads take 1.1 MB
    EXPECT_TRUE(r[1] == r[0] && r[2] == r[0]);
}

class ParalleleEcriture : public Ecriture {
protected:
    void SetUp() override
    {
        Ecriture::SetUp();
        FixerSeuilEcritureParallele(1);
        FixerFils(2);
    }
    void TearDown() override
    {
        FixerSeuilEcritureParallele(0);
        FixerFils(0);
    }
};

TEST_F(ParalleleEcriture, FichierEtErreursCommeSurUnSeulFil)
{
    // The file gets the same bytes; a file size limit part-way through gives the same error and
    // leaves the file as it was.
    preparerGrandRapport();
    EcritureResultats(grand, resultats.string());
    EXPECT_TRUE(lireTout(resultats) == avant + TexteRapport(grand));
#ifndef _WIN32
    ecrireTout(resultats, avant);
    echecEnCoursDEcriture();
#endif
}

TEST_F(ParalleleEcriture, ManqueDeMemoireLaisseLeFichierIntact)
{
    // The thread's own allocations fail too: a thread that cannot start leaves the whole report
    // to the calling thread; any other allocation that fails stops the run.
    preparerGrandRapport();
    const auto [echecs, allocations] = manqueDeMemoireLaisseLeFichierIntact(grand, resultats, avant);
    EXPECT_GT(echecs, 0);
    EXPECT_LT(echecs, allocations);
}

} // namespace
