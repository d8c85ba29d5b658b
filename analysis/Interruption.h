#pragma once
// A request to stop the run in progress: from SIGINT, SIGTERM or SIGHUP (Ctrl-C, kill, a closed
// terminal), or from a front end (the window closed meanwhile). The files of a run are written in
// blocks, and every writer looks at the request between two blocks: it then raises EInterrompu,
// and the run ends as after any other error, the report cut back and the temporaries removed.
//
// While no run has a file open for writing there is nothing to put back: a signal then ends the
// process at once, with the status 128 + signal, as a long computation could not stop sooner.

// Asks the run to stop, as the signal would (any value above 0); safe inside a signal handler.
void DemanderArret(int signal);

// The signal whose stop was asked, or 0. Cleared by OublierArret(), for a front end that goes on
// after a cancelled run.
int ArretDemande();
// How many writers hold a file incomplete; safe inside a signal handler.
int EcrituresEnCours();
void OublierArret();

// Raises EInterrompu when a stop was asked. First calls the function set by EntreDeuxBlocs: a
// front end that runs the analysis on its own event loop's thread lets it handle a window closed
// meanwhile, which asks for the stop.
void VerifierArret();
void EntreDeuxBlocs(void (*veille)());

// Held by every writer while its file is incomplete (a report being appended, a temporary not yet
// in place): a signal then asks the writers to stop rather than ending the process.
class EcritureEnCours {
public:
    EcritureEnCours();
    ~EcritureEnCours();
    EcritureEnCours(const EcritureEnCours&) = delete;
    EcritureEnCours& operator=(const EcritureEnCours&) = delete;
};
