// The lock that makes a change of the dialog data file one transaction between processes: an
// flock on a lock file beside it, taken with a short bounded wait. The system drops the lock of
// a process that is gone, so a lock file that a crashed run left behind never stalls anyone.
#pragma once

#include <chrono>
#include <string>

namespace acui::detail {

class StoreLock
{
public:
    // Waits at most `wait` for another process's transaction to end.
    StoreLock(std::string path, std::chrono::milliseconds wait);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool held() const { return m_fd >= 0; }
    // "PATH: why" when the lock was not taken.
    const std::string& error() const { return m_error; }

private:
    bool tryOnce();

    std::string m_path;
    int m_fd = -1;
    std::string m_error;
};

} // namespace acui::detail
