// Storage of small framework objects: each size's blocks cut end to end from shared slabs and
// handed out again once deleted.
#include "Prefault.h"

#include <afx.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace {

// Taking or giving a block is a few pointer moves, and threads seldom make framework objects at
// the same moment: one exchange on a flag guards it, where a mutex took two library calls.
class SpinLock
{
public:
    void lock()
    {
        while (m_taken.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void unlock() { m_taken.clear(std::memory_order_release); }

private:
    std::atomic_flag m_taken;
};

// Objects of any one class are of one size, and a program has few classes, so a free list per
// multiple of 8 bytes (the alignment of the objects' pointers and doubles; none asks for more)
// reuses nearly every deleted block. Objects may be made on any thread: one lock guards all.
class ObjectStorage
{
public:
    static constexpr std::size_t kStep = 8;
    static constexpr std::size_t kLargest = 256;

    static bool holds(std::size_t size) { return size <= kLargest; }

    void* take(std::size_t size)
    {
        const std::size_t bytes = roundedSize(size);
        const std::lock_guard lock(m_lock);
        Unused*& unused = m_unused[bytes / kStep];
        if (unused) {
            Unused* block = unused;
            unused = block->next;
            return block;
        }
        if (m_left < bytes)
            newSlab();
        std::byte* block = m_next;
        m_next += bytes;
        m_left -= bytes;
        if (m_unwarmed != 0 && m_left < m_unwarmed + kWarmAhead)
            warmAhead();
        return block;
    }

    void give(void* object, std::size_t size)
    {
        const std::lock_guard lock(m_lock);
        Unused*& unused = m_unused[roundedSize(size) / kStep];
        unused = ::new (object) Unused{unused};
    }

private:
    static constexpr std::size_t kSlabBytes = 1 << 20;
    struct alignas(kStep) Cell
    {
        std::byte bytes[kStep];
    };
    struct Unused
    {
        Unused* next;
    };
    static_assert(sizeof(Unused) <= kStep);

    // Once the program holds many objects, a slab's pages are made resident a little ahead of
    // the objects cut from them, by the thread of Prefault.h; the first slabs are a small
    // program's and are touched as they are used. Never more than that little is resident
    // unused.
    static constexpr std::size_t kTouchedSlabs = 4;
    static constexpr std::size_t kWarmAhead = 128 << 10;

    static std::size_t roundedSize(std::size_t size) { return (size + kStep - 1) / kStep * kStep; }

    void newSlab()
    {
        m_slabs.push_back(std::make_unique_for_overwrite<Cell[]>(kSlabBytes / kStep));
        m_next = reinterpret_cast<std::byte*>(m_slabs.back().get());
        m_left = kSlabBytes;
        m_unwarmed = m_slabs.size() > kTouchedSlabs ? kSlabBytes : 0;
    }

    void warmAhead()
    {
        const std::size_t piece = std::min(kWarmAhead, m_unwarmed);
        mfc::detail::prefault(m_next + m_left - m_unwarmed, piece);
        m_unwarmed -= piece;
    }

    SpinLock m_lock;
    std::array<Unused*, kLargest / kStep + 1> m_unused{};
    std::vector<std::unique_ptr<Cell[]>> m_slabs;
    std::byte* m_next = nullptr;
    std::size_t m_left = 0;
    std::size_t m_unwarmed = 0; // bytes at the slab's end not yet asked to be made resident
};

// Made on first use and never destroyed, so that an object deleted during static destruction
// still finds its storage.
ObjectStorage& storage()
{
    static ObjectStorage* s_storage = new ObjectStorage;
    return *s_storage;
}

// Sanitizer builds give each object to the general allocator, so that a leaked or overrun
// object is reported as such.
#if defined(OSTREL_SANITIZE)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

} // namespace

void* CObject::operator new(std::size_t size)
{
    if (kPooled && ObjectStorage::holds(size))
        return storage().take(size);
    return ::operator new(size);
}

void CObject::operator delete(void* object, std::size_t size) noexcept
{
    if (!object)
        return;
    if (kPooled && ObjectStorage::holds(size))
        storage().give(object, size);
    else
        ::operator delete(object);
}
