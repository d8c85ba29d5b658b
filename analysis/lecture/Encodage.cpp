/*
 * Checks whether bytes are UTF-8, converts Windows-1252 bytes to it, and recognises UTF-16 or
 * UTF-32 from a text's first four bytes. The conversion accepts any byte, so it cannot tell that
 * its input was in another encoding; callers test with Utf8Valide first.
 */
#include "Encodage.h"

#include "Utf8.h"

#include <cstdint>

namespace {

// Windows-1252's bytes 0x80 .. 0x9F; the others are Latin-1, their byte as code point.
constexpr char16_t Plage80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                  0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                  0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void ajouterUtf8(std::string& t, char32_t c)
{
    if (c < 0x80) {
        t += static_cast<char>(c);
    } else if (c < 0x800) {
        t += static_cast<char>(0xC0 | (c >> 6));
        t += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Three bytes are enough, as no code point passed here exceeds U+FFFF: byte 0x80 is
        // U+20AC, written E2 82 AC.
        t += static_cast<char>(0xE0 | (c >> 12));
        t += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        t += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

bool Utf8Valide(std::string_view octets)
{
    for (std::size_t k = 0; k < octets.size();) {
        const std::size_t n = LongueurUtf8(octets, k);
        // A length of 0 marks a malformed sequence; going on would leave k where it is for ever.
        if (n == 0)
            return false;
        k += n;
    }
    return true;
}

std::string DepuisWindows1252(std::string_view octets)
{
    std::string t;
    t.reserve(octets.size() * 2);
    for (const char o : octets) {
        // char may be signed, and a negative value would miss the range test below.
        const auto c = static_cast<unsigned char>(o);
        ajouterUtf8(t, c >= 0x80 && c < 0xA0 ? Plage80[c - 0x80] : c);
    }
    return t;
}

const char* EncodageLarge(std::string_view t)
{
    // 256 equals no byte, so a short text matches no mark; it does pass "!= 0", hence the size
    // tests below.
    const auto octet = [&](std::size_t k) { return k < t.size() ? static_cast<unsigned char>(t[k]) : 256u; };
    // UTF-32 first: its little-endian mark begins with UTF-16's.
    if ((octet(0) == 0xFF && octet(1) == 0xFE && octet(2) == 0 && octet(3) == 0) ||
        (octet(0) == 0 && octet(1) == 0 && octet(2) == 0xFE && octet(3) == 0xFF) ||
        (t.size() >= 4 && ((octet(0) != 0 && octet(1) == 0 && octet(2) == 0 && octet(3) == 0) ||
                           (octet(0) == 0 && octet(1) == 0 && octet(2) == 0 && octet(3) != 0))))
        return "UTF-32";
    // Without a mark, two ASCII characters are needed: "id" is 69 00 64 00 in little-endian order.
    if ((octet(0) == 0xFF && octet(1) == 0xFE) || (octet(0) == 0xFE && octet(1) == 0xFF) ||
        (t.size() >= 4 && ((octet(1) == 0 && octet(3) == 0 && octet(0) != 0 && octet(2) != 0) ||
                           (octet(0) == 0 && octet(2) == 0 && octet(1) != 0 && octet(3) != 0))))
        return "UTF-16";
    return nullptr;
}
