#pragma once
// Counts, line numbers and sizes as the readers' messages write them.

#include <cstdint>
#include <string>

// The decimal digits of v. std::to_string of an integer involves no locale (only its
// floating-point forms follow one), so a message reads the same under a comma-decimal locale.
inline std::string texte(std::int64_t v) { return std::to_string(v); }
