// The two tokenizers: ASCII lines and binary records. Private to the reader.
#pragma once

#include "dxf/Tokenizer.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dxf::detail {

class AsciiTokenizer final : public Tokenizer
{
public:
    AsciiTokenizer(InputBuffer& input, Warnings& warnings);
    // Reads a stretch cut out of a drawing whose lines end in LF or CRLF, from its first byte
    // on; lines are counted from 1 within it.
    struct Stretch
    {
    };
    AsciiTokenizer(InputBuffer& input, Warnings& warnings, Stretch);

    PositionKind positionKind() const override { return PositionKind::Line; }
    // A stretch's lines go on those before it: its line 0 is a real line of the file.
    std::uint64_t endPosition() const override { return m_line == 0 && m_wholeFile ? 1 : m_line; }
    bool hasMoreData() override;

    // Whether the values handed out stay valid until the input ends.
    bool valuesStayInPlace() const { return m_input.inMemory(); }
    // Whether lines end in LF or CRLF, as against CR alone.
    bool endsLinesWithLineFeed() const { return m_eol == '\n'; }
    // Where reading goes on: the offset in the input of the next pair (the unread one
    // included) and the number of lines before it.
    struct Place
    {
        std::uint64_t offset = 0;
        std::uint64_t line = 0;
    };
    Place nextPlace() const;
    // Where the next byte is read: past the pair last read, unread or not.
    Place readPlace() const { return {m_input.offsetOf(m_pos), m_line}; }
    // Goes on at pos, lines after line being counted from line + 1; nothing is unread.
    void restartAt(const char* pos, std::uint64_t line);
    // The same, with unread the pair before pos, which began at unreadAt: it is handed out
    // first, as it was read already (its oddities counted).
    void restartAt(const char* pos, std::uint64_t line, const Group& unread, Place unreadAt);
    // Hands the pairs from here on to add(code, value, position) while they are plain (a code
    // in the usual columns, LF or CRLF line ends) and inside the window, comments skipped,
    // without the round trip of next(): the bulk of a record's pairs. Stops at a group 0, which
    // it leaves unread (true), or before the first pair that is not plain (false), which
    // next() then reads.
    template <typename Add> bool readPlainPairs(Add&& add);

protected:
    bool readPair(Group& group) override;

private:
    // The plain pair at p: its code and value, and where the pair after it starts; null when the
    // pair at p is not plain or does not end before end.
    static const char* plainPair(const char* p, const char* end, int& code,
                                 std::string_view& value);
    [[gnu::noinline]] bool readPairSlowly(Group& group);
    bool readLine(std::string_view& line);
    int parseCode(std::string_view line) const;

    InputBuffer& m_input;
    Warnings& m_warnings;
    const char* m_pos;
    std::uint64_t m_line = 0;
    char m_eol = '\n';
    Place m_pairStart;       // of the pair last read
    bool m_wholeFile = true; // not a stretch, whose first line is not the file's
};

static_assert(std::endian::native == std::endian::little,
              "the line-feed search reads bytes in little-endian words");

// Bit i set where p[i] is a line feed, for the sixteen bytes from p on.
inline unsigned lineFeedsIn16(const char* p)
{
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
#else
    unsigned found = 0;
    for (unsigned i = 0; i < 16; ++i)
        found |= unsigned(p[i] == '\n') << i;
    return found;
#endif
}

// The first line feed in [p, end), or end. Values are mostly short: one look at sixteen bytes
// finds the end of most, eight bytes at a time the rest.
inline const char* findNewline(const char* p, const char* end)
{
    if (end - p >= 16) {
        if (const unsigned found = lineFeedsIn16(p))
            return p + std::countr_zero(found);
        p += 16;
    }
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        const std::uint64_t x = word ^ (kOnes * '\n');
        const std::uint64_t found = (x - kOnes) & ~x & kHigh;
        if (found != 0)
            return p + (std::countr_zero(found) >> 3);
        p += 8;
    }
    while (p != end && *p != '\n')
        ++p;
    return p;
}

// The length of the line from begin to its line feed at eol, a CR before the line feed not
// counted: the limit is the same for every line end.
inline std::size_t lineLength(const char* begin, const char* eol)
{
    const auto length = static_cast<std::size_t>(eol - begin);
    return length != 0 && eol[-1] == '\r' ? length - 1 : length;
}

[[gnu::always_inline]] inline const char*
AsciiTokenizer::plainPair(const char* p, const char* end, int& code, std::string_view& value)
{
    const auto digit = [](char c) { return static_cast<unsigned>(c - '0') < 10u; };
    // The line ends of the next 32 bytes: those of most pairs, code and value.
    const std::uint32_t lineFeeds =
        end - p >= 32 ? lineFeedsIn16(p) | std::uint32_t(lineFeedsIn16(p + 16)) << 16 : 0;
    const char* start = p;
    int number = 0;
    const char* text = nullptr;
    if (end - p >= 5 && digit(p[2]) &&
        (p[1] == ' ' ? p[0] == ' ' : digit(p[1]) && (p[0] == ' ' || digit(p[0])))) {
        // The usual form: right-aligned in three columns ("  0", " 10", "330").
        number = (p[0] == ' ' ? 0 : (p[0] - '0') * 100) + (p[1] == ' ' ? 0 : (p[1] - '0') * 10) +
                 (p[2] - '0');
        if (p[3] == '\n')
            text = p + 4;
        else if (p[3] == '\r' && p[4] == '\n')
            text = p + 5;
    }
    if (!text) {
        while (p != end && *p == ' ')
            ++p;
        const char* digits = p;
        number = 0;
        while (p != end && digit(*p) && p - digits < 5)
            number = number * 10 + (*p++ - '0');
        if (p == digits || number > 32767)
            return nullptr;
        if (p != end && *p == '\r')
            ++p;
        if (p == end || *p != '\n')
            return nullptr;
        text = p + 1;
    }
    const auto codeLength = static_cast<std::size_t>(text - start);
    const std::uint32_t valueFeeds = codeLength < 32 ? lineFeeds >> codeLength : 0;
    const char* eol = nullptr;
    if (valueFeeds != 0) {
        eol = text + std::countr_zero(valueFeeds); // a short line, well before the end
    } else {
        eol = findNewline(text, end);
        if (eol == end || (static_cast<std::size_t>(eol - text) > kMaxLineLength &&
                           lineLength(text, eol) > kMaxLineLength))
            return nullptr;
    }
    // An empty value's eol[-1] is the code line's line feed, not a CR.
    const char* textEnd = eol - (eol[-1] == '\r' ? 1 : 0);
    code = number;
    value = std::string_view(text, static_cast<std::size_t>(textEnd - text));
    return eol + 1;
}

template <typename Add> bool AsciiTokenizer::readPlainPairs(Add&& add)
{
    if (hasUnread() || m_eol != '\n')
        return false;
    // Locals, so that what add() stores cannot make the compiler read them again.
    const char* pos = m_pos;
    std::uint64_t line = m_line;
    const char* end = m_input.end();
    for (;;) {
        int code = 0;
        std::string_view value;
        const char* next = plainPair(pos, end, code, value);
        if (!next || code == 0) {
            if (next) {
                // Read and unread, as next() and unread() would leave it.
                m_pairStart = {m_input.offsetOf(pos), line};
                Group zero;
                zero.text = value;
                zero.position = line + 1;
                putBack(zero);
                pos = next;
                line += 2;
            }
            m_pos = pos;
            m_line = line;
            return next != nullptr;
        }
        if (code != 999)
            add(code, value, line + 1);
        pos = next;
        line += 2;
    }
}

class BinaryTokenizer final : public Tokenizer
{
public:
    static constexpr std::string_view kSentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

    BinaryTokenizer(InputBuffer& input, Warnings& warnings);

    PositionKind positionKind() const override { return PositionKind::Offset; }
    std::uint64_t endPosition() const override { return m_input.offsetOf(m_pos); }
    bool hasMoreData() override;
    bool skipToSectionEnd() override;

protected:
    bool readPair(Group& group) override;

private:
    bool ensure(std::size_t n);
    int readCode(std::uint64_t at);
    std::string_view readString(std::uint64_t at, int code);
    [[noreturn]] void truncated(std::uint64_t at, int code) const;

    InputBuffer& m_input;
    const char* m_pos;
    bool m_twoByteCodes = true;
};

} // namespace dxf::detail
