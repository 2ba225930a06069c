// Builders of lines, circles, arcs and polylines (light-weight and old-style with VERTEX).
#include "BuilderFunctions.h"

#include <cmath>
#include <dbcurves.h>
#include <numbers>

namespace dxf::detail {

// Turns the records of curves into entities. Centres and 2D vertices go through toWorld() with the
// record's extrusion, while line ends and 3D polyline vertices are used as read. A light-weight
// polyline is complete after its one record; an old-style one leaves buildPolyline() without
// vertices, and buildVertex() fills it from the records that follow, using the open polyline and
// the normal held by the builder. With a normal pointing down the curve is mirrored, so bulges
// change sign and arcs swap their ends.
static constexpr double kDegrees = std::numbers::pi / 180.0;

std::unique_ptr<AcDbEntity> buildLine(BuildContext& builder, const Record& record)
{
    // LINE end points are in world coordinates.
    return std::make_unique<AcDbLine>(builder.point(record, 10), builder.point(record, 11));
}

// A missing or negative radius fails the record; zero is accepted.
static double radiusOf(const Record& record)
{
    const RecordGroup* group = record.find(40);
    if (!group)
        record.fail(record.type() + " has no group 40 (its radius)");
    const double radius = record.real(*group);
    if (radius < 0)
        record.fail(*group, "radius " + quoted(record.text(*group)) + " of " + record.type() +
                                " is negative");
    return radius;
}

std::unique_ptr<AcDbEntity> buildCircle(BuildContext& builder, const Record& record)
{
    const AcGePoint3d center =
        BuildContext::toWorld(builder.point(record, 10), builder.extrusion(record));
    return std::make_unique<AcDbCircle>(center, radiusOf(record));
}

std::unique_ptr<AcDbEntity> buildArc(BuildContext& builder, const Record& record)
{
    const AcGeVector3d normal = builder.extrusion(record);
    const AcGePoint3d center = BuildContext::toWorld(builder.point(record, 10), normal);
    // Missing angles give a full turn, 0 to 360 degrees.
    double start = record.realOr(50, 0.0) * kDegrees;
    double end = record.realOr(51, 360.0) * kDegrees;
    // For a normal straight down toWorld() turns x into -x, so an angle a becomes 180 - a.
    if (normal.z < 0 && std::fabs(normal.x) < 1e-12 && std::fabs(normal.y) < 1e-12) {
        // Seen from above, an arc drawn in a mirrored system runs the other way round.
        const double mirroredStart = std::numbers::pi - end;
        // The new start is computed first because it needs the old end: an arc from 0 to 90
        // degrees becomes one from 90 to 180.
        end = std::numbers::pi - start;
        start = mirroredStart;
    }
    return std::make_unique<AcDbArc>(center, radiusOf(record), start, end);
}

std::unique_ptr<AcDbEntity> buildLwPolyline(BuildContext& builder, const Record& record)
{
    auto polyline = std::make_unique<AcDbPolyline>();
    const AcGeVector3d normal = builder.extrusion(record);
    const double elevation = record.realOr(38, 0.0);
    const bool mirrored = normal.z < 0;
    polyline->setClosed((record.integerOr(70, 0) & 1) != 0);
    polyline->setElevation(elevation);
    double x = 0;
    bool haveX = false;
    // Walks the groups in file order because 10, 20 and 42 repeat for each vertex, and find()
    // gives only one of a code.
    for (std::size_t i = 0; i < record.ownCount(); ++i) {
        const RecordGroup& group = record.groups()[i];
        if (group.code == 10) {
            x = record.real(group);
            haveX = true;
        } else if (group.code == 20 && haveX) {
            // The vertex is made when its y arrives, from the x held since group 10; a 20 without
            // such an x is ignored.
            const AcGePoint3d world =
                BuildContext::toWorld(AcGePoint3d(x, record.real(group), elevation), normal);
            polyline->addVertexAt(polyline->numVerts(), AcGePoint2d(world.x, world.y));
            haveX = false;
        } else if (group.code == 42 && polyline->numVerts() > 0) {
            // A bulge belongs to the last vertex added, so one before the first vertex is ignored.
            // Mirroring reverses the turn: 0.5 is stored as -0.5.
            const double bulge = record.real(group);
            polyline->setBulgeAt(polyline->numVerts() - 1, mirrored ? -bulge : bulge);
        }
    }
    if (haveX)
        record.fail("LWPOLYLINE vertex with group 10 but no group 20");
    return polyline;
}

std::unique_ptr<AcDbEntity> buildPolyline(BuildContext& builder, const Record& record)
{
    const std::int64_t flags = record.integerOr(70, 0);
    if ((flags & (16 | 64)) != 0) {
        // Polygon and polyface meshes are surfaces; their vertices are skipped with them.
        builder.warnings().addUnknownEntity("POLYLINE (mesh)", record.positionKind(),
                                            record.position());
        // With no entity returned no polyline is opened, so the VERTEX records of the mesh find
        // none and are dropped too.
        return nullptr;
    }
    // Kept in the builder because the VERTEX records that need it come later and do not repeat it.
    builder.polylineNormal() = builder.extrusion(record);
    if ((flags & 8) != 0) {
        auto polyline = std::make_unique<AcDb3dPolyline>();
        if (flags & 1)
            polyline->makeClosed();
        return polyline;
    }
    auto polyline = std::make_unique<AcDb2dPolyline>();
    if (flags & 1)
        polyline->makeClosed();
    return polyline;
}

// Returns null even when it succeeds: the vertex is added to the open polyline and is no entity of
// its own.
std::unique_ptr<AcDbEntity> buildVertex(BuildContext& builder, const Record& record)
{
    AcDbEntity* open = builder.openPolyline();
    if (!open)
        return nullptr; // the vertex of a mesh, or of nothing
    if ((record.integerOr(70, 0) & 16) != 0)
        return nullptr; // a spline frame control point is not on the curve
    const AcGePoint3d point = builder.point(record, 10);
    if (auto* polyline3d = AcDb3dPolyline::cast(open)) {
        polyline3d->cadAppendVertex(point);
    } else if (auto* polyline2d = AcDb2dPolyline::cast(open)) {
        // The polyline's normal counts here, not one of the vertex record, for the point as well
        // as for the sign of the bulge.
        const AcGeVector3d& normal = builder.polylineNormal();
        const double bulge = record.realOr(42, 0.0);
        polyline2d->cadAppendVertex(BuildContext::toWorld(point, normal),
                                    normal.z < 0 ? -bulge : bulge);
    }
    return nullptr;
}

} // namespace dxf::detail
