// Geometric queries on model space: entities in a window or crossing box, the entity at a point.
#include "cad/Pick.h"

#include "ObjectAccess.h"

#include <algorithm>

namespace cad {

bool isOnVisibleLayer(const AcDbEntity& entity)
{
    const AcDbLayerTableRecord* layer = detail::layerOf(entity);
    return !layer || (!layer->isOff() && !layer->isFrozen());
}

std::vector<AcDbObjectId> entitiesInBox(const AcDbDatabase& db, const AcGePoint2d& a, const AcGePoint2d& b,
                                        BoxMode mode)
{
    const AcGePoint2d min(std::min(a.x, b.x), std::min(a.y, b.y));
    const AcGePoint2d max(std::max(a.x, b.x), std::max(a.y, b.y));
    std::vector<AcDbObjectId> ids;
    db.cadForEachEntity(Space::Model, [&](const AcDbEntity& entity) {
        if (!isOnVisibleLayer(entity))
            return;
        const bool hit = mode == BoxMode::Window ? entity.cadIsInsideBox(min, max) : entity.cadCrossesBox(min, max);
        if (hit)
            ids.push_back(entity.objectId());
    });
    return ids;
}

std::vector<AcDbObjectId> entitiesAtPoint(const AcDbDatabase& db, const AcGePoint2d& point, double halfSide)
{
    const AcGePoint2d min(point.x - halfSide, point.y - halfSide);
    const AcGePoint2d max(point.x + halfSide, point.y + halfSide);
    std::vector<AcDbObjectId> ids;
    db.cadForEachEntity(Space::Model, [&](const AcDbEntity& entity) {
        if (isOnVisibleLayer(entity) && entity.cadCrossesBox(min, max))
            ids.push_back(entity.objectId());
    });
    std::reverse(ids.begin(), ids.end());
    return ids;
}

AcDbObjectId entityAtPoint(const AcDbDatabase& db, const AcGePoint2d& point, double halfSide)
{
    const AcGePoint2d min(point.x - halfSide, point.y - halfSide);
    const AcGePoint2d max(point.x + halfSide, point.y + halfSide);
    AcDbObjectId topmost;
    db.cadForEachEntity(Space::Model, [&](const AcDbEntity& entity) {
        if (isOnVisibleLayer(entity) && entity.cadCrossesBox(min, max))
            topmost = entity.objectId();
    });
    return topmost;
}

} // namespace cad
