#include "Csv.h"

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
