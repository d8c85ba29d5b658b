#pragma once
// The bytes of an input, whatever it comes from: a file on disk, a pipe or a device read as it
// streams in, or text already in memory. Every reader of every format takes its bytes from here,
// through one bounded window that moves along the input; this is the only user of FichierLecture.
//
// The window holds the bytes from the oldest one a reader still needs to the last one read, then
// one byte the reader chose (a sentinel that lets its loops stop at the end without a test).
// It starts at 1 MiB and doubles only when what a reader keeps fills half of it (a record longer
// than the window), so every byte is read once and copied a bounded number of times: reading is
// linear in the bytes, from any source.
//
// A byte 26 (the text end-of-file mark) ends the input wherever it stands.
//
// An input of unknown size (a pipe, a device) that brings LigneSansFinMax bytes without a line
// end (LF or CR) is refused: a device such as /dev/zero would be read for ever, its bytes kept by
// a reader waiting for the end of a record.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class FichierLecture;

inline constexpr std::uint64_t LigneSansFinMax = std::uint64_t{64} << 20;

class SourceOctets {
public:
    // The file at chemin. Raises EFichierEntreeEronne when it cannot be opened or is a folder.
    explicit SourceOctets(const std::string& chemin);
    // The bytes [debut, fin) of the regular file at chemin, for a part of it read on its own: its
    // first byte is taken as the input's first, and it ends at fin.
    SourceOctets(const std::string& chemin, std::uint64_t debut, std::uint64_t fin);
    // Text in memory; nom stands for the file in messages.
    SourceOctets(std::string_view texte, std::string nom);
    ~SourceOctets();
    SourceOctets(const SourceOctets&) = delete;
    SourceOctets& operator=(const SourceOctets&) = delete;

    // The input as given, for messages and errors' fields.
    const std::string& nom() const { return nom_; }

    // The window: the bytes [debut(), fin()), the sentinel at fin().
    const char* debut() const { return tampon_.get(); }
    const char* fin() const { return tampon_.get() + fin_; }
    std::size_t taille() const { return fin_; }
    void sentinelle(char c);

    // Drops the bytes before debut() + garde and reads on; the bytes kept now start at debut().
    // Returns how many new bytes came: 0 at the end of the input (which then stays ended).
    std::size_t recharger(std::size_t garde);
    // Reads on until the window holds at least n bytes or the input ends.
    void remplir(std::size_t n);
    bool finie() const { return finie_; }
    // Whether it ended at a byte 26.
    bool finParMarque() const { return finParMarque_; }
    // Whether the byte before that mark ended a line (or the mark is the input's first byte).
    bool marqueEnDebutDeLigne() const { return avantMarque_ == '\n' || avantMarque_ == '\r'; }
    // The line of the mark, as the reader of records counted it (0 until one did).
    std::int64_t ligneDeLaMarque() const { return ligneMarque_; }
    void noterLigneDeLaMarque(std::int64_t ligne) { ligneMarque_ = ligne; }
    // Bytes of the input before the window.
    std::uint64_t octetsOublies() const { return oublies_; }
    // The size of a regular file or a text (0 when it is not known: a pipe).
    std::uint64_t tailleTotale() const { return total_; }

    // Drops the window and reads on from byte `position` of a regular file (a position from the
    // input's first byte, past the window).
    void sauter(std::uint64_t position);

    // Whether the input is a regular file (or a part of one).
    bool estFichier() const { return fichier_ && total_ > 0; }
    // Whether the input can be read again from its start (a regular file or a text, not a pipe),
    // and doing so.
    bool peutRecommencer() const { return total_ > 0 || texte_; }
    void recommencer();

    // For tests: the read that would deliver byte k (from 0) of the input raises the I/O error
    // of a failing disk instead, as a read failure of the system would.
    void echouerAuOctet(std::uint64_t k) { echec_ = k; }
    // For tests and fuzzing: every read brings at most n bytes, as a pipe delivers them piecemeal.
    void lireParMorceaux(std::size_t n) { morceau_ = n; }

private:
    std::size_t lire(char* destination, std::size_t n);
    void ouvrir();
    // Room for n bytes and the sentinel; the bytes kept are copied, the new ones left unwritten.
    void agrandir(std::size_t n);
    // Raises EDonneesRefusees when the n bytes just read at lus leave LigneSansFinMax bytes
    // without a line end.
    void verifierFinsDeLigne(const char* lus, std::size_t n);

    std::string nom_;
    std::unique_ptr<FichierLecture> fichier_;
    bool texte_ = false;
    std::string_view texteSource_;
    std::size_t dansTexte_ = 0;       // bytes of the text already delivered
    std::unique_ptr<char[]> tampon_;  // the window, and its sentinel
    std::size_t capacite_ = 0;        // bytes it holds besides the sentinel
    std::size_t fin_ = 0;
    char sentinelle_ = '\n';
    bool finie_ = false;
    bool finParMarque_ = false;
    char dernier_ = '\n';            // the last byte delivered so far
    char avantMarque_ = '\n';        // the byte before the byte 26
    std::int64_t ligneMarque_ = 0;
    std::uint64_t sansFinDeLigne_ = 0; // bytes delivered since the last line end (input of unknown size)
    std::uint64_t oublies_ = 0;
    std::uint64_t livres_ = 0;        // bytes delivered by the input so far
    std::uint64_t total_ = 0;
    std::uint64_t echec_ = UINT64_MAX;
    std::uint64_t limite_ = UINT64_MAX; // where a part of a file ends
    std::size_t morceau_ = SIZE_MAX;
};

// Why the file at chemin cannot be read, in a sentence naming it: quoi "The input file" gives
// "The input file "x" does not exist", "The input file "x" is a folder"; empty when it can be
// opened.
std::string ProblemeDEntree(const std::string& chemin, const std::string& quoi = "The input file");

// The line feeds among the bytes [debut, fin). Readers count the lines of every byte they pass
// for their messages: std::count took 7 % of a 10^6 x 50 run, this loop a ninth of its time.
std::int64_t SautsDeLigne(const char* debut, const char* fin);

// The notice on a byte 26 (the text end-of-file mark) that ended an input at ligne (from 1), quoi
// naming the input as a sentence starts ("The population table pops.csv").
std::string NoticeMarqueFin(const std::string& quoi, std::int64_t ligne);
