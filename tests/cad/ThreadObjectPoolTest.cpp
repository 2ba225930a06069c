// Objects made on helper threads from pools of their own: they outlive the pool, are freed on
// the owning thread, and the storage freed there is what a refilled pool hands out next.
#include <cad/ThreadObjectPool.h>
#include <dbents.h>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

using Points = std::vector<std::unique_ptr<AcDbPoint>>;

// Points made on a thread of their own from the pool.
Points makeOnThread(cad::ThreadObjectPool& pool, int count)
{
    Points points;
    std::thread([&] {
        const cad::ThreadObjectPool::Use use(pool);
        for (int i = 0; i < count; ++i)
            points.push_back(std::make_unique<AcDbPoint>(AcGePoint3d(i, 0, 0)));
        // One freed where it was made goes back to the thread's own pool.
        points.pop_back();
    }).join();
    return points;
}

std::set<const void*> addresses(const Points& points)
{
    std::set<const void*> result;
    for (const auto& point : points)
        result.insert(point.get());
    return result;
}

// How many of the points sit where one of the addresses was.
std::size_t reusedFrom(const Points& points, const std::set<const void*>& addresses)
{
    std::size_t reused = 0;
    for (const auto& point : points)
        reused += addresses.count(point.get());
    return reused;
}

TEST(ThreadObjectPool, ObjectsOutliveThePoolAndItsStorageIsReused)
{
    constexpr int kCount = 1000;
    Points made;
    {
        cad::ThreadObjectPool pool;
        made = makeOnThread(pool, kCount + 1);
        // The owning thread makes and frees objects of its own meanwhile.
        Points own;
        for (int i = 0; i < kCount; ++i)
            own.push_back(std::make_unique<AcDbPoint>(AcGePoint3d(0, i, 0)));
    }
    ASSERT_EQ(made.size(), std::size_t(kCount));
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(made[i]->position().x, i);

    // What the owning thread frees, a new pool gives its thread first, and a refilled pool next.
    const std::set<const void*> freed = addresses(made);
    made.clear();
    cad::ThreadObjectPool pool;
    Points first = makeOnThread(pool, kCount + 1);
    EXPECT_GE(reusedFrom(first, freed), std::size_t(kCount - 1));
    const std::set<const void*> freedAgain = addresses(first);
    first.clear();
    pool.refill();
    const Points again = makeOnThread(pool, kCount + 1);
    EXPECT_GE(reusedFrom(again, freedAgain), std::size_t(kCount - 1));
}

} // namespace
