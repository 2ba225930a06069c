// Geometric queries on a drawing's model space, shared by the typed selection and the window.
#pragma once

#include "../dbdatabase.h"

#include <vector>

namespace cad {

enum class BoxMode { Window, Crossing };

// Entities of model space wholly inside (Window) or inside or touching (Crossing) the box with
// corners a and b (any order), in drawing order. Layers that are off or frozen are left out.
CAD_API std::vector<AcDbObjectId> entitiesInBox(const AcDbDatabase& db, const AcGePoint2d& a,
                                                const AcGePoint2d& b, BoxMode mode);
// The topmost (last drawn) entity of model space that crosses the square of half side halfSide
// about point, or the null id; layers that are off or frozen are left out.
CAD_API AcDbObjectId entityAtPoint(const AcDbDatabase& db, const AcGePoint2d& point, double halfSide);
// Every entity of model space that crosses that square, topmost (last drawn) first.
CAD_API std::vector<AcDbObjectId> entitiesAtPoint(const AcDbDatabase& db, const AcGePoint2d& point, double halfSide);
// True when the entity's layer is on and thawed.
CAD_API bool isOnVisibleLayer(const AcDbEntity& entity);

} // namespace cad
