// A uniform grid over the boxes of model space's entities, so that a pick visits what lies near
// its box instead of every entity. Built lazily for a database and rebuilt after any change.
#pragma once

#include "GeomUtil.h"
#include "dbdatabase.h"

#include <cstdint>
#include <vector>

namespace cad::detail {

class SpatialIndex
{
public:
    // Indexes the model-space entities of db that are not erased, in drawing order.
    explicit SpatialIndex(const AcDbDatabase& db);

    // What the database had changed when the index was built.
    std::uint64_t stamp() const { return m_stamp; }

    // Calls f(slot, sure) in drawing order for every indexed entity whose box meets query (a
    // finite box): all that can be inside or meet it. sure means that its box lies wholly inside
    // query, where the entity's own tests are known to answer yes.
    template <typename F> void forEachCandidate(const Box& query, F&& f) const
    {
        for (const std::uint32_t i : candidates(query)) {
            const Entry& entry = m_entries[i];
            f(entry.slot, inside(entry, query));
        }
    }

    // The stamp that an index of db built now would carry.
    static std::uint64_t currentStamp(const AcDbDatabase& db);

private:
    // An entity's extents, a little larger and rounded outwards to float. An entity without
    // finite extents, or one whose own tests do not hold at its extents (coordinates that are not
    // numbers), gets the infinite box: every query tests it.
    struct Entry
    {
        float minX, minY, maxX, maxY;
        std::uint32_t slot;
    };

    static bool meets(const Entry& e, const Box& q)
    {
        return e.minX <= q.max.x && e.maxX >= q.min.x && e.minY <= q.max.y && e.maxY >= q.min.y;
    }
    static bool inside(const Entry& e, const Box& q)
    {
        return e.minX >= q.min.x && e.maxX <= q.max.x && e.minY >= q.min.y && e.maxY <= q.max.y;
    }

    void add(const AcDbEntity& entity);
    void buildGrid();
    int cellX(double x) const { return cell((x - m_bounds.min.x) / m_cellWidth, m_columns); }
    int cellY(double y) const { return cell((y - m_bounds.min.y) / m_cellHeight, m_rows); }
    static int cell(double offset, int cells)
    {
        return offset <= 0.0 ? 0 : offset >= cells - 1 ? cells - 1 : int(offset);
    }
    // The entries meeting query, ascending (drawing order).
    std::vector<std::uint32_t> candidates(const Box& query) const;

    std::uint64_t m_stamp = 0;
    std::vector<Entry> m_entries; // in drawing order
    Box m_bounds{{0.0, 0.0}, {-1.0, -1.0}};
    // m_columns x m_rows cells over m_bounds; a cell's entries are
    // m_cellEntries[m_cellStart[c] .. m_cellStart[c + 1]), ascending. Entries spanning many
    // cells (the unbounded ones too) are in m_large instead.
    int m_columns = 0;
    int m_rows = 0;
    double m_cellWidth = 1.0;
    double m_cellHeight = 1.0;
    std::vector<std::uint32_t> m_cellStart;
    std::vector<std::uint32_t> m_cellEntries;
    std::vector<std::uint32_t> m_large;
};

// The index of db, built or rebuilt if db changed since the last one; null while an object of db
// is open for write (it may be changing, so a query must look at the objects themselves).
const SpatialIndex* spatialIndex(const AcDbDatabase& db);

} // namespace cad::detail
