// CObject with its run-time class records, and CObArray.
#include <afx.h>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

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

void CObArray::FreeBlock::operator()(CObject** block) const
{
    std::free(block);
}

// Grows by an eighth rather than doubling: an array of a million pointers then holds at most
// an eighth more room than it uses, and the copies of its growth stay linear in all.
void CObArray::Reserve(size_t size)
{
    if (size <= m_capacity)
        return;
    constexpr size_t kLeast = 16;
    const size_t capacity = std::max(size, m_size + m_size / 8 + kLeast);
    constexpr size_t kSlot = sizeof(void*); // the size of every object pointer here
    if (capacity > std::numeric_limits<size_t>::max() / kSlot)
        throw std::bad_alloc();
    void* grown = std::realloc(m_data.get(), capacity * kSlot);
    if (!grown)
        throw std::bad_alloc();
    static_cast<void>(m_data.release()); // realloc took the old block
    m_data.reset(static_cast<CObject**>(grown));
    m_capacity = capacity;
}

void CObArray::GrowTo(INT_PTR index, CObject* element)
{
    assert(index >= 0 && "CObArray index out of range");
    const auto at = static_cast<size_t>(index);
    if (at >= m_size) {
        Reserve(at + 1);
        std::fill(m_data.get() + m_size, m_data.get() + at, nullptr);
        m_size = at + 1;
    }
    m_data[at] = element;
}

void CObArray::RemoveAt(INT_PTR index, INT_PTR count)
{
    assert(index >= 0 && count >= 0 && index + count <= GetSize() &&
           "CObArray::RemoveAt out of range");
    if (index < 0 || count <= 0 || index + count > GetSize())
        return;
    CObject** first = m_data.get() + index;
    std::copy(first + count, m_data.get() + m_size, first);
    m_size -= static_cast<size_t>(count);
}

void CObArray::RemoveAll()
{
    m_data.reset();
    m_size = 0;
    m_capacity = 0;
}
