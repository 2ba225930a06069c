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
inline std::string_view trimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace dxf
