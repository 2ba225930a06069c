// CObject with its run-time class records, and CObArray.
#include <afx.h>
#include <algorithm>

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF,
                                             nullptr, nullptr};

CObject::~CObject() = default;

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
        if (c == base)
            return TRUE;
    }
    return FALSE;
}

IMPLEMENT_DYNAMIC(CObArray, CObject)

CObArray::~CObArray() = default;

CObject* CObArray::GetAt(INT_PTR index) const
{
    assert(index >= 0 && index < GetSize() && "CObArray index out of range");
    return m_data[static_cast<size_t>(index)];
}

void CObArray::SetAt(INT_PTR index, CObject* element)
{
    assert(index >= 0 && index < GetSize() && "CObArray index out of range");
    m_data[static_cast<size_t>(index)] = element;
}

CObject*& CObArray::ElementAt(INT_PTR index)
{
    assert(index >= 0 && index < GetSize() && "CObArray index out of range");
    return m_data[static_cast<size_t>(index)];
}

// Grows by an eighth rather than doubling: an array of a million pointers then holds at most
// an eighth more room than it uses, and the copies of its growth stay linear in all.
void CObArray::Reserve(size_t size)
{
    if (size <= m_data.capacity())
        return;
    constexpr size_t kLeast = 16;
    m_data.reserve(std::max(size, m_data.size() + m_data.size() / 8 + kLeast));
}

void CObArray::SetAtGrow(INT_PTR index, CObject* element)
{
    assert(index >= 0 && "CObArray index out of range");
    if (index >= GetSize()) {
        Reserve(static_cast<size_t>(index) + 1);
        m_data.resize(static_cast<size_t>(index) + 1, nullptr);
    }
    m_data[static_cast<size_t>(index)] = element;
}

INT_PTR CObArray::Add(CObject* element)
{
    Reserve(m_data.size() + 1);
    m_data.push_back(element);
    return GetSize() - 1;
}

void CObArray::RemoveAt(INT_PTR index, INT_PTR count)
{
    assert(index >= 0 && count >= 0 && index + count <= GetSize() &&
           "CObArray::RemoveAt out of range");
    if (index < 0 || count <= 0 || index + count > GetSize())
        return;
    m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
}

void CObArray::RemoveAll()
{
    m_data.clear();
}
