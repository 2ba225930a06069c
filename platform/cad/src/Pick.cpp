// Geometric queries on model space: entities in a window or crossing box, the entity at a point.
#include "cad/Pick.h"

#include "GeomUtil.h"
#include "ObjectAccess.h"
#include "SpatialIndex.h"
#include "cad/DatabaseQueries.h"
#include "dbcurves.h"
#include "dbents.h"

#include <algorithm>
#include <cmath>

namespace cad {

// An entity with no layer record counts as visible, so losing its layer never hides it from a
// pick; otherwise the layer must be neither off nor frozen.
bool isOnVisibleLayer(const AcDbEntity& entity)
{
    const AcDbLayerTableRecord* layer = detail::layerOf(entity);
    return !layer || (!layer->isOff() && !layer->isFrozen());
}

namespace {

// Projects p onto the line through a and b and clamps the parameter t to the segment, so past an
// end the distance is to that end. With a (0,0), b (10,0) and p (13,4), t is 1.3, clamped to 1,
// and the result is hypot(3, 4) = 5. A segment of zero length keeps t at 0 and measures to a,
// which avoids dividing by zero.
double segmentDistance(const AcGePoint2d& p, const AcGePoint2d& a, const AcGePoint2d& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double chainDistance(const AcGePoint2d& p, const std::vector<AcGePoint2d>& points)
{
    // A single point forms no segment, so the loop below would leave the distance infinite, as it
    // does for an empty chain.
    if (points.size() == 1)
        return p.distanceTo(points[0]);
    double best = INFINITY;
    for (std::size_t i = 1; i < points.size(); ++i)
        best = std::min(best, segmentDistance(p, points[i - 1], points[i]));
    return best;
}

// Zero inside the box, otherwise the distance to its outline. The corners must follow one another
// round the outline, but the box may be rotated; z is ignored.
double boxDistance(const AcGePoint2d& p, const AcGePoint3d corners[4])
{
    std::vector<AcGePoint2d> outline;
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++) {
        outline.emplace_back(corners[i].x, corners[i].y);
        const AcGePoint3d& a = corners[i];
        const AcGePoint3d& b = corners[j];
        // Even-odd test: each edge crossed by the ray from p towards +x flips inside. The first
        // condition skips horizontal edges, so the division never meets a zero b.y - a.y.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    // Repeating the first corner gives the chain its closing edge.
    outline.push_back(outline.front());
    return inside ? 0.0 : chainDistance(p, outline);
}

} // namespace

double distanceTo(const AcDbEntity& entity, const AcGePoint2d& p)
{
    if (const auto* point = AcDbPoint::cast(&entity))
        return p.distanceTo({point->position().x, point->position().y});
    AcGePoint3d corners[4];
    if (const auto* text = AcDbText::cast(&entity)) {
        text->cadTextBox(corners);
        return boxDistance(p, corners);
    }
    if (const auto* mtext = AcDbMText::cast(&entity)) {
        mtext->cadTextBox(corners);
        return boxDistance(p, corners);
    }
    if (const auto* curve = AcDbCurve::cast(&entity)) {
        std::vector<AcGePoint2d> points;
        curve->cadSegments(points);
        return points.empty() ? INFINITY : chainDistance(p, points);
    }
    // Other kinds are measured to their extents, and those without extents are infinitely far.
    AcDbExtents extents;
    if (entity.getGeomExtents(extents) != Acad::eOk)
        return INFINITY;
    // At most one outer term is positive: for extents from 2 to 5 and p.x = 7 the terms are -5, 0
    // and 2, giving 2. Between the sides the 0 wins.
    const double dx = std::max({extents.minPoint().x - p.x, 0.0, p.x - extents.maxPoint().x});
    const double dy = std::max({extents.minPoint().y - p.y, 0.0, p.y - extents.maxPoint().y});
    return std::hypot(dx, dy);
}

namespace {

bool hits(const AcDbEntity& entity, const detail::Box& box, BoxMode mode)
{
    return mode == BoxMode::Window ? entity.cadIsInsideBox(box.min, box.max)
                                   : entity.cadCrossesBox(box.min, box.max);
}

// Calls f(entity) in drawing order for each entity of model space on a visible layer that lies
// inside (Window) or meets (Crossing) box: through the spatial index when the drawing can have
// one, otherwise by looking at every entity.
template <typename F>
void forEachHit(const AcDbDatabase& db, const detail::Box& box, BoxMode mode, F&& f)
{
    // One infinite or NaN coordinate makes the sum non-finite, even when opposite infinities meet,
    // as that gives NaN.
    const bool finite = std::isfinite(box.min.x + box.min.y + box.max.x + box.max.y);
    const detail::SpatialIndex* index = finite ? detail::spatialIndex(db) : nullptr;
    if (!index) {
        cad::forEachEntity(db, Space::Model, [&](const AcDbEntity& entity) {
            if (isOnVisibleLayer(entity) && hits(entity, box, mode))
                f(entity);
        });
        return;
    }
    index->forEachCandidate(box, [&](std::uint32_t slot, bool sure) {
        // The cast is unchecked: a slot from the index must name an existing entity.
        const auto& entity = static_cast<const AcDbEntity&>(*cad::objectAt(db, slot));
        // A sure candidate skips the exact geometric test, but never the layer test.
        if (isOnVisibleLayer(entity) && (sure || hits(entity, box, mode)))
            f(entity);
    });
}

} // namespace

std::vector<AcDbObjectId> entitiesInBox(const AcDbDatabase& db, const AcGePoint2d& a,
                                        const AcGePoint2d& b, BoxMode mode)
{
    // The corners may come in any order: (5,1) and (2,4) give min (2,1) and max (5,4).
    const detail::Box box{{std::min(a.x, b.x), std::min(a.y, b.y)},
                          {std::max(a.x, b.x), std::max(a.y, b.y)}};
    std::vector<AcDbObjectId> ids;
    forEachHit(db, box, mode,
               [&ids](const AcDbEntity& entity) { ids.push_back(entity.objectId()); });
    return ids;
}

std::vector<AcDbObjectId> entitiesAtPoint(const AcDbDatabase& db, const AcGePoint2d& point,
                                          double halfSide)
{
    const detail::Box box{{point.x - halfSide, point.y - halfSide},
                          {point.x + halfSide, point.y + halfSide}};
    std::vector<std::pair<double, AcDbObjectId>> hits;
    forEachHit(db, box, BoxMode::Crossing, [&](const AcDbEntity& entity) {
        hits.emplace_back(distanceTo(entity, point), entity.objectId());
    });
    // Reversing before a stable sort puts the later drawn first among equal distances: A at 0, B
    // at 2 and C at 0 come out as C, A, B.
    std::reverse(hits.begin(), hits.end());
    std::stable_sort(hits.begin(), hits.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<AcDbObjectId> ids;
    for (const auto& hit : hits)
        ids.push_back(hit.second);
    return ids;
}

void preparePicks(const AcDbDatabase& db)
{
    // The result is dropped; the call is the one forEachHit makes to get its index.
    detail::spatialIndex(db);
}

AcDbObjectId entityAtPoint(const AcDbDatabase& db, const AcGePoint2d& point, double halfSide)
{
    const std::vector<AcDbObjectId> ids = entitiesAtPoint(db, point, halfSide);
    // The front is the nearest entity, and on a tie the last drawn.
    return ids.empty() ? AcDbObjectId::kNull : ids.front();
}

} // namespace cad
