// The sliding input window over memory or a chunked byte source.
#include "dxf/Input.h"

#include "dxf/Error.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace dxf {

namespace detail {

// Hands back passed pages of a mapped file on a thread of its own: taking a page out of the
// mapping costs about what reading it did, and the reader's thread has better to do. The pages
// asked for lie behind everything that is still read.
class PageReleaser
{
public:
    PageReleaser() : m_thread([this] { run(); }) {}
    // Returns once every release asked for is done.
    ~PageReleaser()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_asked.notify_one();
        m_thread.join();
    }
    PageReleaser(const PageReleaser&) = delete;
    PageReleaser& operator=(const PageReleaser&) = delete;

    void release(const char* begin, std::size_t size)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_pages.emplace_back(begin, size);
        }
        m_asked.notify_one();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_asked.wait(lock, [this] { return m_ending || !m_pages.empty(); });
            if (m_pages.empty())
                return;
            const auto [begin, size] = m_pages.front();
            m_pages.pop_front();
            lock.unlock();
            ::madvise(const_cast<char*>(begin), size, MADV_DONTNEED);
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_asked;
    std::deque<std::pair<const char*, std::size_t>> m_pages;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace detail

InputBuffer::InputBuffer(std::string_view bytes, Progress progress, Passed passed)
    : m_memory(bytes), m_begin(bytes.data()), m_end(bytes.data()), m_total(bytes.size()),
      m_progress(std::move(progress)), m_passed(passed), m_released(bytes.data())
{
    if (passed != Passed::Released)
        return;
    // Each release stops every thread of the process for a flush of its address translations
    // (the reader's threads are busy then): a few dozen large releases a file, not one per
    // chunk, which keep at most a thirty-second of the file mapped behind the reader.
    m_pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t step = std::clamp(bytes.size() / kReleases, kChunk, kLargestRelease);
    m_releaseStep = step / m_pageSize * m_pageSize;
}

InputBuffer::InputBuffer(ByteSource& source, Progress progress)
    : m_source(&source), m_storage(kChunk + kMaxLineLength + 16), m_total(source.size()),
      m_progress(std::move(progress))
{
    m_begin = m_end = m_storage.data();
}

InputBuffer::~InputBuffer() = default;

void InputBuffer::release(const char* p)
{
    if (m_passed == Passed::Kept)
        return;
    // A chunk behind p: the record being read refers to its values where they are, and a page
    // handed back under it would be read again and then kept. Whole pages only, counted from
    // the start of the memory, which a mapping starts a page at.
    const auto read = static_cast<std::size_t>(p - m_memory.data());
    if (read < kChunk)
        return;
    const auto passed = (read - kChunk) / m_pageSize * m_pageSize;
    const char* until = m_memory.data() + passed;
    if (until < m_released + m_releaseStep)
        return;
    if (!m_releaser)
        m_releaser = std::make_unique<detail::PageReleaser>();
    m_releaser->release(m_released, static_cast<std::size_t>(until - m_released));
    m_released = until;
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
        release(keep);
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

std::size_t InputBuffer::take(const char*& pos, char* out, std::size_t size)
{
    std::size_t done = std::min(size, static_cast<std::size_t>(m_end - pos));
    std::memcpy(out, pos, done);
    pos += done;
    if (!m_source) {
        release(pos);
        const char* limit = m_memory.data() + m_memory.size();
        const std::size_t more = std::min(size - done, static_cast<std::size_t>(limit - pos));
        std::memcpy(out + done, pos, more);
        pos += more;
        m_end = std::max(m_end, pos);
        report();
        return done + more;
    }
    if (done == size)
        return done;
    // The window is used up: the rest goes from the source into out without a detour.
    m_base += static_cast<std::uint64_t>(m_end - m_begin);
    m_begin = m_end = pos = m_storage.data();
    while (done < size && !m_exhausted) {
        const std::size_t got = m_source->read(out + done, size - done);
        m_exhausted = got == 0;
        done += got;
        m_base += got;
        report();
    }
    return done;
}

std::string_view InputBuffer::inPlace(const char* pos) const
{
    return std::string_view(pos, static_cast<std::size_t>(m_memory.data() + m_memory.size() - pos));
}

void InputBuffer::takeInPlace(const char*& pos, std::size_t size)
{
    pos += size;
    m_end = std::max(m_end, pos);
    report();
}

void InputBuffer::giveBack(const char*& pos, std::string_view bytes)
{
    if (!m_source) {
        pos -= bytes.size();
        return;
    }
    const auto rest = static_cast<std::size_t>(m_end - pos);
    std::vector<char> storage(bytes.size() + rest + kChunk + kMaxLineLength + 16);
    std::memcpy(storage.data(), bytes.data(), bytes.size());
    std::memcpy(storage.data() + bytes.size(), pos, rest);
    m_base = offsetOf(pos) - bytes.size();
    m_storage.swap(storage);
    m_begin = pos = m_storage.data();
    m_end = m_begin + bytes.size() + rest;
}

} // namespace dxf
