// Reads a batch script (or standard input) line by line and remembers where each line stood.
#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace cadhost {

struct ScriptLine
{
    std::string text; // without the line end (LF or CR LF)
    int number = 0;   // 1-based line number in the script
};

class ScriptReader
{
public:
    // Reads from a stream the caller keeps alive; `name` is what messages call it.
    ScriptReader(std::istream& in, std::string name);
    // Opens a script file; `error` holds "path: cause" when it cannot be opened.
    static std::unique_ptr<ScriptReader> open(const std::string& path, std::string& error);

    std::optional<ScriptLine> next();
    const std::string& name() const { return m_name; }
    int lastLineNumber() const { return m_lineNumber; }
    bool atEnd() const { return m_atEnd; }

private:
    std::unique_ptr<std::istream> m_owned;
    std::istream* m_in;
    std::string m_name;
    int m_lineNumber = 0;
    bool m_atEnd = false;
};

} // namespace cadhost
