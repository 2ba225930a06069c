// Pairs from ASCII DXF: a group-code line and a value line, LF, CRLF or CR line ends.
#include "AsciiText.h"
#include "Tokenizers.h"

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
    // Files from old Macintosh programs end lines with CR alone. CR CR LF is a CR LF file
    // converted once more, refused with a message that says so.
    for (const char* p = m_pos; p != m_input.end(); ++p) {
        if (*p == '\n')
            break;
        if (*p == '\r') {
            if (p + 1 != m_input.end() && p[1] != '\n' && p[1] != '\r')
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
                                  " is not a group code" + std::string(mixedLineEnds(line)));
        throw ReadFailure(PositionKind::Line, m_line,
                          "group code " + quoted(trimBlanks(line)) + " is not a number" +
                              std::string(mixedLineEnds(line)));
    }
    if (odd) // Inkscape's R12 writer pads section markers (" 0 ", " 2 ").
        m_warnings.add(Warning::BlanksAroundCode, PositionKind::Line, m_line);
    return code;
}

bool AsciiTokenizer::readPair(Group& group)
{
    m_pairStart = {m_input.offsetOf(m_pos), m_line};
    if (m_eol == '\n') {
        int code = 0;
        std::string_view value;
        if (const char* next = plainPair(m_pos, m_input.end(), code, value)) {
            group.code = code;
            group.kind = ValueKind::Text;
            group.text = value;
            group.position = m_line + 1;
            m_line += 2;
            m_pos = next;
            return true;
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
