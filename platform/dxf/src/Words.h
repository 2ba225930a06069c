// Short strings compared without a call to memcmp, or read as one little-endian word, so that a
// name is compared a word at a time. Private to the reader.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dxf {

static_assert(std::endian::native == std::endian::little,
              "words hold a string's first byte in their lowest byte");

// Up to eight bytes from p on, the first in the lowest byte, zeros past the n there are; reads
// nothing outside [p, p + n).
inline std::uint64_t loadUpTo8(const char* p, std::size_t n)
{
    std::uint64_t word = 0;
    if (n >= 8) {
        std::memcpy(&word, p, 8);
    } else if (n >= 4) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        word = low | (std::uint64_t(high) << (8 * (n - 4)));
    } else {
        for (std::size_t i = 0; i < n; ++i)
            word |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    return word;
}

// Equality of short strings without a call to memcmp.
inline bool same(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

} // namespace dxf
