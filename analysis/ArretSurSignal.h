#pragma once
// The programs' own handling of SIGINT, SIGTERM and SIGHUP (Interruption.h says what a stop does).
// Only the programs install it: the R and Python packages leave signals to their interpreter, and
// are built without this file.

// Installs the handler of SIGINT, SIGTERM and SIGHUP (SIGINT, SIGTERM and SIGBREAK on Windows).
void InstallerArretSurSignal();
