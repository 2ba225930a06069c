// The thread that makes large blocks of framework memory resident ahead of their use.
#include "Prefault.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace mfc::detail {
namespace {

// Started on the first request and never ended: it waits for requests while the program runs.
class Prefaulter
{
public:
    Prefaulter()
        : m_pageSize(static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE))),
          m_thread([this] { run(); })
    {
    }

    void request(void* block, std::size_t size)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_blocks.emplace_back(block, size);
        }
        m_requested.notify_one();
    }

private:
    void run()
    {
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_requested.wait(lock, [this] { return !m_blocks.empty(); });
            const auto [block, size] = m_blocks.front();
            m_blocks.pop_front();
            lock.unlock();
            populate(block, size);
        }
    }

    // Whole pages from the one that holds the block's first byte; the system maps those that
    // are missing as if they were written, without writing them.
    void populate(void* block, std::size_t size) const
    {
#if defined(MADV_POPULATE_WRITE)
        const auto begin = reinterpret_cast<std::uintptr_t>(block) & ~(m_pageSize - 1);
        const auto end = reinterpret_cast<std::uintptr_t>(block) + size;
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
        (void)block;
        (void)size;
#endif
    }

    const std::uintptr_t m_pageSize;
    std::mutex m_mutex;
    std::condition_variable m_requested;
    std::deque<std::pair<void*, std::size_t>> m_blocks;
    std::thread m_thread;
};

} // namespace

void prefault(void* block, std::size_t size)
{
    // Made on first use and never destroyed: its thread waits for requests until the end.
    static Prefaulter* s_prefaulter = new Prefaulter;
    s_prefaulter->request(block, size);
}

} // namespace mfc::detail
