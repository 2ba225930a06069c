// AcArray: the host's growable array of values, on a std::vector.
#pragma once

#include <algorithm>
#include <cassert>
#include <vector>

// Keeps values in one contiguous vector and presents sizes and positions as int, where the vector
// itself uses size_t. Element access by index, first and last goes through at, and searches go
// through find, so range checks and the meaning of start each live in one place. Calls that change
// the array and return it can be chained. References and iterators into the array stay good only
// until a call that reallocates or shifts its elements.
template <typename T> class AcArray
{
public:
    AcArray() = default;
    explicit AcArray(int physicalLength)
    {
        // A negative length must not reach reserve: converted to size_t it would be huge and make
        // reserve throw.
        m_items.reserve(physicalLength > 0 ? physicalLength : 0);
    }

    int length() const { return static_cast<int>(m_items.size()); }
    int physicalLength() const { return static_cast<int>(m_items.capacity()); }
    bool isEmpty() const { return m_items.empty(); }

    // Appends value; returns its index.
    int append(const T& value)
    {
        m_items.push_back(value);
        return length() - 1;
    }
    AcArray& append(const AcArray& other)
    {
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return *this;
    }
    AcArray& insertAt(int index, const T& value)
    {
        // index may equal length(), which appends: with 3 elements, 0 to 3 are accepted.
        assert(index >= 0 && index <= length() && "AcArray::insertAt: index out of range");
        m_items.insert(m_items.begin() + index, value);
        return *this;
    }
    // Removes the element at index and closes the gap.
    AcArray& removeAt(int index)
    {
        assert(index >= 0 && index < length() && "AcArray::removeAt: index out of range");
        m_items.erase(m_items.begin() + index);
        return *this;
    }
    // Removes the first element equal to value; false when there is none.
    bool remove(const T& value, int start = 0)
    {
        int index = 0;
        if (!find(value, index, start))
            return false;
        removeAt(index);
        return true;
    }
    bool removeFirst(const T& value) { return remove(value, 0); }
    AcArray& removeAll()
    {
        // The capacity stays, so refilling up to the former length does not allocate.
        m_items.clear();
        return *this;
    }
    AcArray& setPhysicalLength(int n)
    {
        // Only ever grows the capacity and never drops elements; the test also keeps a negative n
        // away from reserve.
        if (n > physicalLength())
            m_items.reserve(n);
        return *this;
    }

    T& at(int index)
    {
        assert(index >= 0 && index < length() && "AcArray::at: index out of range");
        return m_items[index];
    }
    const T& at(int index) const
    {
        assert(index >= 0 && index < length() && "AcArray::at: index out of range");
        return m_items[index];
    }
    T& operator[](int index) { return at(index); }
    const T& operator[](int index) const { return at(index); }
    T& first() { return at(0); }
    const T& first() const { return at(0); }
    // Needs a non-empty array: with length 0 the index is -1, which trips the assertion in at.
    T& last() { return at(length() - 1); }
    const T& last() const { return at(length() - 1); }

    // Finds value from start on; sets foundAt to its index.
    bool find(const T& value, int& foundAt, int start = 0) const
    {
        if (start < 0)
            start = 0;
        // A start at or past the end finds nothing, and foundAt is then left as the caller had it.
        for (int i = start; i < length(); ++i) {
            if (m_items[i] == value) {
                foundAt = i;
                return true;
            }
        }
        return false;
    }
    bool contains(const T& value, int start = 0) const { return findFrom(value, start) >= 0; }
    AcArray& reverse()
    {
        std::reverse(m_items.begin(), m_items.end());
        return *this;
    }

    bool operator==(const AcArray& other) const = default;

    // Range access for modern callers.
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    // The index of value from start on, or -1.
    int findFrom(const T& value, int start) const
    {
        // find writes index only on a hit.
        int index = -1;
        return find(value, index, start) ? index : -1;
    }

    std::vector<T> m_items;
};
