// The sliding input window over memory or a chunked byte source.
#include "dxf/Input.h"

#include "dxf/Error.h"

#include <algorithm>
#include <cstring>

namespace dxf {

InputBuffer::InputBuffer(std::string_view bytes, Progress progress)
    : m_memory(bytes), m_begin(bytes.data()), m_end(bytes.data()), m_total(bytes.size()),
      m_progress(std::move(progress))
{
}

InputBuffer::InputBuffer(ByteSource& source, Progress progress)
    : m_source(&source), m_storage(kChunk + kMaxLineLength + 16), m_total(source.size()),
      m_progress(std::move(progress))
{
    m_begin = m_end = m_storage.data();
}

void InputBuffer::report()
{
    if (m_progress && !m_progress(offsetOf(m_end), m_total))
        throw ReadFailure(PositionKind::None, 0, "reading cancelled");
}

bool InputBuffer::fill(const char*& keep)
{
    if (m_exhausted)
        return false;
    if (!m_source) {
        // Memory: widen the window chunk by chunk, so that progress is reported as for files.
        const char* limit = m_memory.data() + m_memory.size();
        if (m_end == limit) {
            m_exhausted = true;
            return false;
        }
        m_end = std::min(limit, m_end + kChunk);
        report();
        return true;
    }
    const std::size_t kept = static_cast<std::size_t>(m_end - keep);
    m_base += static_cast<std::uint64_t>(keep - m_begin);
    std::memmove(m_storage.data(), keep, kept);
    m_begin = m_storage.data();
    keep = m_begin;
    m_end = m_begin + kept;
    const std::size_t room = std::min(kChunk, m_storage.size() - kept);
    const std::size_t got = m_source->read(m_storage.data() + kept, room);
    if (got == 0) {
        m_exhausted = true;
        return false;
    }
    m_end += got;
    report();
    return true;
}

} // namespace dxf
