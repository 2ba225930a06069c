// A bound for tests of a hang: the work runs on a thread of its own, and a test that does not
// finish within the bound ends the process with a message instead of waiting forever.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

namespace dxftest {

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

} // namespace dxftest
