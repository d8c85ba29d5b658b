// Floor of the job, part 2: the bare cost of writing a file of a given size, through a large
// buffer of report-like text.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: plancher_ecriture OUTPUT-FILE BYTES\n");
        return 2;
    }
    const long long total = std::atoll(argv[2]);
    const int fd = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::string tampon;
    while (tampon.size() < (std::size_t{1} << 20))
        tampon += "  1.234";
    for (long long ecrit = 0; ecrit < total;) {
        const auto morceau = static_cast<std::size_t>(std::min<long long>(total - ecrit, static_cast<long long>(tampon.size())));
        const ssize_t n = ::write(fd, tampon.data(), morceau);
        if (n <= 0) {
            std::perror(argv[1]);
            return 1;
        }
        ecrit += n;
    }
    return ::close(fd) == 0 ? 0 : 1;
}
