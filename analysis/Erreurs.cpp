/*
 * Turns bytes into displayable text: printable ASCII and multi-byte UTF-8 sequences pass
 * unchanged, and each other byte becomes a hexadecimal escape.
 */
#include "Erreurs.h"

#include "Utf8.h"

std::string TexteAffichable(std::string_view octets)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string resultat;
    resultat.reserve(octets.size());
    for (std::size_t k = 0; k < octets.size();) {
        const auto c = static_cast<unsigned char>(octets[k]);
        // ASCII is judged here, not as UTF-8: its control characters are shown escaped.
        const std::size_t n = c < 0x80 ? 0 : LongueurUtf8(octets, k);
        if (n > 0) {
            resultat.append(octets.substr(k, n));
            k += n;
        } else if (c >= 32 && c < 127) {
            resultat += static_cast<char>(c);
            ++k;
        } else {
            // Only one byte is escaped before the scan resumes at the next; 0x1B splits into 1 and
            // 11, giving \x1B.
            resultat += "\\x";
            resultat += Hex[c >> 4];
            resultat += Hex[c & 15];
            ++k;
        }
    }
    return resultat;
}
