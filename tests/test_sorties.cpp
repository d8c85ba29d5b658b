// One run's outputs: the paths refused before anything is written, CSV files replaced as a careful
// editor replaces them, committed after the report, and runs stopped by a signal part way.

#include "Courbes.h"
#include "EcritureResultats.h"
#include "Fichier.h"
#include "ArretSurSignal.h"
#include "Interruption.h"
#include "LectureDonnees.h"
#include "SortiesDuRun.h"
#include "aide.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <pthread.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// Every entry of a folder (and of its folders) as a text that changes when the entry changes: its
// kind, its permission bits, and its bytes or the target of a link.
std::map<std::string, std::string> etat(const fs::path& dossier)
{
    std::map<std::string, std::string> entrees;
    for (const auto& e : fs::recursive_directory_iterator(dossier)) {
        const std::string nom = e.path().lexically_relative(dossier).generic_string();
        if (nom == "stdout.txt" || nom == "stderr.txt")
            continue;
        const fs::file_status s = fs::symlink_status(e.path());
        std::string texte = std::to_string(static_cast<int>(s.type())) + " " + std::to_string(static_cast<int>(s.permissions())) + " ";
        if (s.type() == fs::file_type::symlink)
            texte += fs::read_symlink(e.path()).string();
        else if (s.type() == fs::file_type::regular)
            texte += lireTout(e.path());
        entrees[nom] = texte;
    }
    return entrees;
}

// The names of the entries that differ between two states of a folder.
std::set<std::string> differences(const std::map<std::string, std::string>& avant, const std::map<std::string, std::string>& apres)
{
    std::set<std::string> noms;
    for (const auto& [nom, texte] : avant)
        if (!apres.count(nom) || apres.at(nom) != texte)
            noms.insert(nom);
    for (const auto& [nom, texte] : apres)
        if (!avant.count(nom))
            noms.insert(nom);
    return noms;
}

std::string remplacer(std::string texte, const std::string& motif, const std::string& par)
{
    for (std::size_t k = texte.find(motif); k != std::string::npos; k = texte.find(motif, k + par.size()))
        texte.replace(k, motif.size(), par);
    return texte;
}

// The table of the worked example, as the engine writes it.
std::string tableExemple(const DossierTemporaire& dossier)
{
    DonneesAnalyse d;
    LectureDonneesTexte(d, ExempleTraite, "test");
    const std::string f = utf8(dossier / "moteur.csv");
    EcrireCsvTable(CalculCourbes(d), f);
    std::string t = lireTout(f);
    fs::remove(f);
    return t;
}

#ifndef _WIN32
// Runs raremark-cli as an ordinary user (nobody) when the tests run as root, whom the system lets
// write any file: a read-only file or folder then refuses it as it refuses a user. The folder is
// opened to that user.
Execution executerSansPrivileges(const DossierTemporaire& dossier, const std::vector<std::string>& arguments)
{
    if (::geteuid() != 0)
        return executerProgramme(RAREMARK_CLI, arguments, dossier);
    fs::permissions(dossier.chemin(), fs::perms::all);
    fs::remove(dossier / "stdout.txt"); // made again by the child, as the child's
    fs::remove(dossier / "stderr.txt");
    const pid_t fils = ::fork();
    if (fils == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(120);
        const Execution r = executerProgramme(RAREMARK_CLI, arguments, dossier);
        ::_exit(r.statut < 0 ? 121 : r.statut);
    }
    int brut = 0;
    ::waitpid(fils, &brut, 0);
    return {WIFEXITED(brut) ? WEXITSTATUS(brut) : -1, lireTout(dossier / "stdout.txt"), lireTout(dossier / "stderr.txt")};
}
#endif

// ---- raremark-cli: one case per (option, target) --------------------------------------------------

// The folder every case starts from: the data file, a report and a former CSV file, and on POSIX
// systems links, a FIFO, private device nodes (one that swallows, one that is always full), a
// read-only file and a read-only folder.
class Cibles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ecrireTout(dossier / "in.txt", ExempleTraite);
        ecrireTout(dossier / "bad.txt", "2 1 2\n4\n1\n5\n");
        ecrireTout(dossier / "r.txt", "kept\r\n");
        ecrireTout(dossier / "autre.csv", "former\n");
        ecrireTout(dossier / "pops.csv", "id,pop\n");
#ifndef _WIN32
        fs::permissions(dossier / "autre.csv", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        fs::permissions(dossier / "r.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                               fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        fs::create_symlink("in.txt", dossier / "lien-in");
        fs::create_symlink("autre.csv", dossier / "lien.csv");
        // Links to a file not there yet: a report or a CSV file reaching rd.txt through them.
        fs::create_symlink("rd.txt", dossier / "pend.txt");
        fs::create_symlink("rd.txt", dossier / "pend.csv");
        ASSERT_EQ(::mkfifo(utf8(dossier / "fifo").c_str(), 0644), 0);
        ecrireTout(dossier / "ro.csv", "read-only\n");
        fs::permissions(dossier / "ro.csv", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::create_directory(dossier / "rodir");
        fs::permissions(dossier / "rodir", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        // Copies of the system's null and full devices, made here: the system's own are never touched.
        noeuds = ::mknod(utf8(dossier / "nul").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0 &&
                 ::mknod(utf8(dossier / "plein").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0;
        if (!noeuds)
            raisonSansNoeuds = std::string("mknod is not permitted here (") + std::strerror(errno) + ")";
#endif
    }
    void TearDown() override
    {
#ifndef _WIN32
        fs::permissions(dossier / "rodir", fs::perms::owner_all); // so that the folder can be removed
#endif
    }

    DossierTemporaire dossier;
    bool noeuds = false;
    std::string raisonSansNoeuds = "no device nodes on Windows";
};

struct Cas {
    const char* nom;
    std::vector<std::string> arguments; // {d}: the test's folder
    int statut;
    std::string sortie, erreurs;        // {d} as above; {rapport}: the worked example's report
    std::set<std::string> modifies;     // the entries that change; every other one stays byte-identical
    bool posix = false, noeuds = false, sansPrivileges = false;
};

TEST_F(Cibles, ChaqueSortieRefuseeOuRemplaceeCommeIlSeDoit)
{
    const std::string refus = "The CSV file {d}/";
    const std::vector<Cas> cas = {
        {"the data file", {"{d}/in.txt", "--table", "{d}/in.txt"}, 1, "",
         refus + "in.txt (--table) is the input data file; choose another file.\n", {}},
        {"the report", {"{d}/in.txt", "{d}/r.txt", "--curve", "{d}/r.txt"}, 1, "",
         refus + "r.txt (--curve) is the report file; choose another file.\n", {}},
        {"another CSV file", {"{d}/in.txt", "{d}/r.txt", "--table", "{d}/autre.csv", "--counts", "{d}/autre.csv"}, 1, "",
         "The CSV files of --table and --counts are one file, {d}/autre.csv; choose a file for each.\n", {}},
        {"another CSV file not yet there", {"{d}/in.txt", "--loci", "{d}/n.csv", "--curve", "{d}/./n.csv"}, 1, "",
         "The CSV files of --curve and --loci are one file, {d}/n.csv; choose a file for each.\n", {}},
        {"standard output twice", {"{d}/in.txt", "--table", "-", "--loci", "-"}, 1, "",
         "--table and --loci both write to standard output; send one of them to a file.\n", {}},
        {"a report to -", {"{d}/in.txt", "-"}, 1, "",
         "The output file \"-\" would be a file of that name: reports are appended to a file, never to standard output; "
         "give a file name (./- for a file named -).\n",
         {}},
        {"the report as the population table", {"{d}/in.txt", "{d}/pops.csv", "--populations", "{d}/pops.csv"}, 1, "",
         "The output file is the population table; choose another output file.\n", {}},
        {"the population table", {"{d}/in.txt", "--table", "{d}/pops.csv", "--populations", "{d}/pops.csv"}, 1, "",
         refus + "pops.csv (--table) is the population table; choose another file.\n", {}},
        {"a failed analysis", {"{d}/bad.txt", "{d}/r.txt", "--table", "{d}/autre.csv"}, 1, "",
         "The count 5 of population 1 at locus 2 is larger than the population's sample size 4 (line 4 of {d}/bad.txt)\n", {}},
        {"a report that cannot be written", {"{d}/in.txt", "{d}", "--table", "{d}/autre.csv", "--loci", "{d}/n.csv"}, 1, "",
         "Cannot open the output file {d}: Is a directory.\n", {}},
        {"the data file through a link", {"{d}/in.txt", "{d}/r.txt", "--loci", "{d}/lien-in"}, 1, "",
         refus + "lien-in (--loci) is the input data file; choose another file.\n", {}, true},
        {"a link to a CSV file", {"{d}/in.txt", "{d}/r.txt", "--table", "{d}/lien.csv"}, 0, "Analysis Complete\n", "",
         {"r.txt", "autre.csv"}, true},
        {"a report through a link to a file not there yet", {"{d}/in.txt", "{d}/pend.txt"}, 0, "Analysis Complete\n", "",
         {"rd.txt"}, true},
        {"the report through a link to it not there yet", {"{d}/in.txt", "{d}/rd.txt", "--table", "{d}/pend.csv"}, 1, "",
         refus + "pend.csv (--table) is the report file; choose another file.\n", {}, true},
        {"two CSV files, one through a link to the other not there yet",
         {"{d}/in.txt", "--table", "{d}/rd.txt", "--curve", "{d}/pend.csv"}, 1, "",
         "The CSV files of --table and --curve are one file, {d}/pend.csv; choose a file for each.\n", {}, true},
        {"a FIFO", {"{d}/in.txt", "{d}/r.txt", "--table", "{d}/fifo"}, 0, "Analysis Complete\n", "", {"r.txt"}, true},
        {"a device", {"{d}/in.txt", "{d}/r.txt", "--table", "{d}/nul"}, 0, "Analysis Complete\n", "", {"r.txt"}, true, true},
        {"a device that fails after the report", {"{d}/in.txt", "{d}/r.txt", "--table", "{d}/plein", "--loci", "{d}/n.csv"}, 3,
         "Analysis Complete\n",
         "The report was appended to {d}/r.txt, but the CSV file {d}/plein is missing: Cannot write the CSV file "
         "{d}/plein: No space left on device; run again without the report file to write only the CSV files.\n",
         {"r.txt", "n.csv"}, true, true},
        {"standard output by its name", {"{d}/in.txt", "{d}/r.txt", "--table", "/dev/stdout"}, 0, "{table}", "Analysis Complete\n",
         {"r.txt"}, true},
        {"standard output twice, once by its name", {"{d}/in.txt", "--table", "-", "--curve", "/dev/stdout"}, 1, "",
         "--table and --curve both write to standard output; send one of them to a file.\n", {}, true},
        {"a read-only file", {"{d}/in.txt", "{d}/r.txt", "--table", "{d}/ro.csv"}, 1, "",
         "Cannot write the CSV file {d}/ro.csv: the file is read-only; nothing was written.\n", {}, true, false, true},
        {"a read-only folder", {"{d}/in.txt", "{d}/r.txt", "--table", "{d}/rodir/t.csv"}, 1, "",
         "Cannot write the CSV file {d}/rodir/t.csv: cannot create a file in its folder {d}/rodir (Permission denied)\n", {},
         true, false, true},
    };
    const std::string d = utf8(dossier.chemin());
    const std::string table = tableExemple(dossier);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
#ifdef _WIN32
        if (c.posix)
            continue; // links need privileges on Windows, which has no FIFO, device node or POSIX rights
#endif
        if (c.noeuds && !noeuds) {
            std::cout << "[ SKIPPED  ] " << c.nom << ": " << raisonSansNoeuds << "\n";
            continue;
        }
        std::vector<std::string> arguments;
        for (const std::string& a : c.arguments)
            arguments.push_back(remplacer(a, "{d}", d));
        const auto avant = etat(dossier.chemin());
        std::string lu;
        std::thread lecteur;
#ifndef _WIN32
        // The FIFO's reader, and a second end held open meanwhile, so that the reader neither waits
        // for a writer that never comes nor sees the end before the run has ended.
        int garde = -1;
        if (std::find(arguments.begin(), arguments.end(), d + "/fifo") != arguments.end()) {
            garde = ::open(utf8(dossier / "fifo").c_str(), O_RDWR | O_NONBLOCK);
            lecteur = std::thread([&] { lu = lireTout(dossier / "fifo"); });
        }
#endif
#ifndef _WIN32
        const Execution r = c.sansPrivileges ? executerSansPrivileges(dossier, arguments)
                                             : executerProgramme(RAREMARK_CLI, arguments, dossier);
#else
        const Execution r = executerProgramme(RAREMARK_CLI, arguments, dossier);
#endif
#ifndef _WIN32
        if (lecteur.joinable()) {
            ::close(garde);
            lecteur.join();
            EXPECT_EQ(lu, table);
        }
#endif
        EXPECT_EQ(r.statut, c.statut);
        EXPECT_EQ(r.sortie, remplacer(c.sortie, "{table}", table));
        EXPECT_EQ(r.erreurs, remplacer(c.erreurs, "{d}", d));
        const auto apres = etat(dossier.chemin());
        EXPECT_EQ(differences(avant, apres), c.modifies);
        for (const std::string& nom : c.modifies) {
            if (nom == "r.txt") {
                EXPECT_EQ(lireTout(dossier / "r.txt"), "kept\r\n" + RapportExempleTraite);
                ecrireTout(dossier / "r.txt", "kept\r\n");
            } else if (nom == "autre.csv") {
                // Through the link, kept a link; the file keeps its permission bits.
                EXPECT_EQ(lireTout(dossier / "autre.csv"), table);
                EXPECT_EQ(apres.at("autre.csv").substr(0, apres.at("autre.csv").find(' ', 2)),
                          avant.at("autre.csv").substr(0, avant.at("autre.csv").find(' ', 2)));
                ecrireTout(dossier / "autre.csv", "former\n");
            } else if (nom == "n.csv") {
                fs::remove(dossier / "n.csv");
            } else if (nom == "rd.txt") {
                // Created where the link leads, the link kept.
                EXPECT_EQ(lireTout(dossier / "rd.txt"), RapportExempleTraite);
                EXPECT_EQ(fs::read_symlink(dossier / "pend.txt"), "rd.txt");
            }
        }
        fs::remove(dossier / "rd.txt"); // the links lead nowhere again, whatever the case did

    }
}

// ---- the engine: commit after the report, signals ------------------------------------------------

class Sorties : public ::testing::Test {
protected:
    void SetUp() override
    {
        ecrireTout(dossier / "r.txt", "kept\r\n");
        ecrireTout(dossier / "a.csv", "former a\n");
        InstallerArretSurSignal();
    }
    void TearDown() override { OublierArret(); }

    // A CSV file whose text is written in two pieces, with entre() called between them.
    SortieCsv csv(const std::string& nom, std::function<void()> entre = [] {})
    {
        return {"--" + nom, utf8(dossier / nom), [entre](FichierRemplacant& f) {
                    f.ecrire("first,", 6);
                    entre();
                    f.ecrire("second\n", 7);
                    f.terminer();
                }};
    }
    // Appends a report in two pieces, with entre() called between them.
    std::function<void()> rapport(std::function<void()> entre = [] {})
    {
        return [this, entre] {
            FichierAjout f(utf8(dossier / "r.txt"));
            f.ecrire("REPORT", 6);
            entre();
            f.ecrire(" END\r\n", 6);
            f.valider();
        };
    }
    std::string r() const { return utf8(dossier / "r.txt"); }

    DossierTemporaire dossier;
};

TEST_F(Sorties, LesCsvSontMisEnPlaceApresLeRapport)
{
    std::vector<std::string> vus;
    EcrireSortiesDuRun(r(), {csv("a.csv"), csv("b.csv")}, [&] {
        vus = {lireTout(dossier / "a.csv"), std::to_string(fs::exists(dossier / "b.csv"))};
        rapport()();
    });
    EXPECT_EQ(vus, (std::vector<std::string>{"former a\n", "0"})) << "the CSV files wait for the report";
    EXPECT_EQ(lireTout(dossier / "a.csv"), "first,second\n");
    EXPECT_EQ(lireTout(dossier / "b.csv"), "first,second\n");
    EXPECT_EQ(lireTout(dossier / "r.txt"), "kept\r\nREPORT END\r\n");
}

TEST_F(Sorties, UnCsvQuiNePeutEtreMisEnPlaceApresLeRapport)
{
    // A folder appears where b.csv goes once its text is written: the rename fails, a.csv is still
    // put in place and the error names the report as appended and b.csv as missing.
    const auto e = attendreErreur<ECsvManquants>([&] {
        EcrireSortiesDuRun(r(), {csv("b.csv", [&] { fs::create_directory(dossier / "b.csv"); }), csv("a.csv")}, rapport());
    });
    EXPECT_EQ(e.rapport(), r());
    EXPECT_EQ(e.manquants(), std::vector<std::string>{utf8(dossier / "b.csv")});
    EXPECT_EQ(e.signal(), 0);
    EXPECT_NE(e.code(), 0);
    EXPECT_EQ(std::string(e.what()).rfind("The report was appended to " + r() + ", but the CSV file " + utf8(dossier / "b.csv") +
                                              " is missing: Cannot write the CSV file " + utf8(dossier / "b.csv") + ": ",
                                          0),
              0u)
        << e.what();
    EXPECT_EQ(lireTout(dossier / "r.txt"), "kept\r\nREPORT END\r\n");
    EXPECT_EQ(lireTout(dossier / "a.csv"), "first,second\n");
    EXPECT_EQ(etat(dossier.chemin()).size(), 3u) << "no temporary left";
}

TEST_F(Sorties, UnSignalArreteLeRunEtRemetToutEnEtat)
{
    // A real signal through the installed handler, at a known point: while a CSV file is being
    // written, and while the report is being appended after two CSV files were prepared.
    struct Moment {
        const char* nom;
        int signal;
        bool pendantLeRapport;
    };
    for (const Moment m : {Moment{"mid-CSV", SIGTERM, false}, Moment{"mid-append", SIGINT, true}}) {
        SCOPED_TRACE(m.nom);
        const auto avant = etat(dossier.chemin());
        const auto signal = [&] { std::raise(m.signal); };
        const auto e = attendreErreur<EInterrompu>([&] {
            EcrireSortiesDuRun(r(), {csv("a.csv"), csv("b.csv", m.pendantLeRapport ? std::function<void()>([] {}) : signal)},
                               rapport(m.pendantLeRapport ? std::function<void()>(signal) : [] {}));
        });
        EXPECT_EQ(e.signal(), m.signal);
        EXPECT_EQ(differences(avant, etat(dossier.chemin())), std::set<std::string>{}) << "report cut back, no temporary left";
        OublierArret();
    }
}

#ifndef _WIN32
TEST_F(Sorties, RemplacementSoigneux)
{
    DonneesAnalyse d;
    LectureDonneesTexte(d, ExempleTraite, "test");
    const Courbes c = CalculCourbes(d);
    const std::string t = utf8(dossier / "t.csv");

    // Permission bits and owner are kept (the owner where the process may give the file away).
    ecrireTout(dossier / "t.csv", "former\n");
    ASSERT_EQ(::chmod(t.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(t.c_str(), 65534, 65534), 0);
    }
    EcrireCsvTable(c, t);
    struct stat e {};
    ASSERT_EQ(::stat(t.c_str(), &e), 0);
    EXPECT_EQ(e.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(e.st_uid, 65534u);
    }

    // Temporaries of a process that no longer exists are removed; those of a live one are not.
    const pid_t mort = ::fork();
    if (mort == 0)
        ::_exit(0);
    ::waitpid(mort, nullptr, 0);
    const std::string abandonne = "t.csv.raremark-incomplete-" + std::to_string(mort) + "-0";
    const std::string vivant = "t.csv.raremark-incomplete-" + std::to_string(::getppid()) + "-0";
    ecrireTout(dossier / abandonne, "left over");
    ecrireTout(dossier / vivant, "being written");
    // Another user's, under the number of a process this one cannot see, is never taken as left over.
    const std::string dAutrui = "t.csv.raremark-incomplete-" + std::to_string(mort) + "-1";
    ecrireTout(dossier / dAutrui, "another user's");
    if (root) {
        ASSERT_EQ(::chown(utf8(dossier / dAutrui).c_str(), 65534, 65534), 0);
    }
    EcrireCsvTable(c, t);
    EXPECT_FALSE(fs::exists(dossier / abandonne));
    EXPECT_TRUE(fs::exists(dossier / vivant));
    if (root) {
        EXPECT_TRUE(fs::exists(dossier / dAutrui));
    } else {
        std::cout << "[ SKIPPED  ] another user's temporary: the tests do not run as root, who alone may give a file away\n";
    }
}

// The one list of protected files every front end refuses a target against, in its own words.
TEST_F(Sorties, CiblesProtegees)
{
    const std::string d = utf8(dossier.chemin());
    ecrireTout(dossier / "in.txt", "data");
    ecrireTout(dossier / "pops.csv", "id,pop\n");
    const std::vector<FichierProtege> proteges = FichiersProteges(d + "/in.txt", d + "/pops.csv", d + "/rd.txt");
    struct CasCible {
        std::string cible, refus;
    };
    std::vector<CasCible> cas = {
        {d + "/in.txt", "The file \"t\" is the input data file; choose another file."},
        {d + "/./pops.csv", "The file \"t\" is the population table; choose another file."},
        {d + "/rd.txt", "The file \"t\" is the report file; choose another file."},
        {d + "/a.csv", ""},
        {"-", ""},
    };
#ifndef _WIN32
    fs::create_symlink("rd.txt", dossier / "pend.csv"); // the report, not there yet, through a link
    cas.push_back({d + "/pend.csv", "The file \"t\" is the report file; choose another file."});
#endif
    for (const CasCible& c : cas)
        EXPECT_EQ(RefusDeCible(c.cible, "The file \"t\"", proteges), c.refus) << c.cible;
}

// Through a link to a file not there yet, the report creates that file and keeps the link; a run
// that fails removes the file it created, never the link.
TEST_F(Sorties, UnRapportParUnLienVersUnFichierAbsent)
{
    fs::create_symlink("rd.txt", dossier / "pend.txt");
    const std::string lien = utf8(dossier / "pend.txt");
    {
        FichierAjout f(lien);
        f.ecrire("REPORT", 6);
    } // left by an error
    EXPECT_FALSE(fs::exists(dossier / "rd.txt"));
    EXPECT_EQ(fs::read_symlink(dossier / "pend.txt"), "rd.txt");
    {
        FichierAjout f(lien);
        f.ecrire("REPORT\r\n", 8);
        f.valider();
    }
    EXPECT_EQ(lireTout(dossier / "rd.txt"), "REPORT\r\n");
    EXPECT_EQ(fs::read_symlink(dossier / "pend.txt"), "rd.txt");
}

// A report to a FIFO that no reader opens waits in its opening; a stop asked meanwhile ends the wait
// as a stop, not as a failed opening. The signal is sent again and again to this thread until the
// run ends: whether it lands before the opening or during it, the stop is what comes out.
TEST_F(Sorties, UnSignalPendantLAttenteDuLecteurDUnFifo)
{
    const std::string fifo = utf8(dossier / "fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EcritureEnCours tenue; // so that the handler asks for the stop rather than ending the tests
    std::atomic<bool> fini{false};
    const pthread_t cible = ::pthread_self();
    std::thread signaleur([&] {
        while (!fini) {
            ::pthread_kill(cible, SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    int signal = 0;
    std::string autre;
    try {
        FichierAjout f(fifo);
    } catch (const EInterrompu& e) {
        signal = e.signal();
    } catch (const std::exception& e) {
        autre = e.what();
    }
    fini = true;
    signaleur.join();
    EXPECT_EQ(signal, SIGTERM) << autre;
}

// Standard output closed by its reader (| head) once the report is in: the run says which output is
// incomplete and ends with the status of a missing CSV file, not killed by SIGPIPE in silence.
TEST_F(Cibles, SortieStandardFermeeApresLeRapport)
{
    const std::string d = utf8(dossier.chemin());
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    ::close(tube[0]); // the reader is gone before the first byte
    std::vector<std::string> mots;
    std::istringstream lanceur(RAREMARK_LANCEUR);
    for (std::string mot; lanceur >> mot;)
        mots.push_back(mot);
    for (const std::string& a : {std::string(RAREMARK_CLI), d + "/in.txt", d + "/r.txt", std::string("--curve"), std::string("-")})
        mots.push_back(a);
    std::vector<char*> argv;
    for (std::string& mot : mots)
        argv.push_back(mot.data());
    argv.push_back(nullptr);
    const pid_t fils = ::fork();
    if (fils == 0) {
        std::signal(SIGPIPE, SIG_DFL); // as a shell starts it
        const int erreurs = ::open(utf8(dossier / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(tube[1], 1);
        ::dup2(erreurs, 2);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(tube[1]);
    int brut = 0;
    ::waitpid(fils, &brut, 0);
    ASSERT_TRUE(WIFEXITED(brut)) << "ended by signal " << (WIFSIGNALED(brut) ? WTERMSIG(brut) : 0);
    EXPECT_EQ(WEXITSTATUS(brut), 3);
    EXPECT_EQ(lireTout(dossier / "stderr.txt"),
              "Analysis Complete\nThe report was appended to " + d + "/r.txt, but the CSV text of --curve on standard output is "
              "incomplete: Cannot write the CSV text to standard output: Broken pipe; run again without the report file to "
              "write only the CSV files.\n");
    EXPECT_EQ(lireTout(dossier / "r.txt"), "kept\r\n" + RapportExempleTraite);
}

// raremark-cli stopped by a real signal part way through a large run: the report back to its
// length and no temporary left. The moment is found by watching the files; a run that ends before
// the signal lands is tried again.
TEST(CliSignaux, ArretEnCoursDeRun)
{
    DossierTemporaire dossier;
    const std::string donnees = utf8(dossier / "big.txt");
    ASSERT_EQ(executerProgramme(RAREMARK_GENERATEUR, {"--loci", "4000", "--pops", "1000", "--min-size", "10", "--max-size", "30",
                                                      "--seed", "7", "-o", donnees},
                                dossier)
                  .statut,
              0);
    ecrireTout(dossier / "r.txt", "kept\r\n");
    ecrireTout(dossier / "l.csv", "former\n");
    struct Moment {
        const char* nom;
        int signal;
        std::function<bool()> atteint;
    };
    // (The files come and go meanwhile: every look tolerates a file gone.)
    const auto temporaire = [&] {
        std::error_code e;
        for (fs::directory_iterator k(dossier.chemin(), e); !e && k != fs::directory_iterator(); k.increment(e))
            if (k->path().filename().string().find(".raremark-incomplete-") != std::string::npos &&
                fs::file_size(k->path(), e) > 0 && !e)
                return true;
        return false;
    };
    const auto rapportEntame = [&] {
        std::error_code e;
        return fs::file_size(dossier / "r.txt", e) > 6 && !e;
    };
    const std::vector<Moment> moments = {
        {"mid-CSV", SIGTERM, temporaire}, {"mid-append", SIGINT, rapportEntame}, {"mid-append", SIGHUP, rapportEntame}};
    // The program's command line, behind the emulator of a cross build.
    std::vector<std::string> mots;
    std::istringstream lanceur(RAREMARK_LANCEUR);
    for (std::string mot; lanceur >> mot;)
        mots.push_back(mot);
    for (const std::string& a : {std::string(RAREMARK_CLI), donnees, utf8(dossier / "r.txt"), std::string("--loci"), utf8(dossier / "l.csv")})
        mots.push_back(a);
    std::vector<char*> argv;
    for (std::string& mot : mots)
        argv.push_back(mot.data());
    argv.push_back(nullptr);
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.nom);
        bool arrete = false;
        for (int essai = 0; essai < 5 && !arrete; ++essai) {
            const auto avant = etat(dossier.chemin());
            const pid_t fils = ::fork();
            if (fils == 0) {
                const int erreurs = ::open(utf8(dossier / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                ::dup2(erreurs, 2);
                ::execvp(argv[0], argv.data());
                ::_exit(127);
            }
            int brut = 0;
            bool fini = false;
            while (!m.atteint()) {
                if (::waitpid(fils, &brut, WNOHANG) == fils) {
                    fini = true;
                    break;
                }
            }
            if (!fini) {
                ::kill(fils, m.signal);
                ::waitpid(fils, &brut, 0);
            }
            if (WIFEXITED(brut) && WEXITSTATUS(brut) == 0) { // ended first: put the files back and try again
                ecrireTout(dossier / "r.txt", "kept\r\n");
                ecrireTout(dossier / "l.csv", "former\n");
                continue;
            }
            arrete = true;
            ASSERT_TRUE(WIFEXITED(brut));
            EXPECT_EQ(WEXITSTATUS(brut), 128 + m.signal);
            EXPECT_EQ(lireTout(dossier / "stderr.txt"),
                      "Stopped by signal " + std::to_string(m.signal) + "; every file was left as it was before the run.\n");
            EXPECT_EQ(differences(avant, etat(dossier.chemin())), std::set<std::string>{});
        }
        EXPECT_TRUE(arrete) << "every run ended before the signal";
    }
}
#endif

} // namespace
