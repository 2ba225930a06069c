// The text of the dialog data file: reads one group's values and writes a group's values back
// into the text, every other line kept byte for byte. The format is the one QSettings writes
// (percent-escaped names, quoted values with C escapes, @ByteArray for bytes that are not
// UTF-8), so that files written before read the same.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace acui::detail {

using IniValues = std::map<std::string, std::string>;

struct IniProblem
{
    int line = 0; // 1-based
    std::string why;
};

// The values of the group; a damaged line is left out and named in problems, the rest is read.
IniValues readIniGroup(std::string_view text, std::string_view group,
                       std::vector<IniProblem>& problems);

// The text with the values set in the group (the group is added when absent); other keys of the
// group and every other group stay as they are.
std::string withIniValues(std::string_view text, std::string_view group, const IniValues& values);

} // namespace acui::detail
