// The table of open selection sets (at most 128, as in the host), named by ads_name.
#pragma once

#include "adscodes.h"
#include "dbid.h"

#include <cassert>
#include <limits>
#include <vector>

namespace cad::detail {

constexpr int kMaxSelectionSets = 128;

// A list of ids of one database kept as runs of consecutive ids. A pick of ALL or of a window
// names long stretches of the object table, so a set or the previous selection costs a few
// bytes where a list of its ids (which a module copies again) took as much as the set itself.
class IdRuns
{
public:
    // ids must all belong to one database.
    void assign(const std::vector<AcDbObjectId>& ids);
    // Adds an id of the list's database (any database while the list is empty) behind the others.
    // Inline: a pick of ALL appends every id of the drawing.
    void append(AcDbObjectId id)
    {
        assert(m_count < std::numeric_limits<Adesk::UInt32>::max() && "too many ids for a list");
        if (m_count == 0)
            m_databaseSerial = id.databaseSerial();
        assert(id.databaseSerial() == m_databaseSerial && "ids of one database");
        // The run kept for the position asked last stays right: runs only grow or come at the end.
        if (m_count == 0 || id.index() != m_nextIndex)
            m_runs.push_back(Run{id.index(), Adesk::UInt32(m_count)});
        m_nextIndex = id.index() + 1;
        ++m_count;
    }
    void clear();
    std::size_t size() const { return m_count; }
    // The id at a position of the list, which must be below size(). Inline: a module asks for
    // each position of a set of millions in turn, and nearly each lies in the run kept.
    AcDbObjectId at(std::size_t position) const
    {
        assert(position < m_count && "position past the list");
        if (position < m_lastBegin || position >= m_lastEnd)
            keepRunOf(position);
        return AcDbObjectId::fromParts(m_databaseSerial,
                                       m_lastFirstIndex + Adesk::UInt32(position - m_lastBegin));
    }
    // The ids in their order; none when they belong to another database.
    std::vector<AcDbObjectId> ids(Adesk::UInt32 databaseSerial) const;

private:
    // Positions from firstPosition up to the next run's hold the ids from firstIndex on.
    struct Run
    {
        Adesk::UInt32 firstIndex;
        Adesk::UInt32 firstPosition;
    };
    std::size_t runLength(std::size_t run) const;
    bool runHolds(std::size_t run, std::size_t position) const;
    std::size_t runOf(std::size_t position) const; // by a search

    Adesk::UInt32 m_databaseSerial = 0;
    std::size_t m_count = 0;
    Adesk::UInt32 m_nextIndex = 0; // the slot that extends the last run, once there is one
    std::vector<Run> m_runs;
    // The run of the position asked last, with the positions it spans and its first id's slot:
    // positions are mostly asked in order, so the next one lies in it (one comparison) or in the
    // run after it, and needs no search.
    void keepRun(std::size_t run) const;
    void keepRunOf(std::size_t position) const;
    mutable std::size_t m_lastRun = 0;
    mutable std::size_t m_lastBegin = 0;
    mutable std::size_t m_lastEnd = 0;
    mutable Adesk::UInt32 m_lastFirstIndex = 0;
};

bool hasFreeSelectionSet();
// Stores ids as a new set and names it; false when all sets are in use.
bool openSelectionSet(const IdRuns& ids, ads_name name);
// The ids of an open set, or null.
const IdRuns* selectionSet(const ads_name name);

// The set of the last successful selection, for "P".
IdRuns& previousSelection();

} // namespace cad::detail
