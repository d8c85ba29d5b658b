// The cost of one run of a command, as the kernel accounts for the finished process:
//   temps_processus COMMAND [ARG ...]   prints "wall-seconds cpu-seconds peak-KB"
// wall clock, processor time (user + system) to the microsecond, and the largest resident size.
// /usr/bin/time prints the processor time in hundredths, a tenth of a run at 10^5 loci; a process
// that starts the command from a larger one (an interpreter) counts the larger one's pages in the
// command's peak. The command's output goes to /dev/null; its exit status is returned.

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: temps_processus COMMAND [ARG ...]\n");
        return 2;
    }
    timespec debut{}, fin{};
    ::clock_gettime(CLOCK_MONOTONIC, &debut);
    const pid_t fils = ::fork();
    if (fils < 0) {
        std::perror("fork");
        return 2;
    }
    if (fils == 0) {
        const int nul = ::open("/dev/null", O_WRONLY);
        ::dup2(nul, 1);
        ::dup2(nul, 2);
        ::execvp(argv[1], argv + 1);
        _exit(127);
    }
    int statut = 0;
    rusage r{};
    if (::wait4(fils, &statut, 0, &r) < 0) {
        std::perror("wait4");
        return 2;
    }
    ::clock_gettime(CLOCK_MONOTONIC, &fin);
    const double mur = static_cast<double>(fin.tv_sec - debut.tv_sec) + static_cast<double>(fin.tv_nsec - debut.tv_nsec) * 1e-9;
    const double cpu = static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
                       static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
    std::printf("%.4f %.4f %ld\n", mur, cpu, r.ru_maxrss);
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : 128 + WTERMSIG(statut);
}
