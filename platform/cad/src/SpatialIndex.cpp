// The spatial index of model space: entity boxes in drawing order and a uniform grid over them.
#include "SpatialIndex.h"

#include "ObjectAccess.h"
#include "cad/DatabaseQueries.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace cad::detail {

namespace {

// About this many entries a cell, the cells as square as the bounds allow.
constexpr double kEntriesPerCell = 4.0;
constexpr double kMaxCells = double(1 << 22);
constexpr double kMaxCellsPerSide = 4096.0;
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
    buildGrid();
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
    // The entity's tests only grow with the box, so being inside and meeting its own extents
    // they are inside and meet any box that holds them.
    const bool testsHold = entity.cadIsInsideBox(min, max) && entity.cadCrossesBox(min, max);
    // The tests round on the scale of the entity's coordinates: the margin keeps a box that they
    // find touching it among the candidates.
    const double margin = kMargin * std::max({std::fabs(min.x), std::fabs(min.y), std::fabs(max.x),
                                              std::fabs(max.y)});
    const double lo[2] = {min.x - margin, min.y - margin}, hi[2] = {max.x + margin, max.y + margin};
    if (testsHold && fitsFloat(lo[0]) && fitsFloat(lo[1]) && fitsFloat(hi[0]) && fitsFloat(hi[1]))
        entry = {floatDown(lo[0]), floatDown(lo[1]), floatUp(hi[0]), floatUp(hi[1]), entry.slot};
    m_entries.push_back(entry);
}

void SpatialIndex::buildGrid()
{
    bool any = false;
    for (const Entry& e : m_entries) {
        if (!std::isfinite(e.minX))
            continue;
        m_bounds.min = any ? AcGePoint2d(std::min<double>(m_bounds.min.x, e.minX),
                                         std::min<double>(m_bounds.min.y, e.minY))
                           : AcGePoint2d(e.minX, e.minY);
        m_bounds.max = any ? AcGePoint2d(std::max<double>(m_bounds.max.x, e.maxX),
                                         std::max<double>(m_bounds.max.y, e.maxY))
                           : AcGePoint2d(e.maxX, e.maxY);
        any = true;
    }
    const double width = any ? std::max(m_bounds.max.x - m_bounds.min.x, 1e-9) : 1.0;
    const double height = any ? std::max(m_bounds.max.y - m_bounds.min.y, 1e-9) : 1.0;
    const double cells = std::clamp(double(m_entries.size()) / kEntriesPerCell, 1.0, kMaxCells);
    const double side = std::sqrt(width * height / cells);
    m_columns = int(std::clamp(std::ceil(width / side), 1.0, kMaxCellsPerSide));
    m_rows = int(std::clamp(std::ceil(height / side), 1.0, kMaxCellsPerSide));
    m_cellWidth = width / m_columns;
    m_cellHeight = height / m_rows;

    // A counting sort of the entries into their cells; entries go in ascending, so each cell's
    // list is in drawing order.
    std::vector<std::uint32_t> next(std::size_t(m_columns) * m_rows + 1, 0);
    const auto forEachCell = [this](const Entry& e, auto&& f) {
        const int x0 = cellX(e.minX), x1 = cellX(e.maxX);
        const int y0 = cellY(e.minY), y1 = cellY(e.maxY);
        if (std::size_t(x1 - x0 + 1) * std::size_t(y1 - y0 + 1) > kMaxCellsPerEntry)
            return false;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x)
                f(std::size_t(y) * m_columns + x);
        }
        return true;
    };
    for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
        if (!forEachCell(m_entries[i], [&next](std::size_t c) { ++next[c + 1]; }))
            m_large.push_back(i);
    }
    for (std::size_t c = 1; c < next.size(); ++c)
        next[c] += next[c - 1];
    m_cellStart = next;
    m_cellEntries.resize(next.back());
    for (std::uint32_t i = 0; i < m_entries.size(); ++i)
        forEachCell(m_entries[i],
                    [this, &next, i](std::size_t c) { m_cellEntries[next[c]++] = i; });
}

std::vector<std::uint32_t> SpatialIndex::candidates(const Box& query) const
{
    std::vector<std::uint32_t> out;
    if (m_entries.empty())
        return out;
    const int x0 = cellX(query.min.x), x1 = cellX(query.max.x);
    const int y0 = cellY(query.min.y), y1 = cellY(query.max.y);
    std::size_t reached = m_large.size();
    for (int y = y0; y <= y1; ++y) {
        const std::size_t row = std::size_t(y) * m_columns;
        reached += m_cellStart[row + x1 + 1] - m_cellStart[row + x0];
    }
    if (reached * kWalkAllShare >= m_entries.size()) {
        for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
            if (meets(m_entries[i], query))
                out.push_back(i);
        }
        return out;
    }
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const std::size_t cell = std::size_t(y) * m_columns + x;
            for (std::uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
                const std::uint32_t i = m_cellEntries[k];
                const Entry& e = m_entries[i];
                // An entry in several cells of the query is taken in the first of them only.
                if (meets(e, query) && std::max(cellX(e.minX), x0) == x &&
                    std::max(cellY(e.minY), y0) == y)
                    out.push_back(i);
            }
        }
    }
    for (const std::uint32_t i : m_large) {
        if (meets(m_entries[i], query))
            out.push_back(i);
    }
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
