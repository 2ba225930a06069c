// The model-space entities of a drawing read in a test, in drawing order.
#pragma once

#include <cad/DatabaseQueries.h>
#include <dbdatabase.h>
#include <vector>

namespace dxftest {

inline std::vector<const AcDbEntity*> modelSpace(const AcDbDatabase& database)
{
    std::vector<const AcDbEntity*> entities;
    cad::forEachEntity(database, cad::Space::Model,
                       [&](const AcDbEntity& e) { entities.push_back(&e); });
    return entities;
}

} // namespace dxftest
