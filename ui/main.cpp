// Raremark's desktop program: one window, until it is closed.

#include "AffichageErreur.h"
#include "TFPrincipale.h"

#include <QTimer>

int main(int argc, char** argv)
{
    ApplicationRaremark application(argc, argv);
    DonneesAnalyse donnees; // the data set lives as long as the window, and is released with it
    TFPrincipale FPrincipale(donnees);
    FPrincipale.show();
    // A data file named on the command line (as a desktop's "Open with" passes it) is the input.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        QTimer::singleShot(0, &FPrincipale, [&FPrincipale, chemin = arguments.at(1)] { FPrincipale.choisirEntree(chemin); });
    return application.exec();
}
