// The table of open selection sets and the calls that read and free them.
#include "SelectionSets.h"

#include "aced.h"

#include <array>
#include <cassert>

namespace cad::detail {
namespace {

struct Slot
{
    bool used = false;
    Adesk::Int32 generation = 0;
    std::vector<AcDbObjectId> ids;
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

bool openSelectionSet(std::vector<AcDbObjectId> ids, ads_name name)
{
    Table& t = table();
    for (std::size_t i = 0; i < t.slots.size(); ++i) {
        Slot& slot = t.slots[i];
        if (slot.used)
            continue;
        slot.used = true;
        slot.generation = t.nextGeneration++;
        if (t.nextGeneration <= 0)
            t.nextGeneration = 1;
        slot.ids = std::move(ids);
        name[0] = Adesk::Int32(i + 1);
        name[1] = slot.generation;
        return true;
    }
    return false;
}

const std::vector<AcDbObjectId>* selectionSet(const ads_name name)
{
    const Slot* slot = slotOf(name);
    return slot ? &slot->ids : nullptr;
}

void IdRuns::assign(const std::vector<AcDbObjectId>& ids)
{
    m_runs.clear();
    m_count = ids.size();
    m_databaseSerial = ids.empty() ? 0 : ids.front().databaseSerial();
    for (const AcDbObjectId& id : ids) {
        assert(id.databaseSerial() == m_databaseSerial && "ids of one database");
        if (!m_runs.empty() && m_runs.back().firstIndex + m_runs.back().count == id.index())
            ++m_runs.back().count;
        else
            m_runs.push_back(Run{id.index(), 1});
    }
    m_runs.shrink_to_fit();
}

std::vector<AcDbObjectId> IdRuns::ids(Adesk::UInt32 databaseSerial) const
{
    std::vector<AcDbObjectId> ids;
    if (databaseSerial != m_databaseSerial)
        return ids;
    ids.reserve(m_count);
    for (const Run& run : m_runs) {
        for (Adesk::UInt32 i = 0; i < run.count; ++i)
            ids.push_back(AcDbObjectId::fromParts(databaseSerial, run.firstIndex + i));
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
    slot->ids.clear();
    slot->ids.shrink_to_fit();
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
    entity[0] = entity[1] = 0;
    if (!ids || index < 0 || std::size_t(index) >= ids->size())
        return RTERROR;
    const AcDbObjectId id = (*ids)[std::size_t(index)];
    entity[0] = Adesk::Int32(id.index() + 1);
    entity[1] = Adesk::Int32(id.databaseSerial());
    return RTNORM;
}

int acedSSFree(const ads_name ss)
{
    return cad::detail::freeSelectionSet(ss);
}
