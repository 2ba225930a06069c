// Pairs from ASCII DXF: a group-code line and a value line, LF, CRLF or CR line ends.
#include "Tokenizers.h"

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

bool AsciiTokenizer::readLine(std::string_view& line)
{
    for (;;) {
        const char* end = m_input.end();
        const void* found = std::memchr(m_pos, m_eol, static_cast<std::size_t>(end - m_pos));
        if (found && static_cast<const char*>(found) - m_pos <= static_cast<std::ptrdiff_t>(kMaxLineLength)) {
            const char* eol = static_cast<const char*>(found);
            line = std::string_view(m_pos, static_cast<std::size_t>(eol - m_pos));
            m_pos = eol + 1;
            ++m_line;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            return true;
        }
        if (found || static_cast<std::size_t>(end - m_pos) > kMaxLineLength) {
            throw ReadFailure(PositionKind::Line, m_line + 1,
                              "line is longer than " + std::to_string(kMaxLineLength) + " bytes");
        }
        if (!m_input.fill(m_pos)) {
            if (m_pos == m_input.end())
                return false;
            line = std::string_view(m_pos, static_cast<std::size_t>(m_input.end() - m_pos));
            m_pos = m_input.end();
            ++m_line;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            m_warnings.add(Warning::MissingFinalNewline, PositionKind::Line, m_line);
            return true;
        }
    }
}

static std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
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
        if (m_line == 1)
            throw ReadFailure(PositionKind::Line, m_line,
                              "not a DXF file: the first line " + quoted(trimmed(line)) +
                                  " is not a group code");
        throw ReadFailure(PositionKind::Line, m_line,
                          "group code " + quoted(trimmed(line)) + " is not a number");
    }
    if (odd) // Inkscape's R12 writer pads section markers (" 0 ", " 2 ").
        m_warnings.add(Warning::BlanksAroundCode, PositionKind::Line, m_line);
    return code;
}

bool AsciiTokenizer::readPair(Group& group)
{
    std::string_view line;
    if (!readLine(line))
        return false;
    group.position = m_line;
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
