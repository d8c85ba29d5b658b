#include "Interruption.h"

#include "Erreurs.h"

#include <atomic>
#include <csignal>

#ifdef _WIN32
#include <cstdlib>
#else
#include <unistd.h>
#endif

namespace {

// Both are lock-free, so the handler may read and write them: a handler may touch nothing else
// (no allocation, no lock, no stream), and it does not.
std::atomic<int> arret{0};
std::atomic<int> ecrituresEnCours{0};
std::atomic<void (*)()> veilleEntreDeuxBlocs{nullptr};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void surSignal(int signal)
{
    arret.store(signal);
    if (ecrituresEnCours.load() == 0) {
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

void DemanderArret(int signal) { arret.store(signal); }

int ArretDemande() { return arret.load(); }

void OublierArret() { arret.store(0); }

void EntreDeuxBlocs(void (*veille)()) { veilleEntreDeuxBlocs.store(veille); }

void VerifierArret()
{
    if (const auto veille = veilleEntreDeuxBlocs.load())
        veille();
    if (const int signal = arret.load())
        throw EInterrompu(signal);
}

// Counted before the writer creates or opens anything and uncounted after it has put everything
// back, so that a signal that finds the count at 0 finds no incomplete file either.
EcritureEnCours::EcritureEnCours() { ++ecrituresEnCours; }
EcritureEnCours::~EcritureEnCours() { --ecrituresEnCours; }
