// Storage for the database objects that a helper thread makes while the thread that owns the
// databases goes on making and freeing its own: a drawing reader builds entities on several
// threads and hands them to one database.
#pragma once

#include "../adesk.h"

#include <memory>

namespace cad {

namespace detail {
class ObjectPool;
}

// Blocks of the object pool that only one thread at a time carves objects from, with no lock.
// Made, refilled and ended on the thread that owns the databases, while no Use of it is open;
// the objects made from it stay valid after it ends and are freed like any others.
class CAD_API ThreadObjectPool
{
public:
    ThreadObjectPool();
    // Gives the blocks it holds unused back to the shared pool.
    ~ThreadObjectPool();
    ThreadObjectPool(const ThreadObjectPool&) = delete;
    ThreadObjectPool& operator=(const ThreadObjectPool&) = delete;

    // Takes from the shared pool's freed blocks as many as it used since it was last refilled,
    // so that a drawing read on threads reuses the storage of one freed before it.
    void refill();

    // While one lives, the objects its thread makes, and those it frees, use this pool.
    class CAD_API Use
    {
    public:
        explicit Use(ThreadObjectPool& pool);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        detail::ObjectPool* m_previous;
    };

private:
    std::unique_ptr<detail::ObjectPool> m_pool;
};

} // namespace cad
