/*
 * Appends one field at a time to the caller's string, adding no comma or line end, so the caller
 * writes the separators.
 */
#include "Csv.h"

#include <charconv>

void AjouterChampCsv(std::string& t, std::string_view champ)
{
    const bool blancAuBord = !champ.empty() && (champ.front() == ' ' || champ.back() == ' ');
    if (champ.find_first_of(",\"\r\n") == std::string_view::npos && !blancAuBord) {
        t += champ;
        return;
    }
    t += '"';
    for (const char c : champ) {
        if (c == '"')
            t += '"';
        t += c;
    }
    t += '"';
}

void AjouterNombreCsv(std::string& t, double v)
{
    // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, so
    // to_chars always has room.
    char tampon[32];
    t.append(tampon, std::to_chars(tampon, tampon + sizeof tampon, v).ptr);
}

std::string TexteNombreCsv(double v)
{
    std::string t;
    AjouterNombreCsv(t, v);
    return t;
}
