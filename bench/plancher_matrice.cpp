// Floor of reading a 0/1 matrix: the bare cost of bringing its bytes into memory and looking at
// each once: the file read through a 1 MiB buffer (as Raremark reads it; one buffer the size of the
// file would cost more, in fresh memory to touch, than the reading itself), its line feeds and its
// bytes '1' counted.

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: plancher_matrice MATRIX-FILE\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    constexpr std::size_t Taille = std::size_t{1} << 20;
    std::unique_ptr<char[]> tampon(new char[Taille]);
    long lignes = 0, uns = 0;
    for (;;) {
        const ssize_t n = ::read(fd, tampon.get(), Taille);
        if (n < 0) {
            std::perror(argv[1]);
            return 1;
        }
        if (n == 0)
            break;
        lignes += std::count(tampon.get(), tampon.get() + n, '\n');
        uns += std::count(tampon.get(), tampon.get() + n, '1');
    }
    ::close(fd);
    std::printf("%ld lines, %ld ones\n", lignes, uns);
    return 0;
}
