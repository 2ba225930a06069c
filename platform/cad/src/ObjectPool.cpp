// Storage of database objects: blocks of one size class carved from large slabs, and reused
// through a free list per size once deleted.
#include "dbmain.h"

#include <array>
#include <cassert>
#include <memory>
#include <new>
#include <vector>

namespace {

// Address sanitizer builds keep the general allocator, so that it still sees every object.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Like the databases themselves, the pool is used from one thread. Sizes round up to 8 bytes,
// the alignment of the objects' doubles and pointers (none asks for more); larger objects than
// kMaxSize go to the general allocator.
class ObjectPool
{
public:
    static constexpr std::size_t kGranule = 8;
    static constexpr std::size_t kMaxSize = 512;
    static constexpr std::size_t kSlabSize = 1 << 20;

    static bool pooled(std::size_t size) { return kPooled && size <= kMaxSize; }

    void* allocate(std::size_t size)
    {
        const std::size_t sizeClass = classOf(size);
        if (FreeBlock* block = m_free[sizeClass]) {
            m_free[sizeClass] = block->next;
            return block;
        }
        const std::size_t bytes = sizeClass * kGranule;
        if (static_cast<std::size_t>(m_end - m_cursor) < bytes) {
            m_slabs.push_back(std::make_unique_for_overwrite<Granule[]>(kSlabSize / kGranule));
            m_cursor = reinterpret_cast<char*>(m_slabs.back().get());
            m_end = m_cursor + kSlabSize;
        }
        void* block = m_cursor;
        m_cursor += bytes;
        return block;
    }

    void release(void* object, std::size_t size)
    {
        const std::size_t sizeClass = classOf(size);
        auto* block = ::new (object) FreeBlock{m_free[sizeClass]};
        m_free[sizeClass] = block;
    }

private:
    struct alignas(kGranule) Granule
    {
        char bytes[kGranule];
    };
    struct FreeBlock
    {
        FreeBlock* next;
    };
    static_assert(sizeof(FreeBlock) <= kGranule);

    static std::size_t classOf(std::size_t size)
    {
        assert(size > 0 && size <= kMaxSize && "size outside the pool's classes");
        return (size + kGranule - 1) / kGranule;
    }

    std::array<FreeBlock*, kMaxSize / kGranule + 1> m_free{};
    std::vector<std::unique_ptr<Granule[]>> m_slabs;
    char* m_cursor = nullptr;
    char* m_end = nullptr;
};

// Made on first use and never destroyed: objects of a database that outlives static
// destruction still have their storage.
ObjectPool& pool()
{
    static ObjectPool* s_pool = new ObjectPool;
    return *s_pool;
}

} // namespace

void* AcDbObject::operator new(std::size_t size)
{
    return ObjectPool::pooled(size) ? pool().allocate(size) : ::operator new(size);
}

void AcDbObject::operator delete(void* object, std::size_t size) noexcept
{
    if (!object)
        return;
    if (ObjectPool::pooled(size))
        pool().release(object, size);
    else
        ::operator delete(object);
}
