// Floor of the job, part 1: the bare cost of reading a data file and parsing every number in it,
// written as plainly and fast as possible with std::from_chars.
//
//   plancher_lecture FILE          the file mapped into memory (the tight floor: no copy at all)
//   plancher_lecture --copie FILE  the file read into a freshly allocated whole-file buffer
//                                  (the floor first used: fresh memory is slow to touch here)

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void analyser(const char* p, const char* const fin)
{
    long long somme = 0, valeurs = 0;
    double reels = 0;
    while (p < fin) {
        while (p < fin && static_cast<unsigned char>(*p) <= ' ')
            ++p;
        if (p == fin)
            break;
        long long v = 0;
        auto r = std::from_chars(p, fin, v);
        if (r.ec != std::errc() || (r.ptr < fin && *r.ptr == '.')) {
            double d = 0;
            r = std::from_chars(p, fin, d);
            reels += d;
        } else {
            somme += v;
        }
        if (r.ptr == p)
            ++p; // not a number: skip the byte
        else
            p = r.ptr;
        ++valeurs;
    }
    std::printf("%lld values, sum %lld (+%g)\n", valeurs, somme, reels);
}

} // namespace

int main(int argc, char** argv)
{
    const bool copie = argc == 3 && std::strcmp(argv[1], "--copie") == 0;
    if (argc != 2 && !copie) {
        std::fprintf(stderr, "usage: plancher_lecture [--copie] DATA-FILE\n");
        return 2;
    }
    const char* chemin = argv[argc - 1];
    const int fd = ::open(chemin, O_RDONLY);
    struct stat etat {};
    if (fd < 0 || ::fstat(fd, &etat) != 0) {
        std::perror(chemin);
        return 1;
    }
    const auto taille = static_cast<std::size_t>(etat.st_size);
    if (!copie) {
        void* carte = taille ? ::mmap(nullptr, taille, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
        if (carte == MAP_FAILED) {
            std::perror(chemin);
            return 1;
        }
        analyser(static_cast<const char*>(carte), static_cast<const char*>(carte) + taille);
        return 0;
    }
    std::unique_ptr<char[]> tampon(new char[taille]);
    for (std::size_t lu = 0; lu < taille;) {
        const ssize_t n = ::read(fd, tampon.get() + lu, taille - lu);
        if (n <= 0) {
            std::perror(chemin);
            return 1;
        }
        lu += static_cast<std::size_t>(n);
    }
    ::close(fd);
    analyser(tampon.get(), tampon.get() + taille);
    return 0;
}
