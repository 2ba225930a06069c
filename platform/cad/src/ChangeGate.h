// Where the library changes a database: the wait for a reading pass that runs (ReadingPass).
#pragma once

#include "cad/ReadingPass.h"

#include <atomic>

namespace cad::detail {

// The pass that runs now, or null.
inline std::atomic<ReadingPass*>& runningPass()
{
    static std::atomic<ReadingPass*> s_running{nullptr};
    return s_running;
}

// Called before each change to a database; a load and a test while no pass runs, as it is on
// every object a reader appends.
inline void beforeChange()
{
    if (ReadingPass* pass = runningPass().load(std::memory_order_acquire))
        pass->wait();
}

} // namespace cad::detail
