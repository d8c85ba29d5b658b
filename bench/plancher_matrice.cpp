// Floor of reading a 0/1 matrix: the bare cost of bringing its bytes into memory and looking at
// each once (one read of the whole file, then the line feeds and the bytes '1' counted).

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: plancher_matrice MATRIX-FILE\n");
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
    const char* const debut = tampon.get();
    const auto lignes = std::count(debut, debut + taille, '\n');
    const auto uns = std::count(debut, debut + taille, '1');
    std::printf("%ld lines, %ld ones\n", static_cast<long>(lignes), static_cast<long>(uns));
    return 0;
}
