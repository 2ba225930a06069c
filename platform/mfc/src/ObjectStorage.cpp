// Storage of small framework objects: each size's blocks cut end to end from shared slabs and
// handed out again once deleted.
#include <afx.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <sys/mman.h>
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
        return block;
    }

    void give(void* object, std::size_t size)
    {
        const std::lock_guard lock(m_lock);
        Unused*& unused = m_unused[roundedSize(size) / kStep];
        unused = ::new (object) Unused{unused};
    }

private:
    // A slab is one transparent huge page, once the program holds enough objects to fill them:
    // a million records then take a few hundred page faults, not tens of thousands, and few
    // TLB entries. The first slabs keep small pages, so that a small program stays small.
    static constexpr std::size_t kSlabBytes = std::size_t{2} << 20;
    static constexpr std::size_t kSmallPageSlabs = 2;
    struct Unused
    {
        Unused* next;
    };
    static_assert(sizeof(Unused) <= kStep);
    struct Unmap
    {
        void operator()(std::byte* slab) const { ::munmap(slab, kSlabBytes); }
    };
    using Slab = std::unique_ptr<std::byte, Unmap>;

    static std::size_t roundedSize(std::size_t size) { return (size + kStep - 1) / kStep * kStep; }

    // A huge page must start at a multiple of its size: twice the room is mapped, and what
    // lies outside the aligned slab is unmapped again.
    static Slab mapAligned()
    {
        void* room = ::mmap(nullptr, 2 * kSlabBytes, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (room == MAP_FAILED)
            throw std::bad_alloc();
        auto* begin = static_cast<std::byte*>(room);
        const auto offset = reinterpret_cast<std::uintptr_t>(begin) % kSlabBytes;
        std::byte* slab = begin + (offset == 0 ? 0 : kSlabBytes - offset);
        if (slab != begin)
            ::munmap(begin, static_cast<std::size_t>(slab - begin));
        if (std::byte* end = begin + 2 * kSlabBytes; slab + kSlabBytes != end)
            ::munmap(slab + kSlabBytes, static_cast<std::size_t>(end - (slab + kSlabBytes)));
        return Slab(slab);
    }

    void newSlab()
    {
        m_slabs.push_back(mapAligned());
        m_next = m_slabs.back().get();
        m_left = kSlabBytes;
        if (m_slabs.size() > kSmallPageSlabs)
            ::madvise(m_next, kSlabBytes, MADV_HUGEPAGE);
    }

    SpinLock m_lock;
    std::array<Unused*, kLargest / kStep + 1> m_unused{};
    std::vector<Slab> m_slabs;
    std::byte* m_next = nullptr;
    std::size_t m_left = 0;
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
