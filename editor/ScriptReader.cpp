// Line-by-line reading of batch scripts with line numbers, LF and CR LF alike.
#include "ScriptReader.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace cadhost {

ScriptReader::ScriptReader(std::istream& in, std::string name) : m_in(&in), m_name(std::move(name))
{
}

std::unique_ptr<ScriptReader> ScriptReader::open(const std::string& path, std::string& error)
{
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*file) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    auto reader = std::make_unique<ScriptReader>(*file, path);
    reader->m_owned = std::move(file);
    return reader;
}

std::optional<ScriptLine> ScriptReader::next()
{
    if (m_atEnd)
        return std::nullopt;
    std::string text;
    if (!std::getline(*m_in, text)) {
        m_atEnd = true;
        return std::nullopt;
    }
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return ScriptLine{std::move(text), ++m_lineNumber};
}

} // namespace cadhost
