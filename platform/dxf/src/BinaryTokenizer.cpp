// Pairs from binary DXF: little-endian group codes (1 byte before R13, else 2) and typed values.
#include "Tokenizers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace dxf {

// Decodes binary DXF into Group values, where nothing in the data marks a value's type: the group
// code alone decides it. For each pair, readPair takes the code through readCode, asks binaryType
// how the value is stored, then decodes that many bytes, a counted chunk or a zero-terminated
// string. All of it shares the cursor m_pos, and ensure must confirm that bytes are in the input
// window before they are read. A wrong entry in the ranges below would therefore misplace every
// later pair. After such a failure, skipToSectionEnd searches for marker bytes instead of decoding
// pairs.
BinaryType binaryType(int code)
{
    const auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
    // Comments (999) need a type here although Tokenizer::advance drops them, because their text
    // must still be read past.
    if (in(0, 9) || in(100, 109) || in(300, 309) || in(320, 369) || in(390, 399) || in(410, 419) ||
        in(430, 439) || in(470, 481) || code == 999 || in(1000, 1003) || in(1005, 1009))
        return BinaryType::String;
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
        return BinaryType::Real;
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) ||
        in(1060, 1070))
        return BinaryType::Int16;
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071)
        return BinaryType::Int32;
    if (in(160, 169))
        return BinaryType::Int64;
    if (in(290, 299))
        return BinaryType::Bool;
    if (in(310, 319) || code == 1004)
        return BinaryType::Chunk;
    return BinaryType::Unknown;
}

} // namespace dxf

namespace dxf::detail {

static_assert(std::endian::native == std::endian::little,
              "binary DXF decoding assumes little endian");

// Copies instead of casting the pointer, since values follow one another without padding and may
// be unaligned. The caller must have ensured sizeof(T) bytes.
template <typename T> static T load(const char* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

BinaryTokenizer::BinaryTokenizer(InputBuffer& input, Warnings&)
    : m_input(input), m_pos(input.begin() + kSentinel.size())
{
    // The first pair is "0 SECTION": two zero bytes mean 2-byte codes, one zero and 'S' 1-byte.
    if (ensure(2))
        m_twoByteCodes = m_pos[0] == 0 && m_pos[1] == 0;
}

// Leaves m_pos on the same data, so a false result consumes nothing. The window's end is read anew
// after each fill, as one fill may not bring enough.
bool BinaryTokenizer::ensure(std::size_t n)
{
    while (static_cast<std::size_t>(m_input.end() - m_pos) < n) {
        if (!m_input.fill(m_pos))
            return false;
    }
    return true;
}

// Always throws, and callers rely on that: they go straight on to read the bytes. The position is
// the start of the pair, not the place where the input ran out.
void BinaryTokenizer::truncated(std::uint64_t at, int code) const
{
    throw ReadFailure(PositionKind::Offset, at,
                      "the file ends inside the value of group " + std::to_string(code) +
                          " (truncated?)");
}

int BinaryTokenizer::readCode(std::uint64_t at)
{
    if (m_twoByteCodes) {
        if (!ensure(2))
            throw ReadFailure(PositionKind::Offset, at,
                              "the file ends inside a group code (truncated?)");
        const int code = load<std::int16_t>(m_pos);
        m_pos += 2;
        return code;
    }
    // Needs no check of its own, as readPair has already ensured one byte.
    int code = static_cast<unsigned char>(*m_pos++);
    // For example, the bytes FF E8 03 give 0x03E8, code 1000.
    if (code == 255) { // escape to a 2-byte code (extended data in R12 files)
        if (!ensure(2))
            throw ReadFailure(PositionKind::Offset, at,
                              "the file ends inside a group code (truncated?)");
        code = load<std::int16_t>(m_pos);
        m_pos += 2;
    }
    return code;
}

std::string_view BinaryTokenizer::readString(std::uint64_t at, int code)
{
    const auto tooLong = [at, code] {
        return ReadFailure(PositionKind::Offset, at,
                           "string of group " + std::to_string(code) + " is longer than " +
                               std::to_string(kMaxLineLength) + " bytes");
    };
    // An offset from m_pos, so that after a refill only the new bytes are searched for the
    // terminator.
    std::size_t scanned = 0;
    for (;;) {
        const std::size_t have = static_cast<std::size_t>(m_input.end() - m_pos);
        if (const void* nul = std::memchr(m_pos + scanned, 0, have - scanned)) {
            const char* end = static_cast<const char*>(nul);
            const std::string_view text(m_pos, static_cast<std::size_t>(end - m_pos));
            if (text.size() > kMaxLineLength)
                throw tooLong();
            m_pos = end + 1;
            return text;
        }
        // Without a terminator in that many bytes the string is already too long, so the window
        // need not grow further. At exactly the limit the next byte may still be the terminator.
        if (have > kMaxLineLength)
            throw tooLong();
        scanned = have;
        if (!m_input.fill(m_pos))
            truncated(at, code);
    }
}

bool BinaryTokenizer::readPair(Group& group)
{
    // The input may end only here, between pairs; running out later in a pair throws.
    if (!ensure(1))
        return false;
    const std::uint64_t at = m_input.offsetOf(m_pos);
    group.position = at;
    group.code = readCode(at);
    // Only the text is cleared: real and integer may still hold an earlier pair's value, so kind
    // decides which field counts.
    group.text = {};
    switch (binaryType(group.code)) {
    case BinaryType::String:
        group.kind = ValueKind::Text;
        group.text = readString(at, group.code);
        return true;
    case BinaryType::Real:
        if (!ensure(8))
            truncated(at, group.code);
        group.kind = ValueKind::Real;
        group.real = load<double>(m_pos);
        m_pos += 8;
        return true;
    case BinaryType::Int16:
    case BinaryType::Int32:
    case BinaryType::Int64:
    case BinaryType::Bool: {
        const BinaryType type = binaryType(group.code);
        const std::size_t size = type == BinaryType::Int16   ? 2
                                 : type == BinaryType::Int32 ? 4
                                 : type == BinaryType::Int64 ? 8
                                                             : 1;
        if (!ensure(size))
            truncated(at, group.code);
        group.kind = ValueKind::Integer;
        // The wider integers are signed, the single byte is not: FF FF gives -1 as Int16, while FF
        // gives 255 as Bool.
        group.integer = size == 2   ? load<std::int16_t>(m_pos)
                        : size == 4 ? load<std::int32_t>(m_pos)
                        : size == 8 ? load<std::int64_t>(m_pos)
                                    : static_cast<unsigned char>(*m_pos);
        m_pos += size;
        return true;
    }
    case BinaryType::Chunk: {
        if (!ensure(1))
            truncated(at, group.code);
        const std::size_t size = static_cast<unsigned char>(*m_pos);
        // The length byte is counted again because m_pos still stands on it: a length of 3 needs 4
        // bytes. A length of 0 gives an empty chunk.
        if (!ensure(1 + size))
            truncated(at, group.code);
        group.kind = ValueKind::Chunk;
        group.text = std::string_view(m_pos + 1, size);
        m_pos += 1 + size;
        return true;
    }
    case BinaryType::Unknown:
        break;
    }
    // Without a type the value's width is unknown, and so is the start of the next pair. Code 80
    // ends here, as does any negative code.
    throw ReadFailure(PositionKind::Offset, at,
                      "group code " + std::to_string(group.code) +
                          " has no known value type, so the binary file cannot be read on");
}

bool BinaryTokenizer::hasMoreData()
{
    return ensure(1);
}

// A value written with another width than its code's (a 2-byte group 90 in an object of a CAD
// map extension) shifts every later pair; the bytes of the markers are still there.
bool BinaryTokenizer::skipToSectionEnd()
{
    const std::string code0(m_twoByteCodes ? 2 : 1, '\0');
    const std::string endsec = code0 + "ENDSEC" + '\0';
    const std::string section = code0 + "SECTION" + '\0';
    const std::string eof = code0 + "EOF" + '\0';
    for (;;) {
        const std::string_view window(m_pos, static_cast<std::size_t>(m_input.end() - m_pos));
        const std::size_t end = window.find(endsec);
        const std::size_t start = window.find(section);
        if (start != std::string_view::npos && (end == std::string_view::npos || start < end))
            return false; // another section begins first: which stretch is which is unclear
        // SECTION is the longer of the two markers searched for, 10 bytes with 2-byte codes, so
        // keeping that many is enough to complete either one after the refill.
        if (end == std::string_view::npos) {
            // A marker may cross the window's end: the last bytes are searched again.
            m_pos = m_input.end() - std::min(window.size(), section.size());
            if (!m_input.fill(m_pos))
                return false;
            continue;
        }
        m_pos += end + endsec.size();
        // Too few bytes for even the EOF marker: success only if none are left at all.
        if (!ensure(eof.size()))
            return !ensure(1); // the section closes the file
        // Compares without moving m_pos, so on success the marker found is the next pair to be
        // read.
        const auto follows = [this](const std::string& marker) {
            return ensure(marker.size()) &&
                   std::string_view(m_pos, marker.size()) == std::string_view(marker);
        };
        if (follows(eof) || follows(section))
            return true;
        // "ENDSEC" as a string inside the data: search on.
    }
}

} // namespace dxf::detail
