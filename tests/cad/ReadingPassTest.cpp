// A reading pass on a thread of its own: every kind of change to a database waits for its end,
// and reading does not.
#include <arxHeaders.h>
#include <atomic>
#include <cad/DatabaseBuilder.h>
#include <cad/ReadingPass.h>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// A pass that starts its work once the test lets it and then takes a while, so that a change
// that did not wait for it would come back before it has ended.
class SlowPass
{
public:
    std::function<void()> body()
    {
        return [this] {
            while (!m_go.load())
                std::this_thread::yield();
            for (int i = 0; i < 2000; ++i)
                std::this_thread::yield();
            m_ended.store(true);
        };
    }
    void go() { m_go.store(true); }
    bool ended() const { return m_ended.load(); }

private:
    std::atomic<bool> m_go{false};
    std::atomic<bool> m_ended{false};
};

TEST(ReadingPass, EveryChangeToADatabaseWaitsForThePassToEnd)
{
    struct Case
    {
        const char* name;
        std::function<void(std::unique_ptr<AcDbDatabase>&, AcDbObjectId)> change;
    };
    const Case cases[] = {
        {"an object opened for write",
         [](std::unique_ptr<AcDbDatabase>&, AcDbObjectId id) {
             AcDbEntity* entity = nullptr;
             ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForWrite), Acad::eOk);
             entity->close();
         }},
        {"an object appended",
         [](std::unique_ptr<AcDbDatabase>& db, AcDbObjectId) {
             cad::DatabaseBuilder(*db).appendEntity(std::make_unique<AcDbPoint>(AcGePoint3d{}));
         }},
        {"a database made",
         [](std::unique_ptr<AcDbDatabase>&, AcDbObjectId) { AcDbDatabase other; }},
        {"a database destroyed",
         [](std::unique_ptr<AcDbDatabase>& db, AcDbObjectId) { db.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto db = std::make_unique<AcDbDatabase>();
        const AcDbObjectId id =
            cad::DatabaseBuilder(*db).appendEntity(std::make_unique<AcDbPoint>(AcGePoint3d{}));
        SlowPass slow;
        cad::ReadingPass pass(slow.body());
        slow.go();
        c.change(db, id);
        EXPECT_TRUE(slow.ended());
    }
}

TEST(ReadingPass, OpeningForReadGoesOnBesideThePass)
{
    AcDbDatabase db;
    const AcDbObjectId id =
        cad::DatabaseBuilder(db).appendEntity(std::make_unique<AcDbPoint>(AcGePoint3d{1, 2, 3}));
    std::atomic<bool> opened{false};
    std::atomic<bool> sawOpened{false};
    // The pass waits for the host thread to open and close the point; were opening for read a
    // wait for the pass, the pass would give up after a few seconds without seeing it.
    cad::ReadingPass pass([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!opened.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        sawOpened.store(opened.load());
    });
    AcDbPoint* point = nullptr;
    ASSERT_EQ(acdbOpenObject(point, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(point->position(), AcGePoint3d(1, 2, 3));
    point->close();
    opened.store(true);
    pass.wait();
    EXPECT_TRUE(sawOpened.load());
}

} // namespace
