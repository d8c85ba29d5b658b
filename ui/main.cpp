// Raremark's desktop program: one window, until it is closed.

#include "AffichageErreur.h"
#include "TFPrincipale.h"

int main(int argc, char** argv)
{
    ApplicationRaremark application(argc, argv);
    DonneesAnalyse donnees; // the data set lives as long as the window, and is released with it
    TFPrincipale FPrincipale(donnees);
    FPrincipale.show();
    return application.exec();
}
