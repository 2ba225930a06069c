// A read-only pass over a drawing on a thread of its own, so that the host's thread goes on
// meanwhile: the first change to any database waits for the pass to end, and so the pass never
// sees a drawing that changes under it.
#pragma once

#include "../adesk.h"

#include <functional>
#include <mutex>
#include <thread>

namespace cad {

// Made, waited for and destroyed on the thread that changes the databases. A change is an
// object appended to a database or opened for write, and a database made, built or destroyed;
// the pass must make none, and must not open objects (their count of readers is the host
// thread's). One pass runs at a time: a new one first waits for the one before.
class CAD_API ReadingPass
{
public:
    explicit ReadingPass(std::function<void()> pass);
    // Waits for the pass.
    ~ReadingPass();
    ReadingPass(const ReadingPass&) = delete;
    ReadingPass& operator=(const ReadingPass&) = delete;

    // Returns once the pass has ended.
    void wait();

private:
    std::mutex m_joining;
    std::thread m_thread;
};

} // namespace cad
