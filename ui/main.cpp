// Raremark's desktop program: one window, until it is closed.

#include "AffichageErreur.h"
#include "Interruption.h"
#include "TFPrincipale.h"

int main(int argc, char** argv)
{
    ApplicationRaremark application(argc, argv);
    // SIGINT, SIGTERM and SIGHUP stop a run with the report as it was before it, then end the program.
    InstallerArretSurSignal();
    DonneesAnalyse donnees; // the data set lives as long as the window, and is released with it
    TFPrincipale FPrincipale(donnees);
    FPrincipale.show();
    return application.exec();
}
