// Pairs from ASCII DXF: a group-code line and a value line, LF, CRLF or CR line ends.
#include "AsciiText.h"
#include "Tokenizers.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace dxf::detail {

AsciiTokenizer::AsciiTokenizer(InputBuffer& input, Warnings& warnings)
    : m_input(input), m_warnings(warnings), m_pos(input.begin())
{
    // Some writers put a UTF-8 byte-order mark in front of the first group code.
    if (m_input.end() - m_pos >= 3 && std::memcmp(m_pos, "\xEF\xBB\xBF", 3) == 0)
        m_pos += 3;
    // Files from old Macintosh programs end lines with CR alone.
    for (const char* p = m_pos; p != m_input.end(); ++p) {
        if (*p == '\n')
            break;
        if (*p == '\r') {
            if (p + 1 != m_input.end() && p[1] != '\n')
                m_eol = '\r';
            break;
        }
    }
}

AsciiTokenizer::AsciiTokenizer(InputBuffer& input, Warnings& warnings, Stretch)
    : m_input(input), m_warnings(warnings), m_pos(input.begin()), m_wholeFile(false)
{
}

AsciiTokenizer::Place AsciiTokenizer::nextPlace() const
{
    return hasUnread() ? m_pairStart : Place{m_input.offsetOf(m_pos), m_line};
}

void AsciiTokenizer::restartAt(const char* pos, std::uint64_t line)
{
    m_pos = pos;
    m_line = line;
}

void AsciiTokenizer::restartAt(const char* pos, std::uint64_t line, const Group& unread,
                               Place unreadAt)
{
    restartAt(pos, line);
    m_pairStart = unreadAt;
    putBack(unread);
}

// The length of the line from begin to its line feed at eol, a CR before the line feed not
// counted: the limit is the same for every line end.
static std::size_t lineLength(const char* begin, const char* eol)
{
    const auto length = static_cast<std::size_t>(eol - begin);
    return length != 0 && eol[-1] == '\r' ? length - 1 : length;
}

static ReadFailure tooLong(std::uint64_t line)
{
    return ReadFailure(PositionKind::Line, line,
                       "line is longer than " + std::to_string(kMaxLineLength) + " bytes");
}

bool AsciiTokenizer::readLine(std::string_view& line)
{
    for (;;) {
        const char* end = m_input.end();
        // Lines are mostly a few bytes long, where a plain loop beats memchr's set-up.
        const char* eol = m_pos;
        while (eol != end && *eol != m_eol)
            ++eol;
        const bool found = eol != end;
        if (found && lineLength(m_pos, eol) <= kMaxLineLength) {
            line = std::string_view(m_pos, static_cast<std::size_t>(eol - m_pos));
            m_pos = eol + 1;
            ++m_line;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            return true;
        }
        // One byte more than the limit may still be the CR of a CRLF line end.
        if (found || static_cast<std::size_t>(end - m_pos) > kMaxLineLength + 1)
            throw tooLong(m_line + 1);
        if (!m_input.fill(m_pos)) {
            if (m_pos == m_input.end())
                return false;
            line = std::string_view(m_pos, static_cast<std::size_t>(m_input.end() - m_pos));
            m_pos = m_input.end();
            ++m_line;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (line.size() > kMaxLineLength)
                throw tooLong(m_line);
            m_warnings.add(Warning::MissingFinalNewline, PositionKind::Line, m_line);
            return true;
        }
    }
}

int AsciiTokenizer::parseCode(std::string_view line) const
{
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    bool odd = false;
    while (i < line.size() && line[i] == '\t') {
        ++i;
        odd = true;
    }
    const std::size_t first = i;
    int code = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i - first < 6)
        code = code * 10 + (line[i++] - '0');
    const bool digits = i > first;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
        ++i;
        odd = true;
    }
    if (!digits || i != line.size() || code > 32767) {
        if (m_line == 1 && m_wholeFile)
            throw ReadFailure(PositionKind::Line, m_line,
                              "not a DXF file: the first line " + quoted(trimBlanks(line)) +
                                  " is not a group code");
        throw ReadFailure(PositionKind::Line, m_line,
                          "group code " + quoted(trimBlanks(line)) + " is not a number");
    }
    if (odd) // Inkscape's R12 writer pads section markers (" 0 ", " 2 ").
        m_warnings.add(Warning::BlanksAroundCode, PositionKind::Line, m_line);
    return code;
}

static_assert(std::endian::native == std::endian::little,
              "the line-feed search reads bytes in little-endian words");

// The first line feed in [p, end), or end; eight bytes at a time (values are mostly short).
static const char* findNewline(const char* p, const char* end)
{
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

bool AsciiTokenizer::readPair(Group& group)
{
    m_pairStart = {m_input.offsetOf(m_pos), m_line};
    // Fast path: a plain code line ("  10") and its value line both inside the window.
    if (m_eol == '\n') {
        const char* end = m_input.end();
        const char* p = m_pos;
        const char* digits = p;
        int code = 0;
        const auto digit = [](char c) { return static_cast<unsigned>(c - '0') < 10u; };
        if (end - p >= 4 && digit(p[2]) && (p[3] == '\r' || p[3] == '\n') &&
            (p[1] == ' ' ? p[0] == ' ' : digit(p[1]) && (p[0] == ' ' || digit(p[0])))) {
            // The usual form: right-aligned in three columns ("  0", " 10", "330").
            code = (p[0] == ' ' ? 0 : (p[0] - '0') * 100) + (p[1] == ' ' ? 0 : (p[1] - '0') * 10) +
                   (p[2] - '0');
            p += 3;
        } else {
            while (p != end && *p == ' ')
                ++p;
            digits = p;
            while (p != end && digit(*p) && p - digits < 5)
                code = code * 10 + (*p++ - '0');
        }
        if (p != digits && code <= 32767) {
            if (p != end && *p == '\r')
                ++p;
            if (p != end && *p == '\n') {
                const char* value = p + 1;
                const char* eol = findNewline(value, end);
                if (eol != end && lineLength(value, eol) <= kMaxLineLength) {
                    const char* valueEnd = eol != value && eol[-1] == '\r' ? eol - 1 : eol;
                    group.code = code;
                    group.kind = ValueKind::Text;
                    group.text =
                        std::string_view(value, static_cast<std::size_t>(valueEnd - value));
                    group.position = m_line + 1;
                    m_line += 2;
                    m_pos = eol + 1;
                    return true;
                }
            }
        }
    }
    return readPairSlowly(group);
}

// Lines that cross the window's end, CR-only files, odd code lines and errors.
bool AsciiTokenizer::readPairSlowly(Group& group)
{
    std::string_view line;
    if (!readLine(line))
        return false;
    group.position = m_line;
    // A drawing cut off in the blanks that pad a group code (its last line, without a line end)
    // is truncated, not badly coded.
    if (*(m_pos - 1) != m_eol && trimBlanks(line).empty())
        throw ReadFailure(PositionKind::Line, m_line,
                          "the file ends inside a group code line (truncated?)");
    group.code = parseCode(line);
    if (!readLine(group.text)) {
        throw ReadFailure(PositionKind::Line, group.position,
                          "the file ends after group code " + std::to_string(group.code) +
                              ", before its value (truncated?)");
    }
    group.kind = ValueKind::Text;
    return true;
}

bool AsciiTokenizer::hasMoreData()
{
    for (;;) {
        for (; m_pos != m_input.end(); ++m_pos) {
            const char c = *m_pos;
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\x1a' && c != '\0')
                return true;
        }
        if (!m_input.fill(m_pos))
            return false;
    }
}

} // namespace dxf::detail
