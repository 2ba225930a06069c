// Spatial index over the point table, so that finding a record by location costs no table scan.
#include "PointIndex.h"

#include "PointEx.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint32_t kNoNode = 0xFFFFFFFFu; // end of a chain; a slot whose cell lost its records
constexpr std::uint32_t kEmptySlot = 0xFFFFFFFEu; // a slot never used

// The grid coordinate is a monotonic function of the coordinate (a product, then floor), so a
// record within the tolerance of a location always lies in the cells between those of the
// location minus and plus the margin. Cells are much wider than the tolerance, so a location
// near the middle of a cell needs one probe. The margin is twice the tolerance: the host's
// distance test is made in floating point and may accept a pair a rounding error farther apart.
constexpr double kCellsPerTolerance = 64.0;
constexpr double kSearchMargin = 2.0;

// Beyond this the grid coordinate is clamped: the clamped cells get crowded, but a lookup stays
// exact because every candidate is checked with the host's own test.
constexpr double kCellLimit = 4.0e18;

// Grid coordinates of survey points share factors of two, so every bit of the key is mixed into
// the low bits that pick the slot (the finaliser of splitmix64).
std::uint64_t Mix(std::uint64_t h)
{
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

} // namespace

CPointIndex::CPointIndex()
    : m_nodeCount(0), m_freeNodes(kNoNode), m_usedSlots(0), m_size(0), m_nextSequence(0),
      m_hasTolerance(false), m_rawTolerance(0.0), m_margin(0.0), m_cellsPerUnit(1.0),
      m_hasLast(false), m_pLast(nullptr)
{
}

void CPointIndex::Add(CPointEx* pPoint)
{
    assert(pPoint && "a record to index");
    UpdateTolerance();
    if (m_nextSequence == std::numeric_limits<std::uint32_t>::max())
        Rebuild(); // numbers the records afresh from 0, in the same order
    Insert(pPoint, m_nextSequence++);
    ++m_size;
    // Added where the last lookup found nothing: now it is the first there, if the tolerance
    // lets a location equal itself at all.
    if (m_hasLast && !m_pLast && Remembers(pPoint->m_position) &&
        pPoint->m_position.isEqualTo(m_lastLocation, AcGeContext::gTol))
        Remember(pPoint, m_lastLocation);
    else
        Forget();
}

void CPointIndex::Remove(CPointEx* pPoint)
{
    if (!pPoint || m_size == 0)
        return;
    if (pPoint == m_pLast)
        Forget();
    UpdateTolerance();
    m_prepared.hasSlot = false;
    const std::size_t slot = FindSlot(CellOf(pPoint->m_position));
    if (slot == m_slots.size())
        return;
    std::uint32_t* pLink = &m_slots[slot].head;
    while (*pLink != kNoNode) {
        Node& node = NodeAt(*pLink);
        if (node.pPoint == pPoint) {
            const std::uint32_t freed = *pLink;
            *pLink = node.next;
            node.pPoint = nullptr;
            node.next = m_freeNodes;
            m_freeNodes = freed;
            --m_size;
            return;
        }
        pLink = &node.next;
    }
}

void CPointIndex::Clear()
{
    m_slots.clear();
    m_chunks.clear();
    m_nodeCount = 0;
    m_freeNodes = kNoNode;
    m_usedSlots = 0;
    m_size = 0;
    m_nextSequence = 0;
    Forget();
    m_prepared = Prepared{};
}

CPointEx* CPointIndex::Find(const AcGePoint3d& location)
{
    UpdateTolerance();
    if (Remembers(location))
        return m_pLast;
    CPointEx* pFirst = FindInCells(location);
    Remember(pFirst, location);
    return pFirst;
}

void CPointIndex::Prefetch(const AcGePoint3d& location)
{
    // The texts of a point follow it at its very location, and that lookup reads no slot.
    if (m_slots.empty() || Remembers(location))
        return;
    const Cell cell = CellOf(location);
    m_prepared = Prepared{location, cell, Hash(cell), 0, true, false};
    __builtin_prefetch(&m_slots[Tag(m_prepared.hash) & (m_slots.size() - 1)]);
}

CPointEx* CPointIndex::FindInCells(const AcGePoint3d& location)
{
    if (m_size == 0)
        return nullptr;
    const double margin = m_margin;
    const Cell low =
        CellOf(AcGePoint3d(location.x - margin, location.y - margin, location.z - margin));
    const Cell high =
        CellOf(AcGePoint3d(location.x + margin, location.y + margin, location.z + margin));

    if (low == high) {
        // Well inside its cell, as nearly every location is: one probe, and a new record goes
        // where it ends.
        const std::size_t hash = HashOf(low, location);
        std::size_t insertAt = 0;
        const std::size_t slot = ProbeSlot(low, hash, insertAt);
        const bool found = slot != m_slots.size();
        m_prepared = Prepared{location, low, hash, found ? slot : insertAt, true, true};
        std::uint32_t sequence = 0;
        return found ? FirstInChain(slot, location, nullptr, sequence) : nullptr;
    }
    CPointEx* pFirst = nullptr;
    std::uint32_t firstSequence = 0;
    for (std::int64_t x = low.x; x <= high.x; ++x) {
        for (std::int64_t y = low.y; y <= high.y; ++y) {
            for (std::int64_t z = low.z; z <= high.z; ++z) {
                const std::size_t slot = FindSlot(Cell{x, y, z});
                if (slot != m_slots.size())
                    pFirst = FirstInChain(slot, location, pFirst, firstSequence);
            }
        }
    }
    return pFirst;
}

CPointEx* CPointIndex::FirstInChain(std::size_t slot, const AcGePoint3d& location, CPointEx* pFirst,
                                    std::uint32_t& firstSequence) const
{
    for (std::uint32_t n = m_slots[slot].head; n != kNoNode; n = NodeAt(n).next) {
        const Node& node = NodeAt(n);
        if (pFirst && node.sequence > firstSequence)
            continue;
        if (node.pPoint->m_position.isEqualTo(location, AcGeContext::gTol)) {
            pFirst = node.pPoint;
            firstSequence = node.sequence;
        }
    }
    return pFirst;
}

void CPointIndex::Remember(CPointEx* pPoint, const AcGePoint3d& location)
{
    m_hasLast = true;
    m_pLast = pPoint;
    m_lastLocation = location;
}

void CPointIndex::Forget()
{
    m_hasLast = false;
    m_pLast = nullptr;
}

bool CPointIndex::Remembers(const AcGePoint3d& location) const
{
    return m_hasLast && location.x == m_lastLocation.x && location.y == m_lastLocation.y &&
           location.z == m_lastLocation.z;
}

bool CPointIndex::Prepares(const AcGePoint3d& location) const
{
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    const AcGePoint3d& prepared = m_prepared.location;
    return m_prepared.hasCell && bits(location.x) == bits(prepared.x) &&
           bits(location.y) == bits(prepared.y) && bits(location.z) == bits(prepared.z);
}

std::size_t CPointIndex::HashOf(const Cell& cell, const AcGePoint3d& location) const
{
    return Prepares(location) && m_prepared.cell == cell ? m_prepared.hash : Hash(cell);
}

std::size_t CPointIndex::SlotFor(const AcGePoint3d& location)
{
    if (Prepares(location) && m_prepared.hasSlot)
        return ClaimSlot(m_prepared.slot, Tag(m_prepared.hash));
    return FindOrAddSlot(CellOf(location));
}

void CPointIndex::Insert(CPointEx* pPoint, std::uint32_t sequence)
{
    if ((m_usedSlots + 1) * 4 > m_slots.size() * 3)
        Grow();
    const std::size_t slot = SlotFor(pPoint->m_position);
    m_prepared.hasSlot = false;
    const std::uint32_t node = NewNode(pPoint, sequence);
    NodeAt(node).next = m_slots[slot].head;
    m_slots[slot].head = node;
}

void CPointIndex::UpdateTolerance()
{
    const double tolerance = AcGeContext::gTol.equalPoint();
    if (m_hasTolerance &&
        std::bit_cast<std::uint64_t>(tolerance) == std::bit_cast<std::uint64_t>(m_rawTolerance))
        return;
    m_hasTolerance = true;
    m_rawTolerance = tolerance;
    if (tolerance > 0.0 && std::isfinite(tolerance * kCellsPerTolerance)) {
        m_margin = tolerance * kSearchMargin;
        m_cellsPerUnit = 1.0 / (tolerance * kCellsPerTolerance);
    } else if (tolerance > 0.0) {
        // A tolerance too wide for any grid: one cell for all, which is the plain scan.
        m_margin = 0.0;
        m_cellsPerUnit = 0.0;
    } else {
        // Zero accepts only the same location, a negative or NaN tolerance none at all.
        m_margin = 0.0;
        m_cellsPerUnit = 1.0;
    }
    Rebuild();
}

void CPointIndex::Rebuild()
{
    std::vector<Node> live;
    live.reserve(m_size);
    for (std::uint32_t n = 0; n < m_nodeCount; ++n) {
        if (NodeAt(n).pPoint)
            live.push_back(NodeAt(n));
    }
    std::sort(live.begin(), live.end(),
              [](const Node& a, const Node& b) { return a.sequence < b.sequence; });
    if (m_usedSlots > 0) // room made ahead for the first records is empty already
        m_slots.assign(m_slots.size(), Slot{kEmptySlot, 0});
    Forget();
    m_prepared = Prepared{};
    m_chunks.clear();
    m_nodeCount = 0;
    m_freeNodes = kNoNode;
    m_usedSlots = 0;
    m_nextSequence = 0;
    for (const Node& node : live)
        Insert(node.pPoint, m_nextSequence++);
}

void CPointIndex::Reserve(std::size_t count)
{
    const auto holds = [&](std::size_t slotCount) {
        return (m_usedSlots + count) * 4 <= slotCount * 3; // the load that Insert keeps
    };
    if (holds(m_slots.size()))
        return;
    std::size_t slotCount = std::max<std::size_t>(64, m_slots.size());
    while (!holds(slotCount))
        slotCount *= 2;
    Rehash(slotCount);
}

void CPointIndex::Grow()
{
    Rehash(std::max<std::size_t>(64, m_slots.size() * 2));
}

void CPointIndex::Rehash(std::size_t slotCount)
{
    // Slots whose cell lost all its records are dropped here.
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(slotCount, Slot{kEmptySlot, 0});
    m_prepared.hasSlot = false;
    m_usedSlots = 0;
    // The tag is the hash that placed a slot, so slots move without a look at their records.
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.head == kEmptySlot || slot.head == kNoNode)
            continue;
        std::size_t i = slot.tag & mask;
        while (m_slots[i].head != kEmptySlot)
            i = (i + 1) & mask;
        m_slots[i] = slot;
        ++m_usedSlots;
    }
}

CPointIndex::Cell CPointIndex::CellOf(const AcGePoint3d& location) const
{
    return Cell{CellCoordinate(location.x), CellCoordinate(location.y), CellCoordinate(location.z)};
}

std::int64_t CPointIndex::CellCoordinate(double value) const
{
    // Shifted by half a cell, so that zero, whole numbers and decimal coordinates (a millimetre is
    // 156250 cells) lie in the middle of a cell, not on the border where two cells need a look.
    const double scaled = value * m_cellsPerUnit + 0.5;
    if (!(std::fabs(scaled) < kCellLimit)) // beyond the limit, or not a number
        return std::isnan(scaled) ? 0
                                  : static_cast<std::int64_t>(std::copysign(kCellLimit, scaled));
    // The floor without a library call: truncated, then one down below a negative fraction.
    const auto cell = static_cast<std::int64_t>(scaled);
    return static_cast<double>(cell) > scaled ? cell - 1 : cell;
}

std::uint32_t CPointIndex::Tag(std::size_t hash)
{
    return static_cast<std::uint32_t>(hash);
}

std::size_t CPointIndex::Hash(const Cell& cell)
{
    const std::uint64_t x = Mix(static_cast<std::uint64_t>(cell.x));
    const std::uint64_t y = Mix(static_cast<std::uint64_t>(cell.y) + 0x9E3779B97F4A7C15ull);
    return static_cast<std::size_t>(
        Mix(x ^ (y << 1) ^ (y >> 63) ^ static_cast<std::uint64_t>(cell.z)));
}

std::size_t CPointIndex::FindSlot(const Cell& cell) const
{
    if (m_slots.empty())
        return 0;
    std::size_t insertAt = 0;
    return ProbeSlot(cell, Hash(cell), insertAt);
}

std::size_t CPointIndex::ProbeSlot(const Cell& cell, std::size_t hash, std::size_t& insertAt) const
{
    const std::size_t mask = m_slots.size() - 1;
    const std::uint32_t tag = Tag(hash);
    insertAt = m_slots.size();
    for (std::size_t i = tag & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.head == kEmptySlot) {
            if (insertAt == m_slots.size())
                insertAt = i;
            return m_slots.size();
        }
        if (slot.head == kNoNode) {
            if (insertAt == m_slots.size())
                insertAt = i; // a slot whose cell lost its records is taken again
        } else if (slot.tag == tag && CellOf(NodeAt(slot.head).pPoint->m_position) == cell) {
            return i;
        }
    }
}

std::size_t CPointIndex::FindOrAddSlot(const Cell& cell)
{
    const std::size_t hash = Hash(cell);
    std::size_t insertAt = 0;
    const std::size_t slot = ProbeSlot(cell, hash, insertAt);
    return slot != m_slots.size() ? slot : ClaimSlot(insertAt, Tag(hash));
}

std::size_t CPointIndex::ClaimSlot(std::size_t slot, std::uint32_t tag)
{
    Slot& claimed = m_slots[slot];
    if (claimed.head == kEmptySlot)
        ++m_usedSlots;
    if (claimed.head == kEmptySlot || claimed.head == kNoNode)
        claimed = Slot{kNoNode, tag};
    return slot;
}

std::uint32_t CPointIndex::NewNode(CPointEx* pPoint, std::uint32_t sequence)
{
    if (m_freeNodes != kNoNode) {
        const std::uint32_t node = m_freeNodes;
        m_freeNodes = NodeAt(node).next;
        NodeAt(node) = Node{pPoint, sequence, kNoNode};
        return node;
    }
    if ((m_nodeCount & kChunkMask) == 0)
        m_chunks.push_back(std::make_unique<Node[]>(kChunkSize));
    const std::uint32_t node = m_nodeCount++;
    NodeAt(node) = Node{pPoint, sequence, kNoNode};
    return node;
}
