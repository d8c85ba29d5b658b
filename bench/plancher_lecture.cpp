// Floor of the job, part 1: the bare cost of reading a data file and parsing every number in it,
// written as plainly and fast as possible (one read into memory, std::from_chars).

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: plancher_lecture DATA-FILE\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    struct stat etat {};
    if (fd < 0 || ::fstat(fd, &etat) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto taille = static_cast<std::size_t>(etat.st_size);
    std::unique_ptr<char[]> tampon(new char[taille]);
    for (std::size_t lu = 0; lu < taille;) {
        const ssize_t n = ::read(fd, tampon.get() + lu, taille - lu);
        if (n <= 0) {
            std::perror(argv[1]);
            return 1;
        }
        lu += static_cast<std::size_t>(n);
    }
    ::close(fd);

    const char* p = tampon.get();
    const char* const fin = p + taille;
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
    return 0;
}
