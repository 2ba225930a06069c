// Reads a batch script (or standard input) line by line and remembers where each line stood.
#pragma once

#include "Result.h"

#include <memory>
#include <optional>
#include <string>

namespace cadhost {

struct ScriptLine
{
    std::string text; // without the line end (LF, CR LF or CR), NUL bytes included
    int number = 0;   // 1-based line number in the script
};

class ScriptReader
{
public:
    // Reads from a file descriptor the caller keeps open (standard input); `name` is what
    // messages call it.
    ScriptReader(int fd, std::string name);
    ~ScriptReader();
    ScriptReader(const ScriptReader&) = delete;
    ScriptReader& operator=(const ScriptReader&) = delete;

    // Opens a script file; fails with "path: cause" when it cannot be opened or is a folder.
    static Result<std::unique_ptr<ScriptReader>> open(const std::string& path);

    // The next line; nothing at the end of the input or once a read failed.
    std::optional<ScriptLine> next();
    const std::string& name() const { return m_name; }
    // "path: cause" once a read failed; empty otherwise.
    const std::string& readError() const { return m_readError; }

private:
    bool fill();

    int m_fd;
    bool m_ownsFd = false;
    std::string m_name;
    std::string m_buffer;
    std::size_t m_position = 0;
    bool m_afterCr = false; // an LF that comes next ends no line of its own
    int m_lineNumber = 0;
    bool m_atEnd = false;
    std::string m_readError;
};

} // namespace cadhost
