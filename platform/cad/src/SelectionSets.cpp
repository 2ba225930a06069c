// The table of open selection sets and the calls that read and free them.
#include "SelectionSets.h"

#include "aced.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>

namespace cad::detail {
namespace {

// Keeps the open selection sets in a fixed array of slots and names each by its slot number and a
// generation. Opening a set copies its id runs into the first unused slot, and reading or freeing
// one goes through slotOf, which accepts a name only while the slot is used and the generations
// agree. The ids are held as runs of consecutive ids, and the run that answered the last position
// is remembered so that reading in order rarely searches.
struct Slot
{
    bool used = false;
    Adesk::Int32 generation = 0;
    IdRuns ids;
};

struct Table
{
    std::array<Slot, kMaxSelectionSets> slots;
    Adesk::Int32 nextGeneration = 1;
};

Table& table()
{
    static Table s_table;
    return s_table;
}

Slot* slotOf(const ads_name name)
{
    // The first half is the slot number plus one, so 0 names no set and 128 names slots[127].
    if (!name || name[0] < 1 || name[0] > kMaxSelectionSets)
        return nullptr;
    Slot& slot = table().slots[std::size_t(name[0] - 1)];
    return slot.used && slot.generation == name[1] ? &slot : nullptr;
}

} // namespace

bool hasFreeSelectionSet()
{
    for (const Slot& slot : table().slots) {
        if (!slot.used)
            return true;
    }
    return false;
}

bool openSelectionSet(const IdRuns& ids, ads_name name)
{
    Table& t = table();
    for (std::size_t i = 0; i < t.slots.size(); ++i) {
        Slot& slot = t.slots[i];
        if (slot.used)
            continue;
        slot.used = true;
        // A reused slot gets a new generation: after the set named (1, 1) is freed, the next one
        // there may be (1, 2), and the old name no longer resolves.
        slot.generation = t.nextGeneration++;
        if (t.nextGeneration <= 0)
            t.nextGeneration = 1;
        slot.ids = ids;
        name[0] = Adesk::Int32(i + 1);
        name[1] = slot.generation;
        return true;
    }
    return false;
}

const IdRuns* selectionSet(const ads_name name)
{
    const Slot* slot = slotOf(name);
    return slot ? &slot->ids : nullptr;
}

void IdRuns::assign(const std::vector<AcDbObjectId>& ids)
{
    clear();
    for (const AcDbObjectId& id : ids)
        append(id);
    m_runs.shrink_to_fit();
}

void IdRuns::clear()
{
    m_runs.clear();
    // An empty span forces the next at() to look its run up again instead of answering from a run
    // that is gone.
    m_lastBegin = m_lastEnd = 0;
    m_runs.shrink_to_fit();
    m_count = 0;
    m_databaseSerial = 0;
}

void IdRuns::keepRunOf(std::size_t position) const
{
    // Reading in order moves to the next run, so that one is tried before the binary search.
    keepRun(runHolds(m_lastRun + 1, position) ? m_lastRun + 1 : runOf(position));
}

void IdRuns::keepRun(std::size_t run) const
{
    m_lastRun = run;
    m_lastBegin = m_runs[run].firstPosition;
    m_lastEnd = m_lastBegin + runLength(run);
    m_lastFirstIndex = m_runs[run].firstIndex;
}

std::size_t IdRuns::runOf(std::size_t position) const
{
    // Finds the first run that starts after the position; the one before it holds it. With runs
    // starting at 0, 5 and 9, position 6 finds run 2 and gives run 1. The list must not be empty.
    const auto after =
        std::upper_bound(m_runs.begin(), m_runs.end(), position,
                         [](std::size_t p, const Run& run) { return p < run.firstPosition; });
    return std::size_t(after - m_runs.begin()) - 1;
}

bool IdRuns::runHolds(std::size_t run, std::size_t position) const
{
    return run < m_runs.size() && m_runs[run].firstPosition <= position &&
           position < m_runs[run].firstPosition + runLength(run);
}

std::size_t IdRuns::runLength(std::size_t run) const
{
    // The last run has no successor and ends at the count: starts 0 and 5 with 8 ids give lengths
    // 5 and 3.
    const std::size_t end = run + 1 < m_runs.size() ? m_runs[run + 1].firstPosition : m_count;
    return end - m_runs[run].firstPosition;
}

std::vector<AcDbObjectId> IdRuns::ids(Adesk::UInt32 databaseSerial) const
{
    std::vector<AcDbObjectId> ids;
    if (databaseSerial != m_databaseSerial)
        return ids;
    ids.reserve(m_count);
    for (std::size_t run = 0; run < m_runs.size(); ++run) {
        for (std::size_t i = 0; i < runLength(run); ++i) {
            ids.push_back(
                AcDbObjectId::fromParts(databaseSerial, m_runs[run].firstIndex + Adesk::UInt32(i)));
        }
    }
    return ids;
}

IdRuns& previousSelection()
{
    static IdRuns s_previous;
    return s_previous;
}

int freeSelectionSet(const ads_name name)
{
    Slot* slot = slotOf(name);
    if (!slot)
        return RTERROR;
    slot->used = false;
    // The slot lives as long as the program, so its runs must be released here.
    slot->ids.clear();
    return RTNORM;
}

} // namespace cad::detail

int acedSSLength(const ads_name ss, Adesk::Int32* length)
{
    const auto* ids = cad::detail::selectionSet(ss);
    if (!ids || !length)
        return RTERROR;
    *length = Adesk::Int32(ids->size());
    return RTNORM;
}

int acedSSName(const ads_name ss, Adesk::Int32 index, ads_name entity)
{
    const auto* ids = cad::detail::selectionSet(ss);
    if (!entity)
        return RTERROR;
    // Cleared before the other checks, so a failed call leaves a null name.
    entity[0] = entity[1] = 0;
    if (!ids || index < 0 || std::size_t(index) >= ids->size())
        return RTERROR;
    const AcDbObjectId id = ids->at(std::size_t(index));
    // One is added so that the object at index 0 does not get 0 in the first half of its name.
    entity[0] = Adesk::Int32(id.index() + 1);
    entity[1] = Adesk::Int32(id.databaseSerial());
    return RTNORM;
}

int acedSSFree(const ads_name ss)
{
    return cad::detail::freeSelectionSet(ss);
}
