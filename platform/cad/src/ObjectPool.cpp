// Storage of database objects: blocks of one size class carved from large slabs, and reused
// through a free list per size once deleted. Helper threads carve from pools of their own.
#include "cad/ThreadObjectPool.h"
#include "dbmain.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <utility>
#include <vector>

#if defined(OSTREL_SANITIZE)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace cad::detail {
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

} // namespace

// Used from one thread at a time. Sizes round up to 8 bytes, the alignment of the objects'
// doubles and pointers (none asks for more); larger objects than kMaxSize go to the general
// allocator. Slabs are never given back: an object made from one may be freed from another pool.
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
        ++m_used[sizeClass];
        if (FreeBlock* block = m_free[sizeClass]) {
            unpoison(block, sizeof(FreeBlock));
            m_free[sizeClass] = block->next;
            --m_freeCount[sizeClass];
            poison(block, bytes);
            unpoison(block, size);
            return block;
        }
        if (static_cast<std::size_t>(m_end - m_cursor) < bytes)
            newRoom();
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
        ++m_freeCount[sizeClass];
        poison(block, sizeClass * kGranule);
    }

    // Gives a new pool free blocks, as many of each size as pools used before their first
    // refill, and the room left in a slab.
    void start(ObjectPool& to)
    {
        for (std::size_t c = 0; c < m_free.size(); ++c)
            moveFree(c, std::min(m_firstUse[c], m_freeCount[c]), to);
        if (m_spareRoom.empty())
            return;
        std::tie(to.m_cursor, to.m_end) = m_spareRoom.back();
        m_spareRoom.pop_back();
    }

    // Moves free blocks to the other pool: as many of each size as it used since the last time.
    void refill(ObjectPool& to)
    {
        if (!to.m_refilled) {
            to.m_firstUse = to.m_used;
            to.m_refilled = true;
        }
        for (std::size_t c = 0; c < m_free.size(); ++c) {
            const std::size_t wanted =
                to.m_used[c] > to.m_freeCount[c] ? to.m_used[c] - to.m_freeCount[c] : 0;
            moveFree(c, std::min(wanted, m_freeCount[c]), to);
            to.m_used[c] = 0;
        }
    }

    // Takes everything the other pool holds: its slabs, its free blocks and its room.
    void absorb(ObjectPool& from)
    {
        const auto& firstUse = from.m_refilled ? from.m_firstUse : from.m_used;
        for (std::size_t c = 0; c < m_free.size(); ++c) {
            from.moveFree(c, from.m_freeCount[c], *this);
            m_firstUse[c] = std::max(m_firstUse[c], firstUse[c]);
        }
        for (auto& slab : from.m_slabs)
            m_slabs.push_back(std::move(slab));
        from.m_slabs.clear();
        if (from.m_end - from.m_cursor >= static_cast<std::ptrdiff_t>(kMaxSize))
            m_spareRoom.emplace_back(from.m_cursor, from.m_end);
        from.m_cursor = from.m_end = nullptr;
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
    static constexpr std::size_t kClasses = kMaxSize / kGranule + 1;

    // A slab's pages are asked of the system in one call that maps them all: the objects of a
    // large drawing would otherwise meet their memory one page fault at a time.
    struct Unmap
    {
        void operator()(Granule* slab) const
        {
#if defined(OSTREL_SANITIZE)
            __lsan_unregister_root_region(slab, kSlabSize);
#endif
            ::munmap(slab, kSlabSize);
        }
    };
    using Slab = std::unique_ptr<Granule[], Unmap>;
    static Slab newSlab()
    {
        int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#if defined(MAP_POPULATE)
        flags |= MAP_POPULATE;
#endif
        void* room = ::mmap(nullptr, kSlabSize, PROT_READ | PROT_WRITE, flags, -1, 0);
        if (room == MAP_FAILED)
            throw std::bad_alloc();
#if defined(OSTREL_SANITIZE)
        // LeakSanitizer looks for pointers in the heap and in the regions it is told of, and an
        // object may hold the only pointer to heap memory.
        __lsan_register_root_region(room, kSlabSize);
#endif
        return Slab(static_cast<Granule*>(room));
    }

    static std::size_t classOf(std::size_t size)
    {
        assert(size > 0 && size <= kMaxSize && "size outside the pool's classes");
        return (size + kGranule - 1) / kGranule;
    }

    // Room from a slab another pool left, or a new slab.
    void newRoom()
    {
        if (!m_spareRoom.empty()) {
            std::tie(m_cursor, m_end) = m_spareRoom.back();
            m_spareRoom.pop_back();
            return;
        }
        m_slabs.push_back(newSlab());
        m_cursor = reinterpret_cast<char*>(m_slabs.back().get());
        m_end = m_cursor + kSlabSize;
        poison(m_cursor, kSlabSize);
    }

    // Moves the first count free blocks of a size class to the front of the other pool's list.
    void moveFree(std::size_t sizeClass, std::size_t count, ObjectPool& to)
    {
        if (count == 0)
            return;
        FreeBlock* first = m_free[sizeClass];
        FreeBlock* last = first;
        for (std::size_t i = 1; i < count; ++i) {
            unpoison(last, sizeof(FreeBlock));
            FreeBlock* next = last->next;
            poison(last, sizeof(FreeBlock));
            last = next;
        }
        unpoison(last, sizeof(FreeBlock));
        m_free[sizeClass] = last->next;
        last->next = to.m_free[sizeClass];
        poison(last, sizeof(FreeBlock));
        to.m_free[sizeClass] = first;
        m_freeCount[sizeClass] -= count;
        to.m_freeCount[sizeClass] += count;
    }

    std::array<FreeBlock*, kClasses> m_free{};
    std::array<std::size_t, kClasses> m_freeCount{};
    std::array<std::size_t, kClasses> m_used{}; // blocks handed out since the last refill
    // A helper's pool: the blocks it used before its first refill. The shared pool: the most any
    // helper's pool used so, which a new one is given to begin with.
    std::array<std::size_t, kClasses> m_firstUse{};
    bool m_refilled = false;
    std::vector<Slab> m_slabs;
    char* m_cursor = nullptr;
    char* m_end = nullptr;
    std::vector<std::pair<char*, char*>> m_spareRoom; // ends of slabs that other pools left
};

namespace {

// Made on first use and never destroyed: objects of a database that outlives static
// destruction still have their storage.
ObjectPool& sharedPool()
{
    static ObjectPool* s_pool = new ObjectPool;
    return *s_pool;
}

// The pool of a thread inside ThreadObjectPool::Use; null: the shared pool. The library is
// loaded with the program, so its thread data sits at a fixed place and needs no lookup.
[[gnu::tls_model("initial-exec")]] thread_local ObjectPool* t_pool = nullptr;

ObjectPool& currentPool()
{
    return t_pool ? *t_pool : sharedPool();
}

} // namespace
} // namespace cad::detail

namespace cad {

ThreadObjectPool::ThreadObjectPool() : m_pool(std::make_unique<detail::ObjectPool>())
{
    detail::sharedPool().start(*m_pool);
}

ThreadObjectPool::~ThreadObjectPool()
{
    detail::sharedPool().absorb(*m_pool);
}

void ThreadObjectPool::refill()
{
    detail::sharedPool().refill(*m_pool);
}

ThreadObjectPool::Use::Use(ThreadObjectPool& pool) : m_previous(detail::t_pool)
{
    detail::t_pool = pool.m_pool.get();
}

ThreadObjectPool::Use::~Use()
{
    detail::t_pool = m_previous;
}

} // namespace cad

void* AcDbObject::operator new(std::size_t size)
{
    using cad::detail::ObjectPool;
    return ObjectPool::pooled(size) ? cad::detail::currentPool().allocate(size)
                                    : ::operator new(size);
}

void AcDbObject::operator delete(void* object, std::size_t size) noexcept
{
    using cad::detail::ObjectPool;
    if (!object)
        return;
    if (ObjectPool::pooled(size))
        cad::detail::currentPool().release(object, size);
    else
        ::operator delete(object);
}
