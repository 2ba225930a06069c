// CObArray: the framework's growable array of CObject pointers (it does not own them).
#pragma once

#include <afx.h>
#include <vector>

class MFC_API CObArray : public CObject
{
    DECLARE_DYNAMIC(CObArray)

public:
    CObArray() = default;
    ~CObArray() override;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }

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
    // Makes room for size elements.
    void Reserve(size_t size);

    std::vector<CObject*> m_data;
};
