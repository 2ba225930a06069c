// The dialog data file's text, line by line, in the format QSettings writes.
#include "IniText.h"

#include <cstdint>
#include <optional>
#include <set>

namespace acui::detail {

namespace {

struct Line
{
    std::string_view text;    // without the line end
    std::string_view withEnd; // as it stands in the file
    int number = 0;
};

// Splits at LF; a CR before it belongs to the line end.
std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view withEnd = text.substr(start, end - start);
        std::string_view content = withEnd;
        if (content.ends_with('\n'))
            content.remove_suffix(1);
        if (content.ends_with('\r'))
            content.remove_suffix(1);
        lines.push_back({content, withEnd, static_cast<int>(lines.size()) + 1});
        start = end;
    }
    return lines;
}

std::string_view trimmed(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool isAsciiAlnum(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

int digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

// A byte as a prefix and two hex digits: %XX in names, \xXX in values.
void appendHexByte(std::string& out, std::string_view prefix, unsigned char c)
{
    constexpr char kHex[] = "0123456789ABCDEF";
    out += prefix;
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// A name as it stands in the file: percent-encoded (so that '/' and '\' stay part of the name),
// then escaped as QSettings escapes keys.
std::string encodedName(std::string_view name)
{
    std::string percent;
    for (unsigned char c : name) {
        if (isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            percent += static_cast<char>(c);
        else
            appendHexByte(percent, "%", c);
    }
    std::string out;
    for (unsigned char c : percent) {
        if (isAsciiAlnum(c) || c == '-' || c == '.' || c == '_')
            out += static_cast<char>(c);
        else
            appendHexByte(out, "%", c);
    }
    return out;
}

std::string percentDecoded(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool escape = s[i] == '%' && i + 2 < s.size();
        const int high = escape ? digitValue(s[i + 1], 16) : -1;
        const int low = escape ? digitValue(s[i + 2], 16) : -1;
        if (high >= 0 && low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string decodedName(std::string_view name)
{
    return percentDecoded(percentDecoded(name));
}

// QSettings keeps keys outside any group under [General], so a group of that name is written
// as [%General].
std::string groupHeader(std::string_view group)
{
    std::string name = encodedName(group);
    return name == "General" ? "%General" : name;
}

std::optional<std::string_view> headerName(std::string_view line)
{
    const std::string_view content = trimmed(line);
    if (content.size() < 2 || content.front() != '[' || content.back() != ']')
        return std::nullopt;
    return content.substr(1, content.size() - 2);
}

bool isComment(std::string_view content)
{
    return content.empty() || content.front() == ';' || content.front() == '#';
}

// Well-formed UTF-8 by the byte ranges of the Unicode standard: no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool validUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p++;
        if (lead < 0x80)
            continue;
        const int trail = lead < 0xC2 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF5 ? 3 : 0;
        if (trail == 0 || end - p < trail)
            return false;
        // The second byte's range narrows after E0, ED, F0 and F4.
        const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (*p < low || *p > high)
            return false;
        for (const auto* last = p + trail; ++p < last;) {
            if ((*p & 0xC0) != 0x80)
                return false;
        }
    }
    return true;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
        return;
    }
    constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
    const int trail = cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
    out += static_cast<char>(kLead[trail] | (cp >> (6 * trail)));
    for (int k = trail - 1; k >= 0; --k)
        out += static_cast<char>(0x80 | ((cp >> (6 * k)) & 0x3F));
}

char simpleEscapeName(unsigned char c)
{
    switch (c) {
    case '\a':
        return 'a';
    case '\b':
        return 'b';
    case '\f':
        return 'f';
    case '\n':
        return 'n';
    case '\r':
        return 'r';
    case '\t':
        return 't';
    case '\v':
        return 'v';
    case '"':
        return '"';
    case '\\':
        return '\\';
    }
    return 0;
}

// One escape after its backslash, at raw[i]; i ends on its last character. \x and octal escapes
// take every digit that follows, as QSettings reads them; they give a code point in UTF-8 or,
// in a byte array, the byte itself.
bool appendEscape(std::string_view raw, std::size_t& i, bool bytes, std::string& out,
                  std::string& why)
{
    constexpr std::string_view kNames = "abfnrtv\"\\";
    constexpr std::string_view kCharacters = "\a\b\f\n\r\t\v\"\\";
    const char c = raw[i];
    if (const std::size_t k = kNames.find(c); k != std::string_view::npos) {
        out += kCharacters[k];
        return true;
    }
    const int base = c == 'x' ? 16 : (c >= '0' && c <= '7' ? 8 : 0);
    if (base == 0) {
        out += c; // \' and \? as in C; QSettings keeps the character of any other escape
        return true;
    }
    const std::size_t start = base == 16 ? i + 1 : i;
    std::size_t end = start;
    std::uint32_t cp = 0;
    while (end < raw.size() && digitValue(raw[end], base) >= 0 && cp <= 0x10FFFF)
        cp = cp * static_cast<std::uint32_t>(base) +
             static_cast<std::uint32_t>(digitValue(raw[end++], base));
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (end == start || cp > (bytes ? 0xFFu : 0x10FFFFu) || surrogate) {
        why = "holds a bad escape \"\\" + std::string(raw.substr(i, end - i)) + "\"";
        return false;
    }
    if (bytes)
        out += static_cast<char>(cp);
    else
        appendUtf8(out, static_cast<char32_t>(cp));
    i = end - 1;
    return true;
}

// A value without its quotes and escapes; blanks outside quotes at either end do not count.
std::optional<std::string> unescaped(std::string_view raw, bool bytes, std::string& why)
{
    std::string out;
    std::size_t kept = 0; // out's length without blanks that end it outside quotes
    bool quoted = false;
    for (std::size_t i = raw.find_first_not_of(" \t"); i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') {
            quoted = !quoted;
            kept = out.size();
            continue;
        }
        if (c == '\\') {
            if (++i == raw.size()) {
                why = "ends in a lone backslash";
                return std::nullopt;
            }
            if (!appendEscape(raw, i, bytes, out, why))
                return std::nullopt;
            kept = out.size();
            continue;
        }
        out += c;
        if (quoted || (c != ' ' && c != '\t'))
            kept = out.size();
    }
    if (quoted) {
        why = "has no closing quote";
        return std::nullopt;
    }
    out.resize(kept);
    return out;
}

constexpr std::string_view kBytesBegin = "@ByteArray(";

std::optional<std::string> decodedValue(std::string_view raw, std::string& why)
{
    auto text = unescaped(raw, false, why);
    if (!text)
        return std::nullopt;
    if (text->starts_with("@@"))
        return text->substr(1);
    if (!text->starts_with(kBytesBegin) || !text->ends_with(')'))
        return text;
    auto bytes = unescaped(raw, true, why);
    if (!bytes)
        return std::nullopt;
    return bytes->substr(kBytesBegin.size(), bytes->size() - kBytesBegin.size() - 1);
}

// Always quoted; text that is not UTF-8 is kept as a byte array, so that any value round-trips.
std::string encodedValue(std::string_view value)
{
    const bool text = validUtf8(value);
    std::string out = "\"";
    if (!text)
        out += kBytesBegin;
    else if (value.starts_with('@'))
        out += '@';
    bool hexFollows = false; // a \x escape just written would take a following hex digit too
    for (unsigned char c : value) {
        if (hexFollows && digitValue(static_cast<char>(c), 16) >= 0) {
            appendHexByte(out, "\\x", c);
            continue;
        }
        hexFollows = false;
        if (const char name = simpleEscapeName(c)) {
            out += '\\';
            out += name;
        } else if (c < 0x20 || c == 0x7F || (!text && c >= 0x80)) {
            appendHexByte(out, "\\x", c);
            hexFollows = true;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (!text)
        out += ')';
    return out + "\"";
}

std::string keyLine(std::string_view key, std::string_view value)
{
    return encodedName(key) + "=" + encodedValue(value) + "\n";
}

} // namespace

IniValues readIniGroup(std::string_view text, std::string_view group,
                       std::vector<IniProblem>& problems)
{
    const std::string header = groupHeader(group);
    IniValues values;
    bool inGroup = false;
    for (const Line& line : splitLines(text)) {
        if (const auto name = headerName(line.text)) {
            inGroup = *name == header;
            continue;
        }
        const std::string_view content = trimmed(line.text);
        if (!inGroup || isComment(content))
            continue;
        const std::size_t equals = content.find('=');
        if (equals == std::string_view::npos) {
            problems.push_back(
                {line.number, "\"" + std::string(content) + "\" is no KEY=VALUE; it is left out"});
            continue;
        }
        const std::string key = decodedName(trimmed(content.substr(0, equals)));
        std::string why;
        auto value = decodedValue(content.substr(equals + 1), why);
        if (!value) {
            problems.push_back(
                {line.number, "the value of " + key + " " + why + "; it is left out"});
            continue;
        }
        values[key] = std::move(*value);
    }
    return values;
}

std::string withIniValues(std::string_view text, std::string_view group, const IniValues& values)
{
    const std::string header = groupHeader(group);
    std::map<std::string, std::string> newLines; // by the key as the file spells it
    for (const auto& [key, value] : values)
        newLines[encodedName(key)] = keyLine(key, value);
    std::set<std::string> written;

    std::string out;
    out.reserve(text.size() + 64 * values.size());
    bool inGroup = false;
    bool groupSeen = false;
    std::size_t insertAt = 0; // after the group's last line that is not blank
    for (const Line& line : splitLines(text)) {
        const std::size_t before = out.size();
        if (const auto name = headerName(line.text)) {
            inGroup = *name == header;
            groupSeen = groupSeen || inGroup;
        }
        const std::string_view content = trimmed(line.text);
        const std::size_t equals = content.find('=');
        const auto replaced = inGroup && !isComment(content) && equals != std::string_view::npos
                                  ? newLines.find(std::string(trimmed(content.substr(0, equals))))
                                  : newLines.end();
        if (replaced == newLines.end())
            out += line.withEnd;
        else if (written.insert(replaced->first).second)
            out += replaced->second; // a second line of the same key goes
        if (!out.empty() && !out.ends_with('\n'))
            out += '\n';
        if (inGroup && !content.empty() && out.size() > before)
            insertAt = out.size();
    }

    std::string rest;
    for (const auto& [key, line] : newLines) {
        if (!written.count(key))
            rest += line;
    }
    if (groupSeen)
        return out.insert(insertAt, rest);
    if (!out.empty() && !out.ends_with("\n\n"))
        out += '\n';
    return out + "[" + header + "]\n" + rest;
}

} // namespace acui::detail
