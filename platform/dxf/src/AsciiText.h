// Letter case and blanks of DXF names and values, ASCII only: whatever the process locale, a
// code page name or a section name reads the same.
#pragma once

#include <string>
#include <string_view>

namespace dxf {

inline std::string asciiUpper(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

// Without the spaces and tabs at either end, which writers put around group codes and values.
// A plain loop: find_first_not_of looks each byte up in the set with a call of its own, and
// every name and handle of a drawing passes here.
inline std::string_view trimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first != end && blank(text[first]))
        ++first;
    while (end != first && blank(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}

// The note for a message about a line that holds a CR or an LF, which only a file that mixes its
// line ends leaves there (CR CR LF from two conversions, LF CR); empty for any other line.
inline std::string_view mixedLineEnds(std::string_view line)
{
    if (line.find_first_of("\r\n") == std::string_view::npos)
        return {};
    return " (the file mixes its line ends, as a file converted twice between LF and CR LF does)";
}

} // namespace dxf
