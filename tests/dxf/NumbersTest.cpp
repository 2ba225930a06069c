// The reader's own parsing of numbers, which the standard library's would do more slowly.
#include "dxf/Record.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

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

// About the limits of the word-wise reading of long decimals (seven digits before the point,
// eight after it, fifteen in all) and beyond them, each read as from_chars reads it.
TEST(Numbers, LongDecimalsReadAsFromCharsReadsThem)
{
    const char* cases[] = {
        "2607415.649",       "-1201599.104",     "1234567.12345678", "12345678.1234567",
        "1234567.123456789", "123456.123456789", ".12345678",        "-.123456789",
        "0000000.00000000",  "-0.00000000",      "12345678.",        "123456789",
        "1.2.345678",        "1234567.1234567-", "1234567.+1234567", "1234567. 123456",
        "12345:7.1234",      "1234567.1234/67",  "99999999999.5",    "9999999.99999999",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const std::string_view view(text);
        double expected = 0;
        const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), expected);
        const bool readable = ec == std::errc() && end == view.data() + view.size();
        double value = 0;
        ASSERT_EQ(dxf::parseReal(view, value), readable);
        if (readable) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected));
        }
    }
}

// Decimals of every shape the quick path takes or must refuse (signs, points, lengths about its
// limit of 15 digits) read to the very value from_chars reads, negative zero included.
TEST(Numbers, RealsReadAsFromCharsReadsThem)
{
    std::mt19937 random(13);
    const std::string alphabet = "0123456789012345678901234567890123456789.-";
    for (int i = 0; i < 200000; ++i) {
        std::string text(random() % 20, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        SCOPED_TRACE(text);
        double expected = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
        const bool readable =
            ec == std::errc() && end == text.data() + text.size() && std::isfinite(expected);
        double value = 0;
        ASSERT_EQ(dxf::parseReal(text, value), readable);
        if (readable) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected));
        }
    }
}

} // namespace
