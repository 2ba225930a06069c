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

// The set of the last successful selection, for "P".
std::vector<AcDbObjectId>& previousSelection();

} // namespace cad::detail
