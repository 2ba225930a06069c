// A bound for tests of a hang: the work runs on a thread of its own, and a test that does not
// finish within the bound ends the process with a message instead of waiting forever.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace testsupport {

// A hang cannot be undone (the thread may still hold what the test set up), so the process
// ends then.
inline void finishesWithin(std::chrono::seconds bound, const std::function<void()>& work)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([work, done] {
        work();
        done->set_value();
    }).detach();
    if (finished.wait_for(bound) == std::future_status::ready)
        return;
    std::fprintf(stderr, "the work did not finish within %lld s\n",
                 static_cast<long long>(bound.count()));
    std::_Exit(1);
}

// The same bound for work that must run on the calling thread (widgets on the GUI thread): the
// process ends when the scope is not left within the bound.
class Watchdog
{
public:
    explicit Watchdog(std::chrono::seconds bound)
        : m_thread([this, bound] {
              std::unique_lock lock(m_mutex);
              if (m_left.wait_for(lock, bound, [this] { return m_done; }))
                  return;
              std::fprintf(stderr, "the work did not finish within %lld s\n",
                           static_cast<long long>(bound.count()));
              std::_Exit(1);
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_left.notify_one();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_left;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace testsupport
