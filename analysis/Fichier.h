#pragma once
// The engine's file handling: the data file read piece by piece, and the report file appended to
// as a whole or not at all. Every system call of the engine is here.

#include <cstddef>
#include <cstdint>
#include <string>

// A data file open for reading: a regular file, or a pipe or device read as it streams in.
class FichierLecture {
public:
    // Raises EFichierEntreeEronne when chemin cannot be opened or is a folder.
    explicit FichierLecture(const std::string& chemin);
    ~FichierLecture();
    FichierLecture(const FichierLecture&) = delete;
    FichierLecture& operator=(const FichierLecture&) = delete;

    // Reads up to n bytes; 0 at the end. Raises EEntreeSortie on a read failure.
    std::size_t lire(char* destination, std::size_t n);
    // The size of a regular file when it was opened; none for a pipe or a device.
    bool tailleConnue() const { return tailleConnue_; }
    std::uint64_t taille() const { return taille_; }

private:
    std::string chemin_;
    int fd_ = -1;
    bool tailleConnue_ = false;
    std::uint64_t taille_ = 0;
};

// The report file, opened for appending (created when missing) and locked against every other
// run appending to it, so that reports follow one another whole. Until valider() succeeds the
// run may still fail: the destructor then cuts the file back, through the same descriptor, to
// the length it had when the lock was taken, or removes it again when this run created it.
class FichierAjout {
public:
    // Raises EEntreeSortie when chemin cannot be opened or created.
    explicit FichierAjout(const std::string& chemin);
    ~FichierAjout();
    FichierAjout(const FichierAjout&) = delete;
    FichierAjout& operator=(const FichierAjout&) = delete;

    // Raises EEntreeSortie, before anything is written, when the file system holding the file
    // has less than octets bytes free.
    void verifierPlace(std::uint64_t octets) const;
    // Raises EEntreeSortie when the write fails; the file is then cut back as above.
    void ecrire(const char* octets, std::size_t taille);
    // Closes the file, the report complete. Raises EEntreeSortie when the close fails (the file
    // is cut back first).
    void valider();

private:
    [[noreturn]] void echec(int code, const std::string& quoi);
    // Cuts the file back (or removes it); the text to add to a message saying so.
    std::string restaurer();

    std::string chemin_;
    int fd_ = -1;
    bool regulier_ = false;
    bool cree_ = false;
    std::uint64_t longueurAvant_ = 0;
};
