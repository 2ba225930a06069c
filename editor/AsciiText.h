// Letter case and blanks of typed command lines and module names, ASCII only: a command or a
// module is found by the same name whatever the process locale.
#pragma once

#include <string>
#include <string_view>

namespace cadhost {

inline char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string asciiUpper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = asciiUpper(c);
    return result;
}

inline bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && asciiUpper(a) == asciiUpper(b);
}

// Without the spaces and tabs at either end.
inline std::string_view trimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace cadhost
