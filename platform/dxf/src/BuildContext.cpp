// The builder functions' services that need no state of the drawing: points, extrusions,
// layer names and where an entity goes.
#include "BuildContext.h"

#include "AsciiText.h"

#include <cmath>
#include <string>

namespace dxf::detail {

// Reads what entity types have in common, from a full Record or a SelectedRecord: points,
// extrusion, layer name, colour, space and handle. Builders take their geometry from point() and
// extrusion() and bring it into world coordinates with toWorld(); settle() is for the finished
// entity and returns where it goes, with the handle found by handleOf(). Tolerated gaps are
// counted in m_warnings, while unusable values go to record.fail(). The templates are defined
// here, so the instantiations at the end are what other sources link to.
template <typename R> AcGePoint3d BuildContext::point(const R& record, int xCode, Absent absent)
{
    const auto* x = record.find(xCode);
    const auto* y = record.find(xCode + 10);
    if (!x && !y && absent != Absent::Fails) {
        // A JavaScript writer leaves out a LINE's group 11; the format's default is the origin.
        if (absent == Absent::IsOrigin)
            m_warnings->add(Warning::MissingPoint, record.positionKind(), record.position());
        return AcGePoint3d();
    }
    // Names the absent coordinate: with group 10 there and 20 missing, it reports 20. With
    // Absent::Fails a point missing both also ends here, reported by its x code.
    if (!x || !y) {
        record.fail(std::string(record.type()) + " has no group " +
                    std::to_string(x ? xCode + 10 : xCode) +
                    (absent == Absent::Fails ? " (a required point)" : ""));
    }
    const auto* z = record.find(xCode + 20);
    return AcGePoint3d(record.real(*x), record.real(*y), z ? record.real(*z) : 0.0);
}

// Each component has its own default, so a record with only 210 = 1 gives (1, 0, 1).
template <typename R> AcGeVector3d BuildContext::extrusion(const R& record) const
{
    return AcGeVector3d(record.realOr(210, 0.0), record.realOr(220, 0.0), record.realOr(230, 1.0));
}

// Builds the x and y axes that belong to the normal and sums the coordinates along them. For the
// normal (0, 0, -1) the axes are (-1, 0, 0) and (0, 1, 0), so (3, 4, 5) becomes (-3, 4, -5).
AcGePoint3d BuildContext::toWorld(const AcGePoint3d& p, const AcGeVector3d& normal)
{
    // The common case returns the point exactly as read, with no rounding from the axes.
    if (normal.x == 0.0 && normal.y == 0.0 && normal.z == 1.0)
        return p;
    const double length =
        std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    // Negated so that a NaN length also takes this way out, before the divisions.
    if (!(length > 1e-12))
        return p; // no usable extrusion: taken as the default
    const AcGeVector3d n(normal.x / length, normal.y / length, normal.z / length);
    const auto cross = [](const AcGeVector3d& a, const AcGeVector3d& b) {
        return AcGeVector3d(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    };
    const auto unit = [](const AcGeVector3d& v) {
        const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return AcGeVector3d(v.x / l, v.y / l, v.z / l);
    };
    // The arbitrary-axis rule of the DXF reference.
    constexpr double kLimit = 1.0 / 64.0;
    // Close to the z axis the product of z and n has almost no length and no reliable direction,
    // so the y axis is used there instead.
    const AcGeVector3d ax =
        unit(std::fabs(n.x) < kLimit && std::fabs(n.y) < kLimit ? cross(AcGeVector3d(0, 1, 0), n)
                                                                : cross(AcGeVector3d(0, 0, 1), n));
    const AcGeVector3d ay = unit(cross(n, ax));
    return AcGePoint3d(p.x * ax.x + p.y * ay.x + p.z * n.x, p.x * ax.y + p.y * ay.y + p.z * n.y,
                       p.x * ax.z + p.y * ay.z + p.z * n.z);
}

template <typename R>
BuildContext::Placement BuildContext::settle(AcDbEntity& entity, const R& record,
                                             AcDbObjectId layer)
{
    if (!layer.isNull())
        entity.setLayer(layer);
    // A missing colour counts as 256 (by layer). Values outside 0 to 256, such as -3, leave the
    // entity's colour as it was.
    const std::int64_t color = record.integerOr(62, 256);
    if (color >= 0 && color <= 256)
        entity.setColorIndex(Adesk::UInt16(color));
    Placement where;
    where.space = record.integerOr(67, 0) == 1 ? cad::Space::Paper : cad::Space::Model;
    where.handle = handleOf(record);
    where.position = record.position();
    return where;
}

template <typename R> std::string_view BuildContext::layerName(const R& record)
{
    const auto* group = record.find(8);
    const std::string_view raw = group ? trimBlanks(record.text(*group)) : std::string_view();
    if (raw.empty())
        m_warnings->add(Warning::EntityWithoutLayer, record.positionKind(), record.position());
    return raw;
}

// Returns 0 for a missing or empty handle, which callers take as none.
template <typename R> Adesk::UInt64 BuildContext::handleOf(const R& record)
{
    const auto* group = record.find(5);
    if (!group)
        return 0;
    Adesk::UInt64 handle = 0;
    // A handle already parsed while reading is used as it is, without going through the text
    // again.
    if (R::handleReadAhead(*group, handle))
        return handle;
    const std::string_view text = trimBlanks(record.text(*group));
    if (text.empty()) {
        // CADMAN-SDI writes "5" groups with nothing in them (ezdxf-empty_handles).
        m_warnings->add(Warning::EmptyHandle, record.positionKind(), record.valuePosition(*group));
        return 0;
    }
    // Text that is there but not hexadecimal fails the record, whereas an empty value is only
    // counted.
    if (!parseHandle(text, handle))
        record.fail(*group, "value " + quoted(text) + " of group 5 is not a handle (hex number)");
    return handle;
}

// Both kinds of record a builder reads.
template AcGePoint3d BuildContext::point(const Record&, int, Absent);
template AcGePoint3d BuildContext::point(const SelectedRecord&, int, Absent);
template AcGeVector3d BuildContext::extrusion(const Record&) const;
template AcGeVector3d BuildContext::extrusion(const SelectedRecord&) const;
template BuildContext::Placement BuildContext::settle(AcDbEntity&, const Record&, AcDbObjectId);
template BuildContext::Placement BuildContext::settle(AcDbEntity&, const SelectedRecord&,
                                                      AcDbObjectId);
template std::string_view BuildContext::layerName(const Record&);
template std::string_view BuildContext::layerName(const SelectedRecord&);

} // namespace dxf::detail
