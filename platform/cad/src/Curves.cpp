// Curve entities (lines, circles, arcs, polylines) with their extents and picking polygons.
#include "GeomUtil.h"
#include "dbcurves.h"

#include <cmath>
#include <numbers>

using cad::detail::Box;

// Reduces each curve to a chain of 2D points and answers extents and box picks from it. A curve
// supplies cadSegments, and the AcDbCurve methods build on that chain, so its extents and both
// pick tests agree with each other. Line, circle and 3D polyline override the extents to work from
// their stored geometry, which has the z the chain drops. The circle, arc and lightweight polyline
// setters check their input before storing it, so a refused call changes nothing.
ACRX_DEFINE_MEMBERS(AcDbCurve, AcDbEntity)
ACRX_DEFINE_MEMBERS_DXF(AcDbLine, AcDbCurve, "LINE")
ACRX_DEFINE_MEMBERS_DXF(AcDbCircle, AcDbCurve, "CIRCLE")
ACRX_DEFINE_MEMBERS_DXF(AcDbArc, AcDbCurve, "ARC")
ACRX_DEFINE_MEMBERS_DXF(AcDbPolyline, AcDbCurve, "LWPOLYLINE")
ACRX_DEFINE_MEMBERS_DXF(AcDb2dPolyline, AcDbCurve, "POLYLINE")
ACRX_DEFINE_MEMBERS_DXF(AcDb3dPolyline, AcDbCurve, "POLYLINE")

namespace {

bool finite(const AcGePoint3d& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Zero is allowed and gives a curve shrunk to its centre; NaN fails the isfinite test.
bool validRadius(double r)
{
    return std::isfinite(r) && r >= 0.0;
}

} // namespace

// --- AcDbCurve -------------------------------------------------------------------------------

AcDbCurve::~AcDbCurve() = default;

// The chain has no z, so the box lies at z 0. A curve without points leaves the box empty and
// reports eInvalidExtents.
Acad::ErrorStatus AcDbCurve::getGeomExtents(AcDbExtents& extents) const
{
    std::vector<AcGePoint2d> points;
    cadSegments(points);
    extents = AcDbExtents();
    for (const AcGePoint2d& p : points)
        extents.addPoint({p.x, p.y, 0.0});
    return extents.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}

// Testing the points is enough for straight segments: a box is convex, so a segment with both ends
// inside lies inside.
bool AcDbCurve::cadIsInsideBox(const AcGePoint2d& min, const AcGePoint2d& max) const
{
    std::vector<AcGePoint2d> points;
    cadSegments(points);
    return cad::detail::allInside(points, Box{min, max});
}

// Needs the segments as well as the points: a line from (-1,1) to (3,1) crosses the box
// (0,0)-(2,2) with both ends outside.
bool AcDbCurve::cadCrossesBox(const AcGePoint2d& min, const AcGePoint2d& max) const
{
    std::vector<AcGePoint2d> points;
    cadSegments(points);
    return cad::detail::chainMeetsBox(points, Box{min, max});
}

// --- AcDbLine --------------------------------------------------------------------------------

AcDbLine::~AcDbLine() = default;

void AcDbLine::cadSegments(std::vector<AcGePoint2d>& points) const
{
    points.assign({{m_start.x, m_start.y}, {m_end.x, m_end.y}});
}

Acad::ErrorStatus AcDbLine::getGeomExtents(AcDbExtents& extents) const
{
    extents.set(m_start, m_end);
    return Acad::eOk;
}

// --- AcDbCircle ------------------------------------------------------------------------------

AcDbCircle::~AcDbCircle() = default;

Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& center)
{
    if (!finite(center))
        return Acad::eInvalidInput;
    m_center = center;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::setRadius(double radius)
{
    if (!validRadius(radius))
        return Acad::eInvalidInput;
    m_radius = radius;
    return Acad::eOk;
}

void AcDbCircle::cadSegments(std::vector<AcGePoint2d>& points) const
{
    // appendArc adds to what is there, so points left by an earlier use must go first.
    points.clear();
    cad::detail::appendArc(points, {m_center.x, m_center.y}, m_radius, 0.0, 2.0 * std::numbers::pi);
}

Acad::ErrorStatus AcDbCircle::getGeomExtents(AcDbExtents& extents) const
{
    // Taken from centre and radius, so flattening does not affect it: centre (5,5,1) and radius 2
    // give (3,3,1) to (7,7,1).
    const AcGeVector3d r(m_radius, m_radius, 0.0);
    extents.set(m_center - r, m_center + r);
    return Acad::eOk;
}

// --- AcDbArc ---------------------------------------------------------------------------------

AcDbArc::~AcDbArc() = default;

Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& center)
{
    if (!finite(center))
        return Acad::eInvalidInput;
    m_center = center;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setRadius(double radius)
{
    if (!validRadius(radius))
        return Acad::eInvalidInput;
    m_radius = radius;
    return Acad::eOk;
}

void AcDbArc::cadSegments(std::vector<AcGePoint2d>& points) const
{
    constexpr double kFull = 2.0 * std::numbers::pi;
    // Brings the sweep into the range above 0 up to a full turn. From 3π/2 to π/2 the difference
    // is -π, which fmod keeps and the added turn makes π. From 0 to 2π fmod gives 0, which becomes
    // the full circle.
    double sweep = std::fmod(m_endAngle - m_startAngle, kFull);
    if (sweep <= 0.0)
        sweep += kFull; // counter-clockwise; equal angles make the full circle
    points.clear();
    cad::detail::appendArc(points, {m_center.x, m_center.y}, m_radius, m_startAngle, sweep);
}

// --- AcDbPolyline ----------------------------------------------------------------------------

AcDbPolyline::~AcDbPolyline() = default;

// The two unnamed trailing arguments are accepted and ignored.
Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& point,
                                            double bulge, double, double)
{
    // An index equal to the count is allowed and appends; the getters below refuse it.
    if (index > m_vertices.size())
        return Acad::eInvalidIndex;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(bulge))
        return Acad::eInvalidInput;
    // A bulge belongs to the segment leaving its vertex. After an insertion the previous vertex's
    // bulge bends the segment to the new point, and the new bulge the one after it.
    m_vertices.insert(m_vertices.begin() + index, Vertex{point, bulge});
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint2d& point) const
{
    if (index >= m_vertices.size())
        return Acad::eInvalidIndex;
    point = m_vertices[index].point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint3d& point) const
{
    // As in the other getters, a bad index leaves the caller's output untouched.
    if (index >= m_vertices.size())
        return Acad::eInvalidIndex;
    // The vertices are 2D; all of them share the polyline's one elevation as z.
    point.set(m_vertices[index].point.x, m_vertices[index].point.y, m_elevation);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int index, double& bulge) const
{
    if (index >= m_vertices.size())
        return Acad::eInvalidIndex;
    bulge = m_vertices[index].bulge;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setBulgeAt(unsigned int index, double bulge)
{
    if (index >= m_vertices.size())
        return Acad::eInvalidIndex;
    if (!std::isfinite(bulge))
        return Acad::eInvalidInput;
    m_vertices[index].bulge = bulge;
    return Acad::eOk;
}

namespace {

// Serves both bulged polyline classes; toPoint hides whether a vertex stores a 2D or a 3D point.
template <typename Vertices, typename ToPoint>
void bulgedChain(const Vertices& vertices, bool closed, ToPoint toPoint,
                 std::vector<AcGePoint2d>& points)
{
    points.clear();
    // Must come before front() and n - 1, since an empty list has no front and the unsigned count
    // would wrap round.
    if (vertices.empty())
        return;
    points.push_back(toPoint(vertices.front()));
    const std::size_t n = vertices.size();
    // Four vertices give three segments when open and four when closed. A single vertex gives none
    // either way, so its chain is one point.
    const std::size_t segments = closed && n > 1 ? n : n - 1;
    // The remainder leads the closing segment back to the start: with n = 4 and i = 3 the end is
    // vertex 0.
    for (std::size_t i = 0; i < segments; ++i)
        cad::detail::appendBulge(points, toPoint(vertices[i]), toPoint(vertices[(i + 1) % n]),
                                 vertices[i].bulge);
}

} // namespace

void AcDbPolyline::cadSegments(std::vector<AcGePoint2d>& points) const
{
    bulgedChain(
        m_vertices, m_closed, [](const Vertex& v) { return v.point; }, points);
}

// --- Old-style polylines ---------------------------------------------------------------------

AcDb2dPolyline::~AcDb2dPolyline() = default;

void AcDb2dPolyline::cadAppendVertex(const AcGePoint3d& point, double bulge)
{
    m_vertices.push_back({point, bulge});
}

void AcDb2dPolyline::cadSegments(std::vector<AcGePoint2d>& points) const
{
    bulgedChain(
        m_vertices, m_closed, [](const Vertex& v) { return AcGePoint2d(v.point.x, v.point.y); },
        points);
}

AcDb3dPolyline::~AcDb3dPolyline() = default;

// Segments are straight here, so the vertices themselves are the chain, seen from above.
void AcDb3dPolyline::cadSegments(std::vector<AcGePoint2d>& points) const
{
    points.clear();
    for (const AcGePoint3d& p : m_vertices)
        points.emplace_back(p.x, p.y);
    // Closes the chain by repeating its first point; a lone vertex is not doubled.
    if (m_closed && m_vertices.size() > 1)
        points.push_back(points.front());
}

// Uses the vertices to keep their z. The closing segment ends on vertices already counted, so it
// cannot enlarge the box.
Acad::ErrorStatus AcDb3dPolyline::getGeomExtents(AcDbExtents& extents) const
{
    extents = AcDbExtents();
    for (const AcGePoint3d& p : m_vertices)
        extents.addPoint(p);
    return extents.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}
