// The handles of a database's objects, as runs or one a slot.
#include "HandleTable.h"

#include <algorithm>
#include <cassert>

namespace cad::detail {

void HandleTable::append(Adesk::UInt64 handle)
{
    assert(m_size < 0xffffffffu && "handle table full");
    if (!m_spelled.empty()) {
        m_spelled.push_back(handle);
        ++m_size;
        return;
    }
    if (m_runs.empty() || !extendsLastRun(handle))
        m_runs.push_back(Run{handle, m_size, 1});
    ++m_size;
    spellOutIfDenser();
}

Adesk::UInt64 HandleTable::at(Adesk::UInt32 slot) const
{
    assert(slot < m_size && "no such slot");
    if (!m_spelled.empty())
        return m_spelled[slot];
    const auto after =
        std::upper_bound(m_runs.begin(), m_runs.end(), slot,
                         [](Adesk::UInt32 s, const Run& run) { return s < run.firstSlot; });
    const Run& run = *std::prev(after);
    return run.firstHandle + Adesk::UInt64(slot - run.firstSlot) * run.step;
}

// A run of one takes either step; a longer one keeps its own.
bool HandleTable::extendsLastRun(Adesk::UInt64 handle)
{
    Run& last = m_runs.back();
    const Adesk::UInt32 length = m_size - last.firstSlot;
    const Adesk::UInt64 lastHandle = last.firstHandle + Adesk::UInt64(length - 1) * last.step;
    if (length == 1 && (handle == lastHandle || handle == lastHandle + 1)) {
        last.step = Adesk::UInt32(handle - lastHandle);
        return true;
    }
    return length > 1 && handle == lastHandle + last.step;
}

// Looked at only as the table doubles from a few thousand slots on, so that the handful of
// scattered handles of a drawing's tables does not decide for the millions of entities after.
void HandleTable::spellOutIfDenser()
{
    constexpr Adesk::UInt32 kFirstLook = 4096;
    const bool looking = m_size >= kFirstLook && (m_size & (m_size - 1)) == 0;
    if (!looking || m_runs.size() * sizeof(Run) <= m_size * sizeof(Adesk::UInt64))
        return;
    std::vector<Adesk::UInt64> spelled;
    spelled.reserve(m_size);
    for (Adesk::UInt32 slot = 0; slot < m_size; ++slot)
        spelled.push_back(at(slot));
    m_spelled = std::move(spelled);
    m_runs.clear();
    m_runs.shrink_to_fit();
}

} // namespace cad::detail
