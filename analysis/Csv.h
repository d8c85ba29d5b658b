#pragma once
// The fields of the CSV tables Raremark writes.

#include <charconv>
#include <string>
#include <string_view>

// A text field as RFC 4180 has it: quoted, its quotes doubled, when it holds a comma, a quote, a
// line end or leading or trailing blanks.
void AjouterChampCsv(std::string& t, std::string_view champ);

// A real as the shortest text that reads back to the same double (no locale involved).
void AjouterNombreCsv(std::string& t, double v);
std::string TexteNombreCsv(double v);

// A whole number in decimal digits.
template <typename Entier>
void AjouterEntierCsv(std::string& t, Entier v)
{
    char tampon[24];
    t.append(tampon, std::to_chars(tampon, tampon + sizeof tampon, v).ptr);
}
