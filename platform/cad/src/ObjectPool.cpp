// Storage of database objects: blocks of one size class carved from large slabs, and reused
// through a free list per size once deleted.
#include "dbmain.h"

#include <array>
#include <cassert>
#include <memory>
#include <new>
#include <vector>

#if defined(OSTREL_SANITIZE)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Under AddressSanitizer a block is addressable only while it holds an object, and only for the
// object's own size: a use after delete, or past the object's end, is reported as it would be
// for the general allocator.
void poison([[maybe_unused]] void* bytes, [[maybe_unused]] std::size_t size)
{
#if defined(OSTREL_SANITIZE)
    ASAN_POISON_MEMORY_REGION(bytes, size);
#endif
}

void unpoison([[maybe_unused]] void* bytes, [[maybe_unused]] std::size_t size)
{
#if defined(OSTREL_SANITIZE)
    ASAN_UNPOISON_MEMORY_REGION(bytes, size);
#endif
}

// Like the databases themselves, the pool is used from one thread. Sizes round up to 8 bytes,
// the alignment of the objects' doubles and pointers (none asks for more); larger objects than
// kMaxSize go to the general allocator.
class ObjectPool
{
public:
    static constexpr std::size_t kGranule = 8;
    static constexpr std::size_t kMaxSize = 512;
    static constexpr std::size_t kSlabSize = 1 << 20;

    static bool pooled(std::size_t size) { return size <= kMaxSize; }

    void* allocate(std::size_t size)
    {
        const std::size_t sizeClass = classOf(size);
        const std::size_t bytes = sizeClass * kGranule;
        if (FreeBlock* block = m_free[sizeClass]) {
            unpoison(block, sizeof(FreeBlock));
            m_free[sizeClass] = block->next;
            poison(block, bytes);
            unpoison(block, size);
            return block;
        }
        if (static_cast<std::size_t>(m_end - m_cursor) < bytes) {
            m_slabs.push_back(std::make_unique_for_overwrite<Granule[]>(kSlabSize / kGranule));
            m_cursor = reinterpret_cast<char*>(m_slabs.back().get());
            m_end = m_cursor + kSlabSize;
            poison(m_cursor, kSlabSize);
        }
        void* block = m_cursor;
        m_cursor += bytes;
        unpoison(block, size);
        return block;
    }

    void release(void* object, std::size_t size)
    {
        const std::size_t sizeClass = classOf(size);
        auto* block = ::new (object) FreeBlock{m_free[sizeClass]};
        m_free[sizeClass] = block;
        poison(block, sizeClass * kGranule);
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
