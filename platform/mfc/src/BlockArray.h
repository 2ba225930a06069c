// A sequence kept in blocks of a fixed count: it grows without moving what it holds (a million
// list rows never stand twice in memory) and finds an element with a shift and a mask, where a
// deque's arithmetic cost a list filled cell by cell more than the cell itself.
#pragma once

#include "Prefault.h"

#include <cassert>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace mfc::detail {

template <typename T> class BlockArray
{
    // A block is raw room that an element takes when it is added: made all at once, a block of
    // a million-row list met its fresh pages on the thread that filled it.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "elements are copied into raw room and never destroyed");
    static constexpr std::size_t kShift = 12;
    static constexpr std::size_t kBlockCount = std::size_t{1} << kShift;
    static constexpr std::size_t kMask = kBlockCount - 1;

public:
    template <typename Array, typename Element> class Iterator
    {
    public:
        Iterator(Array* array, std::size_t index) : m_array(array), m_index(index) {}
        Element& operator*() const { return (*m_array)[m_index]; }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_index != other.m_index; }

    private:
        Array* m_array;
        std::size_t m_index;
    };

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T& operator[](std::size_t index)
    {
        assert(index < m_size && "index out of range");
        return m_blocks[index >> kShift][index & kMask];
    }
    const T& operator[](std::size_t index) const
    {
        assert(index < m_size && "index out of range");
        return m_blocks[index >> kShift][index & kMask];
    }
    auto begin() { return Iterator<BlockArray, T>(this, 0); }
    auto end() { return Iterator<BlockArray, T>(this, m_size); }
    auto begin() const { return Iterator<const BlockArray, const T>(this, 0); }
    auto end() const { return Iterator<const BlockArray, const T>(this, m_size); }

    void push_back(const T& value)
    {
        if (m_size == m_blocks.size() * kBlockCount)
            newBlock();
        ::new (&m_blocks[m_size >> kShift][m_size & kMask]) T(value);
        ++m_size;
    }
    // Inserts before index (at the end when index is the size); the elements after it move up.
    // value is taken as a copy: it may be one of this array's elements, which the shift moves.
    void insert(std::size_t index, T value)
    {
        assert(index <= m_size && "index out of range");
        push_back(value);
        for (std::size_t i = m_size - 1; i > index; --i)
            (*this)[i] = std::move((*this)[i - 1]);
        (*this)[index] = std::move(value);
    }
    void erase(std::size_t index)
    {
        assert(index < m_size && "index out of range");
        for (std::size_t i = index; i + 1 < m_size; ++i)
            (*this)[i] = (*this)[i + 1];
        --m_size;
        // One spare block is kept, so that adding and removing at an edge stays cheap.
        if (m_blocks.size() * kBlockCount - m_size >= 2 * kBlockCount)
            m_blocks.pop_back();
    }
    // Grows to size elements, the new ones copies of value.
    void resize(std::size_t size, const T& value)
    {
        while (m_size < size)
            push_back(value);
    }
    void clear()
    {
        m_blocks.clear();
        m_size = 0;
    }

private:
    // Those of a small array are touched as they fill; a large one's pages are made resident
    // by the framework's other thread while its first elements go in.
    static constexpr std::size_t kTouchedBlocks = 4;
    struct FreeRoom
    {
        void operator()(T* room) const { ::operator delete(room); }
    };

    void newBlock()
    {
        constexpr std::size_t kBytes = kBlockCount * sizeof(T);
        std::unique_ptr<T[], FreeRoom> room(static_cast<T*>(::operator new(kBytes)));
        m_blocks.push_back(std::move(room));
        if (m_blocks.size() > kTouchedBlocks)
            prefault(m_blocks.back().get(), kBytes);
    }

    std::vector<std::unique_ptr<T[], FreeRoom>> m_blocks;
    std::size_t m_size = 0;
};

} // namespace mfc::detail
