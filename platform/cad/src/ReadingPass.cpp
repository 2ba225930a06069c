// A read-only pass on a thread of its own, ended before the first change to a database.
#include "cad/ReadingPass.h"

#include "ChangeGate.h"

#include <cassert>
#include <utility>

namespace cad {

ReadingPass::ReadingPass(std::function<void()> pass)
{
    detail::beforeChange();
    m_thread = std::thread(std::move(pass));
    detail::runningPass().store(this, std::memory_order_release);
}

ReadingPass::~ReadingPass()
{
    wait();
}

void ReadingPass::wait()
{
    const std::lock_guard lock(m_joining);
    assert(m_thread.get_id() != std::this_thread::get_id() && "a reading pass changed a database");
    if (m_thread.joinable())
        m_thread.join();
    ReadingPass* self = this;
    detail::runningPass().compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

} // namespace cad
