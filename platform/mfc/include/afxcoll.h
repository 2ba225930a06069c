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

    CObject* GetAt(INT_PTR index) const;
    void SetAt(INT_PTR index, CObject* element);
    CObject*& ElementAt(INT_PTR index);
    CObject* operator[](INT_PTR index) const { return GetAt(index); }
    CObject*& operator[](INT_PTR index) { return ElementAt(index); }

    // Grows the array (new slots are null) when the index is past the end.
    void SetAtGrow(INT_PTR index, CObject* element);
    INT_PTR Add(CObject* element);
    // Closes the gap; the elements after it keep their order.
    void RemoveAt(INT_PTR index, INT_PTR count = 1);
    void RemoveAll();

private:
    struct FreeBlock
    {
        void operator()(CObject** block) const;
    };

    // Makes room for size elements.
    void Reserve(size_t size);

    // A block of the C allocator, grown with realloc: a large one is remapped rather than copied,
    // so a million pointers never stand twice in memory.
    std::unique_ptr<CObject*[], FreeBlock> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};
