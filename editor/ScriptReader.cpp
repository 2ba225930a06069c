// Line-by-line reading of batch scripts with line numbers: LF, CR LF and CR alike, as the
// drawing reader takes them. Reads go straight to the file, so that a failed read is told
// from the end of the script.
#include "ScriptReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cadhost {

ScriptReader::ScriptReader(int fd, std::string name) : m_fd(fd), m_name(std::move(name)) {}

ScriptReader::~ScriptReader()
{
    if (m_ownsFd)
        ::close(m_fd);
}

Result<std::unique_ptr<ScriptReader>> ScriptReader::open(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(path + ": " + std::strerror(errno));
    struct stat info
    {
    };
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return failure(path + ": " + std::strerror(EISDIR));
    }
    auto reader = std::make_unique<ScriptReader>(fd, path);
    reader->m_ownsFd = true;
    return reader;
}

// More bytes into the buffer; false at the end of the input or when the read failed.
bool ScriptReader::fill()
{
    char chunk[4096];
    ssize_t n = 0;
    do {
        n = ::read(m_fd, chunk, sizeof chunk);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        m_readError = m_name + ": " + std::strerror(errno);
    if (n <= 0)
        return false;
    m_buffer.assign(chunk, static_cast<std::size_t>(n));
    m_position = 0;
    return true;
}

std::optional<ScriptLine> ScriptReader::next()
{
    if (m_atEnd)
        return std::nullopt;
    std::string text;
    for (;;) {
        if (m_position == m_buffer.size() && !fill()) {
            // A last line without a line end still counts; a line cut by a failed read does not.
            m_atEnd = true;
            if (text.empty() || !m_readError.empty())
                return std::nullopt;
            break;
        }
        const char c = m_buffer[m_position++];
        const bool lfAfterCr = m_afterCr && c == '\n';
        m_afterCr = c == '\r';
        if (lfAfterCr)
            continue;
        if (c == '\n' || c == '\r')
            break;
        text += c;
    }
    return ScriptLine{std::move(text), ++m_lineNumber};
}

} // namespace cadhost
