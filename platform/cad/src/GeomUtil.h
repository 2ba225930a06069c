// Small 2D tests behind the picking of entities: points, segments and polygons against a box.
#pragma once

#include "gegeom.h"

#include <span>
#include <vector>

namespace cad::detail {

struct Box
{
    AcGePoint2d min;
    AcGePoint2d max;
};

inline bool contains(const Box& box, const AcGePoint2d& p)
{
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y;
}

// True when the closed segment a-b meets the closed box.
bool segmentMeetsBox(const AcGePoint2d& a, const AcGePoint2d& b, const Box& box);
// True when every point lies in the box.
bool allInside(std::span<const AcGePoint2d> points, const Box& box);
// True when the open chain meets the box.
bool chainMeetsBox(std::span<const AcGePoint2d> points, const Box& box);
// True when the closed polygon (outline and inside) meets the box.
bool polygonMeetsBox(std::span<const AcGePoint2d> polygon, const Box& box);

// Points of the arc about center from startAngle over sweep (radians, signed), both ends included,
// appended to out; about 2 degrees a piece.
void appendArc(std::vector<AcGePoint2d>& out, const AcGePoint2d& center, double radius,
               double startAngle, double sweep);
// Points of the bulged segment from a to b (bulge 0: the straight segment), a excluded.
void appendBulge(std::vector<AcGePoint2d>& out, const AcGePoint2d& a, const AcGePoint2d& b,
                 double bulge);

} // namespace cad::detail
