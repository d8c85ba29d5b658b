/*
 * Searches the string's full length, since a C string function would stop at the NUL.
 */
#include "Chemins.h"

#include "Erreurs.h"

void RefuserCheminAvecNul(const std::string& chemin)
{
    if (chemin.find('\0') != std::string::npos)
        throw EDonneesRefusees(chemin, 0, "The path \"" + TexteAffichable(chemin) + "\" holds a NUL byte, which no file name can hold");
}
