// The dialog data file's lock: flock on <file>.lock, removed again by its holder.
#include "StoreLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace acui::detail {

StoreLock::StoreLock(std::string path, std::chrono::milliseconds wait) : m_path(std::move(path))
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + wait;
    auto pause = std::chrono::milliseconds(1);
    while (!tryOnce() && m_error.empty()) {
        if (Clock::now() >= deadline) {
            m_error = m_path + ": another process holds the lock for longer than " +
                      std::to_string(wait.count()) + " ms";
            return;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

StoreLock::~StoreLock()
{
    if (m_fd < 0)
        return;
    // Removed while still held: a process that opened the file meanwhile sees it gone and
    // opens the new one (tryOnce).
    ::unlink(m_path.c_str());
    ::close(m_fd);
}

// True when the lock is held; false with m_error empty when another process holds it; false
// with m_error when it cannot be had at all (a folder or a pipe in its place, no rights).
bool StoreLock::tryOnce()
{
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        m_error = m_path + ": " + std::strerror(errno);
        return false;
    }
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        m_error = m_path + ": not a regular file";
        ::close(fd);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            m_error = m_path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // The holder before may have removed the file between our open and our lock.
    struct stat current
    {
    };
    if (::stat(m_path.c_str(), &current) != 0 || current.st_ino != opened.st_ino ||
        current.st_dev != opened.st_dev) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

} // namespace acui::detail
