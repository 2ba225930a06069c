// The reader's own parsing of numbers, which the standard library's would do more slowly.
#include "dxf/Record.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(Numbers, HandlesAreHexadecimalWithBlanksAround)
{
    const struct
    {
        const char* text;
        bool read;
        std::uint64_t handle;
    } cases[] = {
        {"1A", true, 0x1A},
        {"1a", true, 0x1A},
        {" 10F\t", true, 0x10F},
        {"0", true, 0},
        {"FFFFFFFFFFFFFFFF", true, std::numeric_limits<std::uint64_t>::max()},
        {"00000000000000000001", true, 1}, // more than 16 digits, the value still fits
        {"10000000000000000", false, 0},   // past 64 bits
        {"", false, 0},
        {"  ", false, 0},
        {"0x1A", false, 0},
        {"+1", false, 0},
        {"-1", false, 0},
        {"1G", false, 0},
        {"@", false, 0}, // the bytes next to the letters and digits
        {"`", false, 0},
        {"/", false, 0},
        {":", false, 0},
        {"1 2", false, 0},
        {"\xC3\xA9", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint64_t handle = 0;
        EXPECT_EQ(dxf::parseHandle(c.text, handle), c.read);
        EXPECT_EQ(handle, c.handle);
    }
}

} // namespace
