// Entity counts by type number and layer id, as the reader reports them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <dbid.h>
#include <unordered_map>
#include <vector>

namespace dxf::detail {

class EntityTally
{
public:
    struct Count
    {
        std::uint32_t type = 0;
        AcDbObjectId layer;
        std::uint64_t count = 0;
    };

    void add(std::uint32_t type, AcDbObjectId layer, std::uint64_t n = 1)
    {
        const std::uint64_t key = (std::uint64_t(type) << 32) | layer.index();
        // A drawing repeats a few pairs of type and layer (point, number, height) over and over.
        for (const auto& [recentKey, index] : m_recent) {
            if (recentKey == key) {
                m_counts[index].count += n;
                return;
            }
        }
        auto [it, added] = m_index.try_emplace(key, m_counts.size());
        if (added)
            m_counts.push_back({type, layer, 0});
        m_counts[it->second].count += n;
        std::rotate(m_recent.rbegin(), m_recent.rbegin() + 1, m_recent.rend());
        m_recent[0] = {key, it->second};
    }
    // In the order each type and layer was first counted.
    const std::vector<Count>& counts() const { return m_counts; }
    void clear()
    {
        m_index.clear();
        m_counts.clear();
        m_recent = {};
    }

private:
    std::unordered_map<std::uint64_t, std::size_t> m_index;
    std::vector<Count> m_counts;
    // The last keys counted, with their count; no type is 0, so the slots start unused.
    std::array<std::pair<std::uint64_t, std::size_t>, 4> m_recent{};
};

} // namespace dxf::detail
