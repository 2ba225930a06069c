// CObArray: the framework's growable array of CObject pointers (it does not own them).
#pragma once

#include <afx.h>
#include <memory>

class MFC_API CObArray : public CObject
{
    DECLARE_DYNAMIC(CObArray)

public:
    CObArray() = default;
    ~CObArray() override;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_size); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_size == 0; }

    CObject* GetAt(INT_PTR index) const { return m_data[Checked(index)]; }
    void SetAt(INT_PTR index, CObject* element) { m_data[Checked(index)] = element; }
    CObject*& ElementAt(INT_PTR index) { return m_data[Checked(index)]; }
    CObject* operator[](INT_PTR index) const { return GetAt(index); }
    CObject*& operator[](INT_PTR index) { return ElementAt(index); }

    // Grows the array (new slots are null) when the index is past the end. Appending within the
    // room already reserved, the common case of a table filled record by record, stays inline.
    void SetAtGrow(INT_PTR index, CObject* element)
    {
        if (static_cast<size_t>(index) == m_size && m_size < m_capacity) {
            m_data[m_size++] = element;
            return;
        }
        GrowTo(index, element);
    }
    INT_PTR Add(CObject* element)
    {
        SetAtGrow(GetSize(), element);
        return GetSize() - 1;
    }
    // Closes the gap; the elements after it keep their order.
    void RemoveAt(INT_PTR index, INT_PTR count = 1);
    void RemoveAll();

private:
    struct FreeBlock
    {
        void operator()(CObject** block) const;
    };

    size_t Checked(INT_PTR index) const
    {
        assert(index >= 0 && index < GetSize() && "CObArray index out of range");
        return static_cast<size_t>(index);
    }
    // Makes room for size elements.
    void Reserve(size_t size);
    // SetAtGrow past the reserved room or past the end.
    void GrowTo(INT_PTR index, CObject* element);

    // A block of the C allocator, grown with realloc: a large one is remapped rather than copied,
    // so a million pointers never stand twice in memory.
    std::unique_ptr<CObject*[], FreeBlock> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};
