#pragma once
// The fields of the CSV tables Raremark writes.

#include <string>
#include <string_view>

// A text field as RFC 4180 has it: quoted, its quotes doubled, when it holds a comma, a quote, a
// line end or leading or trailing blanks.
void AjouterChampCsv(std::string& t, std::string_view champ);
