// A uniform grid over the boxes of model space's entities, so that a pick visits what lies near
// its box instead of every entity. Built lazily for a database and rebuilt after any change.
#pragma once

#include "GeomUtil.h"
#include "cad/BoxGrid.h"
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
    BoxGrid::Rect rectOf(std::uint32_t i) const
    {
        const Entry& e = m_entries[i];
        return {e.minX, e.minY, e.maxX, e.maxY};
    }

    void add(const AcDbEntity& entity);
    // The entries meeting query, ascending (drawing order).
    std::vector<std::uint32_t> candidates(const Box& query) const;

    std::uint64_t m_stamp = 0;
    std::vector<Entry> m_entries; // in drawing order
    BoxGrid m_grid;
};

// The index of db, built or rebuilt if db changed since the last one; null while an object of db
// is open for write (it may be changing, so a query must look at the objects themselves).
const SpatialIndex* spatialIndex(const AcDbDatabase& db);

} // namespace cad::detail
