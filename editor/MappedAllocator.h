// Memory that goes back to the system as soon as it is freed: the run report's pass over the
// drawing runs on a thread of its own, and the heap of such a thread keeps what it frees for
// the rest of the run, where the main thread would have used it again.
#pragma once

#include <cstddef>
#include <new>
#include <sys/mman.h>

namespace cadhost {

// For the pass's large tables: each allocation is a mapping of its own.
template <typename T> class MappedAllocator
{
public:
    using value_type = T;

    MappedAllocator() = default;
    template <typename U> MappedAllocator(const MappedAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        void* room = ::mmap(nullptr, count * sizeof(T), PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (room == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<T*>(room);
    }
    void deallocate(T* memory, std::size_t count) noexcept { ::munmap(memory, count * sizeof(T)); }

    friend bool operator==(const MappedAllocator&, const MappedAllocator&) { return true; }
};

} // namespace cadhost
