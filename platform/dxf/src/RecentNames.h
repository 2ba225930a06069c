// Names seen so far in a drawing (entity types, raw layer names), numbered from 1 in the order
// of first sight, each with a value. A drawing repeats a few of them over and over, so the most
// recently used are tried before the map.
#pragma once

#include "Words.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dxf {

template <typename Value> class RecentNames
{
public:
    // The number of name; a name not seen before gets the value makeValue() returns.
    template <typename MakeValue> std::uint32_t number(std::string_view name, MakeValue makeValue)
    {
        // One comparison of the first eight bytes and the size settles most names.
        const std::uint64_t prefix = loadUpTo8(name.data(), name.size());
        for (const Recent& recent : m_recent) {
            if (recent.prefix == prefix && recent.size == name.size() &&
                (name.size() <= 8 || same(m_entries[recent.number - 1].name, name)))
                return recent.number;
        }
        auto it = m_numbers.find(name);
        if (it == m_numbers.end()) {
            m_entries.push_back({std::string(name), makeValue()});
            it = m_numbers.emplace(std::string(name), static_cast<std::uint32_t>(m_entries.size()))
                     .first;
        }
        std::rotate(m_recent.rbegin(), m_recent.rbegin() + 1, m_recent.rend());
        m_recent[0] = {prefix, name.size(), it->second};
        return it->second;
    }

    const std::string& name(std::uint32_t number) const { return m_entries[number - 1].name; }
    const Value& value(std::uint32_t number) const { return m_entries[number - 1].value; }

private:
    struct Entry
    {
        std::string name;
        Value value;
    };
    std::vector<Entry> m_entries;
    std::map<std::string, std::uint32_t, std::less<>> m_numbers;
    struct Recent
    {
        std::uint64_t prefix = 0;
        std::size_t size = ~std::size_t(0); // no name's: the slots start empty
        std::uint32_t number = 0;
    };
    std::array<Recent, 4> m_recent{};
};

} // namespace dxf
