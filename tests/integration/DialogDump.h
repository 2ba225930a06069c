// Reading the @dump blocks of a batch transcript: a dialog's controls, a list's columns and rows,
// a popup's items.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace ostreltest {

// The output of every @dump in the transcript, in order: the lines after "@dump" that begin
// with "dialog ", "menu" or a blank.
inline std::vector<std::string> Dumps(const std::string& transcript)
{
    std::vector<std::string> dumps;
    std::istringstream in(transcript);
    std::string line;
    bool inDump = false;
    while (std::getline(in, line)) {
        const bool dumpLine =
            line.rfind("dialog ", 0) == 0 || line == "menu" || line.rfind(" ", 0) == 0;
        if (inDump && dumpLine) {
            dumps.back() += line + "\n";
            continue;
        }
        inDump = line == "@dump";
        if (inDump)
            dumps.emplace_back();
    }
    return dumps;
}

// The lines of a dump that begin with the prefix (after the indentation), without it.
inline std::vector<std::string> DumpLines(const std::string& dump, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(dump);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0)
            lines.push_back(line.substr(start + prefix.size()));
    }
    return lines;
}

// The list's rows as the dump prints them: `"1" "" "10.00" "0.00" "1.5"` for row 0, ...
inline std::vector<std::string> Rows(const std::string& dump)
{
    std::vector<std::string> rows;
    for (const std::string& line : DumpLines(dump, "row ")) {
        const std::size_t space = line.find(' ');
        rows.push_back(space == std::string::npos ? std::string() : line.substr(space + 1));
    }
    return rows;
}

// The header item of a column: `format=0x5800 image=2`.
inline std::string Heading(const std::string& dump, int column)
{
    for (const std::string& line : DumpLines(dump, "column " + std::to_string(column) + " ")) {
        const std::size_t format = line.find("format=");
        return format == std::string::npos ? line : line.substr(format);
    }
    return "(no column " + std::to_string(column) + ")";
}

// The dump line of a control, from its kind on: `button "In Datei exportieren" enabled`.
inline std::string Control(const std::string& dump, int id)
{
    for (const std::string& line : DumpLines(dump, "control " + std::to_string(id) + " "))
        return line;
    return "(no control " + std::to_string(id) + ")";
}

} // namespace ostreltest
