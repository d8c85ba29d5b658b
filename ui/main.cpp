// Raremark's desktop program: one window, until it is closed.

#include "AffichageErreur.h"
#include "ArretSurSignal.h"
#include "Interruption.h"
#include "TFPrincipale.h"

#include <QTimer>

int main(int argc, char** argv)
{
    ApplicationRaremark application(argc, argv);
    // SIGINT, SIGTERM and SIGHUP stop a run with the report as it was before it, then end the program.
    InstallerArretSurSignal();
    DonneesAnalyse donnees; // the data set lives as long as the window, and is released with it
    TFPrincipale FPrincipale(donnees);
    FPrincipale.show();
    // A data file named on the command line (as a desktop's "Open with" passes it) is the input.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        QTimer::singleShot(0, &FPrincipale, [&FPrincipale, chemin = arguments.at(1)] { FPrincipale.choisirEntree(chemin); });
    return application.exec();
}
