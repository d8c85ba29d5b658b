/*
 * Feeds readers a sliding window over a file, a pipe or a text in memory, with a sentinel byte
 * kept just past the last byte held. Construction only opens the input and leaves the window
 * empty; bytes arrive when a reader calls recharger, directly or through remplir. recharger shifts
 * the kept bytes down, makes room, has lire fetch more, then cuts at a byte 26. Pointers into the
 * window are stale after a reload, since the bytes move or the buffer is replaced. The free
 * functions at the end word input problems and count line feeds.
 */
#include "Source.h"

#include "Erreurs.h"
#include "Fichier.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

constexpr std::size_t FenetreInitiale = std::size_t{1} << 20;
constexpr char FinDeTexte = 26;

} // namespace

SourceOctets::SourceOctets(const std::string& chemin) : nom_(chemin)
{
    ouvrir();
}

// debut must not exceed fin, the difference being unsigned. For bytes 100 to 250, total_ and
// limite_ are both 150, because livres_ counts from the part's start and not from the file's.
SourceOctets::SourceOctets(const std::string& chemin, std::uint64_t debut, std::uint64_t fin) : nom_(chemin)
{
    ouvrir();
    fichier_->placer(debut);
    total_ = fin - debut;
    limite_ = fin - debut;
}

void SourceOctets::sauter(std::uint64_t position)
{
    fichier_->placer(position);
    // The window is empty after the jump, so the bytes delivered and the bytes before the window
    // are the same number.
    livres_ = oublies_ = position;
    fin_ = 0;
    finie_ = finParMarque_ = false;
    tampon_[0] = sentinelle_;
}

SourceOctets::SourceOctets(std::string_view texte, std::string nom)
    : nom_(std::move(nom)), texte_(true), texteSource_(texte), total_(texte.size())
{
    // Text in memory is its own window: read whole, at once.
    agrandir(texte.size());
    tampon_[0] = sentinelle_;
}

// Defined here because the header only declares FichierLecture, and unique_ptr needs the complete
// type to destroy it.
SourceOctets::~SourceOctets() = default;

void SourceOctets::ouvrir()
{
    fichier_ = std::make_unique<FichierLecture>(nom_);
    total_ = fichier_->tailleConnue() ? fichier_->taille() : 0;
    // A reopened input keeps a window that had already grown.
    if (capacite_ < FenetreInitiale)
        agrandir(FenetreInitiale);
    tampon_[0] = sentinelle_;
}

// n must be at least fin_, as all the bytes held are copied; the extra byte is the sentinel's.
void SourceOctets::agrandir(std::size_t n)
{
    // Not zero-filled: the window's new bytes are written by the reads before anything reads
    // them, and clearing a large window cost as much as reading into it.
    std::unique_ptr<char[]> nouveau = std::make_unique_for_overwrite<char[]>(n + 1);
    if (fin_ > 0)
        std::memcpy(nouveau.get(), tampon_.get(), fin_);
    tampon_ = std::move(nouveau);
    capacite_ = n;
}

void SourceOctets::recommencer()
{
    fin_ = 0;
    finie_ = finParMarque_ = false;
    dernier_ = avantMarque_ = '\n';
    ligneMarque_ = 0;
    sansFinDeLigne_ = 0;
    oublies_ = livres_ = 0;
    dansTexte_ = 0;
    if (!texte_)
        ouvrir();
    tampon_[0] = sentinelle_;
}

void SourceOctets::sentinelle(char c)
{
    sentinelle_ = c;
    tampon_[fin_] = c;
}

std::size_t SourceOctets::lire(char* destination, std::size_t n)
{
    if (livres_ >= echec_)
        throw EEntreeSortie(EIO, nom_, "Cannot read the data file " + TexteAffichable(nom_) + ": " + TexteErreur(EIO));
    // Bytes before the failing one are still delivered: with echec_ at 10, reads bring 10 bytes in
    // all and the next call raises.
    if (echec_ - livres_ < n)
        n = static_cast<std::size_t>(echec_ - livres_);
    n = std::min(n, morceau_);
    // At the limit n becomes 0, and the empty read is what recharger takes for the end.
    if (limite_ - livres_ < n)
        n = static_cast<std::size_t>(limite_ - livres_);
    std::size_t lu = 0;
    if (texte_) {
        lu = std::min(n, texteSource_.size() - dansTexte_);
        if (lu > 0) // an empty text may hold no pointer at all
            std::memcpy(destination, texteSource_.data() + dansTexte_, lu);
        dansTexte_ += lu;
    } else {
        lu = fichier_->lire(destination, n);
    }
    livres_ += lu;
    return lu;
}

std::size_t SourceOctets::recharger(std::size_t garde)
{
    if (garde > 0)
        std::memmove(tampon_.get(), tampon_.get() + garde, fin_ - garde);
    oublies_ += garde;
    fin_ -= garde;
    if (finie_) { // nothing more comes; the bytes dropped are forgotten all the same
        tampon_[fin_] = sentinelle_;
        return 0;
    }
    if (texte_) {
        if (capacite_ - fin_ < texteSource_.size() - dansTexte_)
            agrandir(fin_ + texteSource_.size() - dansTexte_);
    } else if (capacite_ - fin_ < capacite_ / 2) { // a record longer than half the window: it grows
        agrandir(2 * capacite_);
    }
    const std::size_t place = capacite_ - fin_;
    std::size_t lu = place > 0 ? lire(tampon_.get() + fin_, place) : 0;
    if (lu == 0) {
        finie_ = true;
    } else if (const void* z = std::memchr(tampon_.get() + fin_, FinDeTexte, lu)) {
        lu = static_cast<std::size_t>(static_cast<const char*>(z) - (tampon_.get() + fin_));
        finie_ = finParMarque_ = true;
        // When the mark is the first byte of this read, the byte before it came with an earlier
        // one, hence dernier_; it must be taken before dernier_ is updated below.
        avantMarque_ = lu > 0 ? tampon_[fin_ + lu - 1] : dernier_;
    }
    if (lu > 0) {
        dernier_ = tampon_[fin_ + lu - 1];
        if (!texte_ && total_ == 0)
            verifierFinsDeLigne(tampon_.get() + fin_, lu);
    }
    fin_ += lu;
    tampon_[fin_] = sentinelle_;
    return lu;
}

void SourceOctets::verifierFinsDeLigne(const char* lus, std::size_t n)
{
    const char* const fin = lus + n;
    const char* p = fin;
    while (p > lus && p[-1] != '\n' && p[-1] != '\r')
        --p;
    // A run without a line end carries over between reads: "ab\ncdef" leaves 4, and 5 more bytes
    // without one make 9.
    sansFinDeLigne_ = p > lus ? static_cast<std::uint64_t>(fin - p) : sansFinDeLigne_ + n;
    if (sansFinDeLigne_ >= LigneSansFinMax)
        throw EDonneesRefusees(nom_, 0,
                               "The input \"" + TexteAffichable(nom_) + "\" brought " + std::to_string(LigneSansFinMax >> 20) +
                                   " MiB without a line end: it is not a text file of data (a device such as /dev/zero?)");
}

void SourceOctets::remplir(std::size_t n)
{
    // One read may bring less than asked, as from a pipe, hence the loop; keeping everything lets
    // the window grow until n bytes fit.
    while (fin_ < n && !finie_)
        recharger(0);
}

std::string ProblemeDEntree(const std::string& chemin, const std::string& quoi)
{
    const std::string nom = quoi + " \"" + TexteAffichable(chemin) + "\"";
    std::error_code erreur;
    // The error code overload reports failure without throwing, and the u8string has the path
    // taken as UTF-8 on every platform.
    const auto etat = std::filesystem::status(std::filesystem::path(std::u8string(chemin.begin(), chemin.end())), erreur);
    if (etat.type() == std::filesystem::file_type::not_found)
        return nom + " does not exist";
    if (etat.type() == std::filesystem::file_type::directory)
        return nom + " is a folder, not a file";
    try {
        FichierLecture essai(chemin);
    } catch (const EFichierEntreeEronne&) {
        return nom + " cannot be opened: " + TexteErreur(errno);
    }
    return {};
}

std::int64_t SautsDeLigne(const char* p, const char* fin)
{
    // Blocks of 255 steps, each counting 32 bytes in 32 byte-sized counters, which the compiler
    // keeps in vector registers; a counter cannot overflow within a block.
    std::int64_t total = 0;
    constexpr std::size_t Largeur = 32;
    constexpr std::size_t Bloc = 255 * Largeur;
    // 20000 bytes make two blocks of 8160, and the last 3680 are counted one by one below.
    while (static_cast<std::size_t>(fin - p) >= Bloc) {
        std::uint8_t compteurs[Largeur] = {};
        for (std::size_t k = 0; k < Bloc; k += Largeur)
            for (std::size_t b = 0; b < Largeur; ++b)
                compteurs[b] = static_cast<std::uint8_t>(compteurs[b] + (p[k + b] == '\n' ? 1 : 0));
        for (const std::uint8_t c : compteurs)
            total += c;
        p += Bloc;
    }
    for (; p < fin; ++p)
        total += *p == '\n' ? 1 : 0;
    return total;
}

std::string NoticeMarqueFin(const std::string& quoi, std::int64_t ligne)
{
    return quoi + " ends at a byte 26 (an old end-of-file mark) at line " + std::to_string(ligne) +
           ": what follows it was not read";
}
