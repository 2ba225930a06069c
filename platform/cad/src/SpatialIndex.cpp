// The spatial index of model space: entity boxes in drawing order and a uniform grid over them.
#include "SpatialIndex.h"

#include "ObjectAccess.h"
#include "cad/DatabaseQueries.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace cad::detail {

namespace {

// About this many entries a cell.
constexpr double kEntriesPerCell = 4.0;
// An entry covering more cells than this is kept apart and looked at by every query.
constexpr std::size_t kMaxCellsPerEntry = 64;
// When the cells of a query hold more than one in this many entries, walking all the entries in
// order is cheaper than gathering and sorting.
constexpr std::size_t kWalkAllShare = 8;
// Of an entity's largest coordinate, what its box is made larger by on each side: far above the
// rounding of the tests in double.
constexpr double kMargin = 1e-12;

bool fitsFloat(double v)
{
    return std::fabs(v) <= double(FLT_MAX);
}

// v rounded to a float no greater (down) or no smaller (up) than it; v fits a float.
float floatDown(double v)
{
    const float f = float(v);
    return double(f) > v ? std::nextafter(f, -INFINITY) : f;
}

float floatUp(double v)
{
    const float f = float(v);
    return double(f) < v ? std::nextafter(f, INFINITY) : f;
}

} // namespace

std::uint64_t SpatialIndex::currentStamp(const AcDbDatabase& db)
{
    // Both counters only grow, so their sum changes whenever either does.
    return ObjectAccess::changes(db) + ObjectAccess::blockChanges(db);
}

SpatialIndex::SpatialIndex(const AcDbDatabase& db) : m_stamp(currentStamp(db))
{
    m_entries.reserve(cad::objectCount(db));
    cad::forEachEntity(db, Space::Model, [this](const AcDbEntity& entity) { add(entity); });
    // The grid lies over the finite boxes; the infinite ones are kept apart.
    BoxGrid::Rect bounds{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const Entry& e : m_entries) {
        if (!std::isfinite(e.minX))
            continue;
        bounds = {std::min<double>(bounds.minX, e.minX), std::min<double>(bounds.minY, e.minY),
                  std::max<double>(bounds.maxX, e.maxX), std::max<double>(bounds.maxY, e.maxY)};
    }
    if (!std::isfinite(bounds.minX))
        bounds = {0.0, 0.0, 1.0, 1.0};
    m_grid.build(std::uint32_t(m_entries.size()), bounds, kEntriesPerCell, kMaxCellsPerEntry,
                 [this](std::uint32_t i) { return rectOf(i); });
}

void SpatialIndex::add(const AcDbEntity& entity)
{
    Entry entry{-INFINITY, -INFINITY, INFINITY, INFINITY, entity.objectId().index()};
    AcDbExtents extents;
    if (entity.getGeomExtents(extents) != Acad::eOk) {
        m_entries.push_back(entry);
        return;
    }
    const AcGePoint2d min(extents.minPoint().x, extents.minPoint().y);
    const AcGePoint2d max(extents.maxPoint().x, extents.maxPoint().y);
    // The entity's tests only grow with the box, and what lies inside a box meets it: inside its
    // own extents, the entity is inside and meets any box that holds them. Coordinates that are
    // not numbers fail this.
    const bool testsHold = entity.cadIsInsideBox(min, max);
    // The tests round on the scale of the entity's coordinates: the margin keeps a box that they
    // find touching it among the candidates.
    const double margin = kMargin * std::max({std::fabs(min.x), std::fabs(min.y), std::fabs(max.x),
                                              std::fabs(max.y)});
    const double lo[2] = {min.x - margin, min.y - margin}, hi[2] = {max.x + margin, max.y + margin};
    if (testsHold && fitsFloat(lo[0]) && fitsFloat(lo[1]) && fitsFloat(hi[0]) && fitsFloat(hi[1]))
        entry = {floatDown(lo[0]), floatDown(lo[1]), floatUp(hi[0]), floatUp(hi[1]), entry.slot};
    m_entries.push_back(entry);
}

std::vector<std::uint32_t> SpatialIndex::candidates(const Box& query) const
{
    std::vector<std::uint32_t> out;
    const BoxGrid::Rect rect{query.min.x, query.min.y, query.max.x, query.max.y};
    if (m_grid.reach(rect) * kWalkAllShare >= m_entries.size()) {
        for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
            if (meets(m_entries[i], query))
                out.push_back(i);
        }
        return out;
    }
    const auto rectOfEntry = [this](std::uint32_t i) { return rectOf(i); };
    m_grid.forEachNear(rect, rectOfEntry, [&](std::uint32_t i) {
        if (meets(m_entries[i], query))
            out.push_back(i);
    });
    std::sort(out.begin(), out.end());
    return out;
}

const SpatialIndex* spatialIndex(const AcDbDatabase& db)
{
    if (ObjectAccess::writersOpen(db) > 0)
        return nullptr;
    std::unique_ptr<SpatialIndex>& cached = ObjectAccess::spatialIndex(db);
    if (!cached || cached->stamp() != SpatialIndex::currentStamp(db)) {
        cached.reset(); // the old one goes before the new one takes its memory
        cached = std::make_unique<SpatialIndex>(db);
    }
    return cached.get();
}

} // namespace cad::detail
