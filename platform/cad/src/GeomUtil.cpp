// Small 2D tests behind the picking of entities: points, segments and polygons against a box.
#include "GeomUtil.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace cad::detail {

// Tests chains and polygons of points against an axis-aligned box, and flattens arcs and bulged
// segments into points. The chain and polygon tests pass their edges to the segment clipper and
// stop at the first hit; the polygon test then also considers its inside. The curve functions
// append to the caller's vector.
bool segmentMeetsBox(const AcGePoint2d& a, const AcGePoint2d& b, const Box& box)
{
    // Liang-Barsky clipping of the segment against the box.
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.min.x, box.max.x - a.x, a.y - box.min.y, box.max.y - a.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: the segment is wholly beyond it or not limited by it, and the
        // division below must not see a zero.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p enters across this side and raises t0, a positive one leaves and lowers t1.
        // From (0,0) to (10,0) against x from 2 to 4, t0 becomes 0.2 and t1 0.4.
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

bool allInside(std::span<const AcGePoint2d> points, const Box& box)
{
    // all_of is true of an empty range, so an empty span is refused first.
    return !points.empty() && std::all_of(points.begin(), points.end(),
                                          [&](const auto& p) { return contains(box, p); });
}

bool chainMeetsBox(std::span<const AcGePoint2d> points, const Box& box)
{
    if (points.size() == 1)
        return contains(box, points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (segmentMeetsBox(points[i - 1], points[i], box))
            return true;
    }
    return false;
}

static bool pointInPolygon(std::span<const AcGePoint2d> polygon, const AcGePoint2d& p)
{
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const AcGePoint2d& a = polygon[i];
        const AcGePoint2d& b = polygon[j];
        // Counting just one end of the edge's height range makes a shared vertex count once and
        // keeps b.y - a.y from being zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool polygonMeetsBox(std::span<const AcGePoint2d> polygon, const Box& box)
{
    if (polygon.empty())
        return false;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        if (segmentMeetsBox(polygon[i], polygon[(i + 1) % polygon.size()], box))
            return true;
    }
    // No edge meets the box: either the box lies wholly inside the polygon or they are apart.
    return pointInPolygon(polygon, box.min);
}

void appendArc(std::vector<AcGePoint2d>& out, const AcGePoint2d& center, double radius,
               double startAngle, double sweep)
{
    constexpr double kStep = 2.0 * std::numbers::pi / 180.0;
    // A sweep of 3 degrees gives 2 pieces and so 3 points; beyond 720 degrees the cap makes the
    // pieces longer.
    const int pieces = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / kStep)), 1, 360);
    for (int i = 0; i <= pieces; ++i) {
        const double angle = startAngle + sweep * i / pieces;
        out.emplace_back(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
    }
}

void appendBulge(std::vector<AcGePoint2d>& out, const AcGePoint2d& a, const AcGePoint2d& b,
                 double bulge)
{
    if (bulge == 0.0 || !std::isfinite(bulge) || (a.x == b.x && a.y == b.y)) {
        out.push_back(b);
        return;
    }
    const double dx = b.x - a.x, dy = b.y - a.y;
    // The bulge is the tangent of a quarter of the sweep. From (0,0) to (2,0) with bulge 1 the
    // factor is 0, the center (1,0), and the half circle runs counterclockwise through (1,-1).
    const double factor = (1.0 - bulge * bulge) / (4.0 * bulge);
    const AcGePoint2d center((a.x + b.x) / 2.0 - dy * factor, (a.y + b.y) / 2.0 + dx * factor);
    const double radius = std::hypot(a.x - center.x, a.y - center.y);
    const double start = std::atan2(a.y - center.y, a.x - center.x);
    std::vector<AcGePoint2d> arc;
    appendArc(arc, center, radius, start, 4.0 * std::atan(bulge));
    // Both computed ends are dropped: a is not wanted, and b is added exactly instead of with
    // rounding error.
    out.insert(out.end(), arc.begin() + 1, arc.end() - 1);
    out.push_back(b);
}

} // namespace cad::detail
