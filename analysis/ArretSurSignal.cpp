#include "ArretSurSignal.h"

#include "Interruption.h"

#include <csignal>
#include <initializer_list>

#ifdef _WIN32
#include <cstdlib>
#else
#include <unistd.h>
#endif

namespace {

// A handler may touch nothing but lock-free atomics (no allocation, no lock, no stream): the two
// calls below only store and load them.
extern "C" void surSignal(int signal)
{
    DemanderArret(signal);
    if (EcrituresEnCours() == 0) {
        // No file of this process is incomplete: nothing to undo. _exit is async-signal-safe.
#ifdef _WIN32
        std::_Exit(128 + signal);
#else
        ::_exit(128 + signal);
#endif
    }
#ifdef _WIN32
    std::signal(signal, surSignal); // Windows resets the handler before calling it
#endif
}

} // namespace

void InstallerArretSurSignal()
{
#ifdef _WIN32
    for (const int s : {SIGINT, SIGTERM, SIGBREAK})
        std::signal(s, surSignal);
#else
    // Without SA_RESTART: a call that waits (for the report's lock, for a reader at the other end
    // of a FIFO) returns EINTR, and the writer then looks at the request.
    struct sigaction action {};
    action.sa_handler = surSignal;
    sigemptyset(&action.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        sigaction(s, &action, nullptr);
#endif
}
