// The answers to the last few questions of one kind, kept before a fuller lookup.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace cad::detail {

// For a question asked once per entity whose answer follows from a key that takes only a
// handful of values in a drawing (a class, a layer): looking through the last few keys is
// cheaper than a hash, and a drawing's entities mostly cycle through fewer keys than it keeps.
template <typename Key, typename Value, std::size_t Count = 8> class RecentAnswers
{
public:
    // The answer kept for key, or null.
    const Value* find(const Key& key) const
    {
        for (std::size_t i = 0; i < m_used; ++i) {
            if (m_keys[i] == key)
                return &m_values[i];
        }
        return nullptr;
    }

    // Keeps an answer in place of the oldest one.
    void remember(const Key& key, const Value& value)
    {
        m_keys[m_next] = key;
        m_values[m_next] = value;
        m_next = (m_next + 1) % Count;
        m_used = std::min(m_used + 1, Count);
    }

    void clear()
    {
        m_used = 0;
        m_next = 0;
    }

private:
    std::array<Key, Count> m_keys{};
    std::array<Value, Count> m_values{};
    std::size_t m_used = 0;
    std::size_t m_next = 0;
};

} // namespace cad::detail
