// The table of open selection sets (at most 128, as in the host), named by ads_name.
#pragma once

#include "adscodes.h"
#include "dbid.h"

#include <vector>

namespace cad::detail {

constexpr int kMaxSelectionSets = 128;

bool hasFreeSelectionSet();
// Stores ids as a new set and names it; false when all sets are in use.
bool openSelectionSet(std::vector<AcDbObjectId> ids, ads_name name);
// The ids of an open set, or null.
const std::vector<AcDbObjectId>* selectionSet(const ads_name name);

// A list of ids of one database kept as runs of consecutive ids. A pick of ALL or of a window
// names long stretches of the object table, so the previous selection costs a few bytes where a
// copy of the set (which a module copies again) took as much as the set itself.
class IdRuns
{
public:
    // ids must all belong to one database.
    void assign(const std::vector<AcDbObjectId>& ids);
    // The ids in their order; none when they belong to another database.
    std::vector<AcDbObjectId> ids(Adesk::UInt32 databaseSerial) const;

private:
    struct Run
    {
        Adesk::UInt32 firstIndex;
        Adesk::UInt32 count;
    };
    Adesk::UInt32 m_databaseSerial = 0;
    std::size_t m_count = 0;
    std::vector<Run> m_runs;
};

// The set of the last successful selection, for "P".
IdRuns& previousSelection();

} // namespace cad::detail
