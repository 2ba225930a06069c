// Mapping a drawing file, with the guard against its pages vanishing while they are read.
#include "MappedFile.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dxf::detail {
namespace {

// What the fault handler needs: lock-free atomics, which a signal handler may touch.
struct Guard
{
    std::atomic<bool> busy{false};
    std::atomic<const char*> begin{nullptr};
    std::atomic<const char*> end{nullptr};
    std::atomic<bool> faulted{false};
    std::uintptr_t pageSize = 4096;
    struct sigaction previous
    {
    };
};

Guard& guard()
{
    static Guard instance;
    return instance;
}

void onBusError(int, siginfo_t* info, void*)
{
    Guard& g = guard();
    const char* at = static_cast<const char*>(info->si_addr);
    const char* begin = g.begin.load();
    if (begin && at >= begin && at < g.end.load()) {
        // Zeros where the file's bytes are gone; the reader fails on them or at its end.
        void* page =
            reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(at) & ~(g.pageSize - 1));
        if (::mmap(page, g.pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            g.faulted.store(true);
            return;
        }
    }
    // Not a page of the mapping: the fault happens again under the action before ours.
    ::sigaction(SIGBUS, &g.previous, nullptr);
}

} // namespace

std::unique_ptr<MappedFile> MappedFile::map(int fd, std::uint64_t size)
{
    if (size == 0 || size > SIZE_MAX)
        return nullptr;
    Guard& g = guard();
    if (g.busy.exchange(true))
        return nullptr;
    void* mapped = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
        g.busy.store(false);
        return nullptr;
    }
    ::madvise(mapped, static_cast<std::size_t>(size), MADV_SEQUENTIAL);
    const char* begin = static_cast<const char*>(mapped);
    g.pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    g.faulted.store(false);
    g.begin.store(begin);
    g.end.store(begin + size);
    struct sigaction action
    {
    };
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g.previous);
    return std::unique_ptr<MappedFile>(new MappedFile(fd, begin, static_cast<std::size_t>(size)));
}

MappedFile::~MappedFile()
{
    Guard& g = guard();
    ::sigaction(SIGBUS, &g.previous, nullptr);
    g.begin.store(nullptr);
    g.end.store(nullptr);
    ::munmap(const_cast<char*>(m_begin), m_size);
    g.busy.store(false);
}

std::optional<std::uint64_t> MappedFile::shortenedTo() const
{
    if (!guard().faulted.load())
        return std::nullopt;
    struct stat info
    {
    };
    return ::fstat(m_fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

} // namespace dxf::detail
