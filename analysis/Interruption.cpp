#include "Interruption.h"

#include "Erreurs.h"

#include <atomic>

namespace {

// Both are lock-free, so the handler may read and write them: a handler may touch nothing else
// (no allocation, no lock, no stream), and it does not.
std::atomic<int> arret{0};
std::atomic<int> ecrituresEnCours{0};
std::atomic<void (*)()> veilleEntreDeuxBlocs{nullptr};
static_assert(std::atomic<int>::is_always_lock_free);

} // namespace

void DemanderArret(int signal) { arret.store(signal); }

int EcrituresEnCours() { return ecrituresEnCours.load(); }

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
