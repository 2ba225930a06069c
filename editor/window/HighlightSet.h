// The entities the view draws highlighted, as one bit per object-table slot: a million ids are
// taken in one pass, and the repaint asks each item in view in constant time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace cadhost {

class HighlightSet
{
public:
    template <typename Id> void assign(std::span<const Id> ids)
    {
        std::uint32_t last = 0;
        for (const Id& id : ids)
            last = std::max(last, id.index());
        m_bits.assign(ids.empty() ? 0 : last / 64 + 1, 0);
        m_count = 0;
        for (const Id& id : ids) {
            std::uint64_t& word = m_bits[id.index() / 64];
            const std::uint64_t bit = std::uint64_t(1) << (id.index() % 64);
            m_count += (word & bit) == 0 ? 1 : 0;
            word |= bit;
        }
    }
    void clear()
    {
        m_bits.clear();
        m_count = 0;
    }
    bool empty() const { return m_count == 0; }
    std::size_t size() const { return m_count; }
    // Calls f(slot) for each slot in the set, ascending.
    template <typename F> void forEach(F&& f) const
    {
        for (std::size_t w = 0; w < m_bits.size(); ++w) {
            for (std::uint64_t bits = m_bits[w]; bits != 0; bits &= bits - 1)
                f(std::uint32_t(w * 64 + std::size_t(std::countr_zero(bits))));
        }
    }
    bool contains(std::uint32_t slot) const
    {
        return slot / 64 < m_bits.size() && (m_bits[slot / 64] >> (slot % 64) & 1) != 0;
    }

private:
    std::vector<std::uint64_t> m_bits;
    std::size_t m_count = 0;
};

} // namespace cadhost
