#include "Erreurs.h"

std::string TexteAffichable(std::string_view octets)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string resultat;
    resultat.reserve(octets.size());
    for (std::size_t k = 0; k < octets.size();) {
        const auto c = static_cast<unsigned char>(octets[k]);
        // The length of a well-formed UTF-8 sequence starting here, or 0.
        std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (n > 0 && k + n <= octets.size()) {
            for (std::size_t m = 1; m < n; ++m)
                if ((static_cast<unsigned char>(octets[k + m]) & 0xC0) != 0x80)
                    n = 0;
            const auto c1 = n > 0 ? static_cast<unsigned char>(octets[k + 1]) : 0;
            if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
                n = 0; // overlong, a surrogate, or beyond U+10FFFF
        } else {
            n = 0;
        }
        if (n > 0) {
            resultat.append(octets.substr(k, n));
            k += n;
        } else if (c >= 32 && c < 127) {
            resultat += static_cast<char>(c);
            ++k;
        } else {
            resultat += "\\x";
            resultat += Hex[c >> 4];
            resultat += Hex[c & 15];
            ++k;
        }
    }
    return resultat;
}
