// The handles of a database's objects, by slot.
#pragma once

#include "adesk.h"

#include <cstddef>
#include <vector>

namespace cad::detail {

// Drawings number their objects in the order they hold them, so the handles of the object table
// come in long runs that count up by one (or stay 0 where a file gives none): kept as runs, a
// table of millions costs a few bytes where a handle in each object took 8 bytes apiece. Handles
// that make no runs are kept one a slot, as dense as that.
class HandleTable
{
public:
    // The handle of the next slot; slots are numbered in the order of appending.
    void append(Adesk::UInt64 handle);
    // The handle of an appended slot.
    Adesk::UInt64 at(Adesk::UInt32 slot) const;
    std::size_t size() const { return m_size; }

private:
    // Slots from firstSlot up to the next run's: firstHandle, then each step more (0 or 1).
    struct Run
    {
        Adesk::UInt64 firstHandle;
        Adesk::UInt32 firstSlot;
        Adesk::UInt32 step;
    };

    bool extendsLastRun(Adesk::UInt64 handle);
    // Keeps the handles one a slot once runs would take more room than that.
    void spellOutIfDenser();

    std::vector<Run> m_runs;
    std::vector<Adesk::UInt64> m_spelled;
    Adesk::UInt32 m_size = 0;
};

} // namespace cad::detail
