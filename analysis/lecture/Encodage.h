#pragma once
// The text encodings met in input files. Names are stored and written in UTF-8; a file saved by
// an older spreadsheet in Windows-1252 (Western European) has its names converted from it.

#include <string>
#include <string_view>

// Whether the bytes are well-formed UTF-8 (no overlong form, no surrogate, at most U+10FFFF).
bool Utf8Valide(std::string_view octets);
// The UTF-8 text of bytes in Windows-1252 (its five unassigned bytes kept as U+0081 ... U+009D).
std::string DepuisWindows1252(std::string_view octets);

// The wide encoding of a text told by its first bytes, which Raremark does not read: "UTF-32" or
// "UTF-16" (a byte-order mark, or the zero bytes beside each ASCII character that both put in
// either byte order); nullptr for a text in bytes (UTF-8, Windows-1252, ASCII).
const char* EncodageLarge(std::string_view debut);
