// Spatial index over the point table, so that finding a record by location costs no table scan.
#pragma once

#include <arxHeaders.h>
#include <cstdint>
#include <memory>
#include <vector>

class CPointEx;

// Answers exactly what a scan of the table in table order would: the first record whose
// m_position is equal to the location under AcGeContext::gTol. Records are added in table
// order; removal from anywhere keeps the order of the others, so an insertion sequence number
// stands for the table index. The grid is rebuilt when the global tolerance changes.
class CPointIndex
{
public:
    CPointIndex();

    // Adds a record behind all others in table order; its m_position must not change afterwards.
    void Add(CPointEx* pPoint);
    void Remove(CPointEx* pPoint);
    void Clear();
    // Makes room for count more records at locations of their own, so that adding them moves no
    // slot; more records than that grow the index as they come.
    void Reserve(std::size_t count);

    // The first record in table order at the location, or null.
    CPointEx* Find(const AcGePoint3d& location);
    // Starts loading the memory a lookup of location begins with, so that a Find made after
    // other work need not wait for it: of a million locations nearly every one is new. The cell
    // worked out here serves that Find.
    void Prefetch(const AcGePoint3d& location);

    std::size_t Size() const { return m_size; }

private:
    struct Cell
    {
        std::int64_t x, y, z;
        bool operator==(const Cell&) const = default;
    };
    // A slot of the open-addressing table holds the head of its cell's chain and the low bits
    // of the cell's hash, which also choose its place (far fewer than 2^32 slots); the cell
    // itself is that of the chain's first record. A node reads the location from its record
    // rather than keeping a copy: 16 bytes a record instead of 40, and a lookup that the tag
    // lets through reads one record.
    struct Slot
    {
        std::uint32_t head;
        std::uint32_t tag;
    };
    struct Node
    {
        CPointEx* pPoint;
        std::uint32_t sequence;
        std::uint32_t next;
    };

    CPointEx* FindInCells(const AcGePoint3d& location);
    // The earlier of pFirst and the first record of the slot's chain at the location.
    CPointEx* FirstInChain(std::size_t slot, const AcGePoint3d& location, CPointEx* pFirst,
                           std::uint32_t& firstSequence) const;
    void Insert(CPointEx* pPoint, std::uint32_t sequence);
    void UpdateTolerance();
    void Rebuild();
    void Grow();
    void Rehash(std::size_t slotCount);
    Cell CellOf(const AcGePoint3d& location) const;
    std::int64_t CellCoordinate(double value) const;
    static std::size_t Hash(const Cell& cell);
    static std::uint32_t Tag(std::size_t hash);
    std::size_t FindSlot(const Cell& cell) const;
    // The slot of the cell, or m_slots.size(); insertAt gets where the cell would be added.
    std::size_t ProbeSlot(const Cell& cell, std::size_t hash, std::size_t& insertAt) const;
    std::size_t FindOrAddSlot(const Cell& cell);
    std::size_t ClaimSlot(std::size_t slot, std::uint32_t tag);
    std::uint32_t NewNode(CPointEx* pPoint, std::uint32_t sequence);

    // The answer of the last lookup, kept while it stays true: the first record in table order
    // within the tolerance of m_lastLocation (null: there is none). Records are only added
    // behind it, and removing others leaves it first, so only a new tolerance or its own
    // removal ends it. Survey drawings place a point and its texts at one location one after
    // the other, so most lookups end here.
    void Remember(CPointEx* pPoint, const AcGePoint3d& location);
    void Forget();
    bool Remembers(const AcGePoint3d& location) const;

    // The cell of one location with its hash, worked out once for the prefetch, the lookup and
    // the record's insertion that follow one another; with the slot where the lookup found
    // nothing, until the slots change.
    struct Prepared
    {
        AcGePoint3d location;
        Cell cell;
        std::size_t hash;
        std::size_t slot;
        bool hasCell = false;
        bool hasSlot = false;
    };
    bool Prepares(const AcGePoint3d& location) const;
    std::size_t HashOf(const Cell& cell, const AcGePoint3d& location) const;
    std::size_t SlotFor(const AcGePoint3d& location);
    Prepared m_prepared;

    std::vector<Slot> m_slots;
    // Nodes in chunks of fixed size: no doubling of a vector of millions, and no copy on growth.
    static constexpr std::uint32_t kChunkSize = 4096;
    static constexpr std::uint32_t kChunkMask = kChunkSize - 1;
    Node& NodeAt(std::uint32_t index) { return m_chunks[index / kChunkSize][index & kChunkMask]; }
    const Node& NodeAt(std::uint32_t index) const
    {
        return m_chunks[index / kChunkSize][index & kChunkMask];
    }

    std::vector<std::unique_ptr<Node[]>> m_chunks;
    std::uint32_t m_nodeCount;
    std::uint32_t m_freeNodes;
    std::size_t m_usedSlots;
    std::size_t m_size;
    std::uint32_t m_nextSequence;
    bool m_hasTolerance;
    double m_rawTolerance;
    double m_margin;
    double m_cellsPerUnit;
    bool m_hasLast;
    CPointEx* m_pLast;
    AcGePoint3d m_lastLocation;
};
