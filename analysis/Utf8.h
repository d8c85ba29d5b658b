#pragma once
// Well-formed UTF-8, told one sequence at a time: the one rule both the validation of names read
// from a file and the quoting of bytes in messages follow.

#include <cstddef>
#include <string_view>

// The length (1 to 4) of the well-formed UTF-8 sequence that begins at octets[k], or 0 when the
// bytes there are not one: a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate (U+D800 ... U+DFFF) or a code point beyond U+10FFFF. Inline: the readers call it on
// every byte of every name.
inline std::size_t LongueurUtf8(std::string_view octets, std::size_t k)
{
    const auto c = static_cast<unsigned char>(octets[k]);
    if (c < 0x80)
        return 1;
    const std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || octets.size() - k < n)
        return 0;
    for (std::size_t m = 1; m < n; ++m)
        if ((static_cast<unsigned char>(octets[k + m]) & 0xC0) != 0x80)
            return 0;
    // The second byte bounds the code point: at least U+0800 after E0, U+10000 after F0; below
    // U+D800 after ED; at most U+10FFFF after F4.
    const auto c1 = static_cast<unsigned char>(octets[k + 1]);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
        return 0;
    return n;
}
