// Geometric queries on a drawing's model space, shared by the typed selection and the window.
#pragma once

#include "../dbdatabase.h"

#include <vector>

namespace cad {

enum class BoxMode
{
    Window,
    Crossing
};

// Entities of model space wholly inside (Window) or inside or touching (Crossing) the box with
// corners a and b (any order), in drawing order. Layers that are off or frozen are left out.
CAD_API std::vector<AcDbObjectId> entitiesInBox(const AcDbDatabase& db, const AcGePoint2d& a,
                                                const AcGePoint2d& b, BoxMode mode);
// Of the entities of model space that cross the square of half side halfSide about point, the
// one nearest to point (distance to its geometry; ties go to the topmost, last drawn), or the null
// id; layers that are off or frozen are left out.
CAD_API AcDbObjectId entityAtPoint(const AcDbDatabase& db, const AcGePoint2d& point,
                                   double halfSide);
// Every entity of model space that crosses that square, nearest first (ties: topmost first).
CAD_API std::vector<AcDbObjectId> entitiesAtPoint(const AcDbDatabase& db, const AcGePoint2d& point,
                                                  double halfSide);
// Builds the index that the picks above look entities up in, unless it is up to date, so that
// the next pick does not wait for it (picks build it themselves when needed).
CAD_API void preparePicks(const AcDbDatabase& db);
// Distance in XY from point to the entity's geometry (0 inside a text's box).
CAD_API double distanceTo(const AcDbEntity& entity, const AcGePoint2d& point);
// True when the entity's layer is on and thawed.
CAD_API bool isOnVisibleLayer(const AcDbEntity& entity);

} // namespace cad
