// Picks on model space (window, crossing, at a point) give exactly what a walk over every entity
// gives, in the same order, on a drawing of every kind of entity, and keep doing so after each
// kind of change: the spatial index behind them never answers from a stale drawing.
#include <arxHeaders.h>
#include <cad/DatabaseBuilder.h>
#include <cad/DatabaseQueries.h>
#include <cad/Pick.h>
#include <gtest/gtest.h>
#include <random>

namespace {

using Ids = std::vector<AcDbObjectId>;

// What a pick gives by definition: every entity of model space, in drawing order.
Ids scanBox(const AcDbDatabase& db, const AcGePoint2d& a, const AcGePoint2d& b, cad::BoxMode mode)
{
    const AcGePoint2d min(std::min(a.x, b.x), std::min(a.y, b.y));
    const AcGePoint2d max(std::max(a.x, b.x), std::max(a.y, b.y));
    Ids ids;
    cad::forEachEntity(db, cad::Space::Model, [&](const AcDbEntity& entity) {
        const bool hit = mode == cad::BoxMode::Window ? entity.cadIsInsideBox(min, max)
                                                      : entity.cadCrossesBox(min, max);
        if (hit && cad::isOnVisibleLayer(entity))
            ids.push_back(entity.objectId());
    });
    return ids;
}

// Nearest first; among equals the later drawn first.
Ids scanAtPoint(const AcDbDatabase& db, const AcGePoint2d& p, double halfSide)
{
    const Ids under = scanBox(db, {p.x - halfSide, p.y - halfSide},
                              {p.x + halfSide, p.y + halfSide}, cad::BoxMode::Crossing);
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t i = 0; i < under.size(); ++i) {
        const auto* entity = AcDbEntity::cast(cad::object(db, under[i]));
        order.emplace_back(cad::distanceTo(*entity, p), under.size() - i);
    }
    std::sort(order.begin(), order.end());
    Ids ids;
    for (const auto& [distance, back] : order)
        ids.push_back(under[under.size() - back]);
    return ids;
}

class Pick : public testing::Test
{
protected:
    void SetUp() override
    {
        cad::DatabaseBuilder build(m_db);
        build.addLayer("Punkte", m_points);
        build.addLayer("Texte", m_texts);
        build.addLayer("Aus", m_off, -7);
        build.addLayer("Gefroren", m_frozen, 7, 1);
        // A field of points and texts, so that the grid has many cells.
        std::mt19937 random(13);
        std::uniform_real_distribution<double> coordinate(0.0, 1000.0);
        for (int i = 0; i < 400; ++i) {
            const AcGePoint3d p(coordinate(random), coordinate(random), 0.0);
            append(std::make_unique<AcDbPoint>(p), i % 50 == 0 ? m_off : m_points);
            auto text = std::make_unique<AcDbText>();
            text->setPosition(p);
            text->setTextString(std::to_string(i).c_str());
            text->setHeight(2.0 + i % 7);
            text->setRotation(i % 3 * 0.7);
            append(std::move(text), i % 60 == 0 ? m_frozen : m_texts);
        }
        // Shapes of every kind: lines, a circle and an arc, polylines (one across everything),
        // a multi-line text, a block reference, and entities without usable extents.
        append(std::make_unique<AcDbLine>(AcGePoint3d(10, 10, 0), AcGePoint3d(990, 20, 0)));
        append(std::make_unique<AcDbCircle>(AcGePoint3d(500, 500, 0), 40));
        append(std::make_unique<AcDbArc>(AcGePoint3d(200, 700, 0), 30, 0.5, 2.5));
        auto across = std::make_unique<AcDbPolyline>();
        for (int i = 0; i <= 10; ++i)
            across->addVertexAt(i, AcGePoint2d(i * 100.0, i % 2 * 1000.0), i == 5 ? 0.5 : 0.0);
        append(std::move(across));
        append(std::make_unique<AcDbPolyline>()); // no vertices: no extents
        auto mtext = std::make_unique<AcDbMText>();
        mtext->setLocation({300, 300, 0});
        mtext->setContents("Zeile 1\\PZeile 2");
        mtext->setTextHeight(5);
        append(std::move(mtext));
        AcDbBlockTableRecord* block = nullptr;
        build.addBlock("Haus", m_block, &block);
        block->cadAppendEntity(
            std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 5, 0)));
        m_reference =
            append(std::make_unique<AcDbBlockReference>(AcGePoint3d(600, 100, 0), m_block));
        append(std::make_unique<AcDbPoint>(AcGePoint3d(1e39, 5, 0))); // beyond a float
        // Its extents leave out the end that is not a number, its own tests do not.
        append(std::make_unique<AcDbLine>(AcGePoint3d(700, 700, 0), AcGePoint3d(NAN, 720, 0)));
        append(std::make_unique<AcDbLine>(AcGePoint3d(-1e300, 400, 0), AcGePoint3d(1e300, 400, 0)));
        build.appendEntity(std::make_unique<AcDbPoint>(AcGePoint3d(500, 500, 0)),
                           cad::Space::Paper);
    }

    AcDbObjectId append(std::unique_ptr<AcDbEntity> entity, AcDbObjectId layer = {})
    {
        if (!layer.isNull())
            entity->setLayer(layer);
        return cad::DatabaseBuilder(m_db).appendEntity(std::move(entity));
    }

    // Every query of the table, and random ones, against the walk over every entity.
    void expectPicksAsScan(const std::string& when)
    {
        SCOPED_TRACE(when);
        struct Box
        {
            const char* name;
            AcGePoint2d a, b;
        };
        std::vector<Box> boxes = {
            {"everything", {-10, -10}, {1010, 1010}},
            {"everything, corners swapped", {1010, 1010}, {-10, -10}},
            {"a small part", {100, 100}, {160, 140}},
            {"a corner", {0, 0}, {30, 30}},
            {"a thin strip", {0, 399}, {1000, 401}},
            {"a single spot", {500, 460}, {500, 460}},
            {"outside everything", {2000, 2000}, {3000, 2500}},
            {"about the block reference", {595, 95}, {615, 110}},
            {"half the drawing", {0, 0}, {500, 1000}},
            {"about the line with an end that is not a number", {690, 690}, {710, 730}},
        };
        std::mt19937 random(7);
        std::uniform_real_distribution<double> coordinate(-50.0, 1050.0);
        for (int i = 0; i < 40; ++i) {
            const AcGePoint2d a(coordinate(random), coordinate(random));
            const double size = i % 2 ? 5.0 : 200.0;
            boxes.push_back({"random", a, {a.x + size * (i % 3 + 1), a.y + size}});
        }
        for (const Box& box : boxes) {
            for (const cad::BoxMode mode : {cad::BoxMode::Window, cad::BoxMode::Crossing}) {
                SCOPED_TRACE(std::string(box.name) +
                             (mode == cad::BoxMode::Window ? " (window)" : " (crossing)"));
                EXPECT_EQ(cad::entitiesInBox(m_db, box.a, box.b, mode),
                          scanBox(m_db, box.a, box.b, mode));
            }
            for (const double halfSide : {0.0, 0.5, 3.0}) {
                SCOPED_TRACE(std::string(box.name) + " (at a point)");
                EXPECT_EQ(cad::entitiesAtPoint(m_db, box.a, halfSide),
                          scanAtPoint(m_db, box.a, halfSide));
            }
        }
    }

    template <typename Object> Object* openForWrite(AcDbObjectId id)
    {
        Object* object = nullptr;
        EXPECT_EQ(acdbOpenObject(object, id, AcDb::kForWrite, true), Acad::eOk);
        return object;
    }

    AcDbDatabase m_db;
    AcDbObjectId m_points, m_texts, m_off, m_frozen, m_block, m_reference;
};

TEST_F(Pick, GivesWhatAWalkOverEveryEntityGives)
{
    expectPicksAsScan("as read");
    // Asking again answers from the index built by the first queries.
    expectPicksAsScan("asked again");
}

TEST_F(Pick, FollowsEachKindOfChange)
{
    expectPicksAsScan("before any change");

    append(std::make_unique<AcDbPoint>(AcGePoint3d(130, 120, 0)), m_points);
    expectPicksAsScan("after an append");

    const AcDbObjectId picked =
        cad::entitiesInBox(m_db, {100, 100}, {160, 140}, cad::BoxMode::Crossing).front();
    openForWrite<AcDbEntity>(picked)->erase();
    expectPicksAsScan("while an erased object is still open"); // no answer from before
    cad::object(m_db, picked)->close();
    expectPicksAsScan("after an erase");
    AcDbEntity* erased = openForWrite<AcDbEntity>(picked);
    erased->erase(false);
    erased->close();
    expectPicksAsScan("after an unerase");

    // The first point of the drawing, moved into the small box and then far away.
    const AcDbObjectId first =
        cad::entitiesInBox(m_db, {-10, -10}, {1010, 1010}, cad::BoxMode::Window).front();
    auto* point = openForWrite<AcDbPoint>(first);
    point->setPosition({150, 130, 0});
    expectPicksAsScan("while a moved point is open for write");
    point->close();
    expectPicksAsScan("after a point moved");
    point = openForWrite<AcDbPoint>(first);
    point->setPosition({5000, 5000, 0});
    point->close();
    expectPicksAsScan("after a point moved out of the drawing's bounds");

    auto* layer = openForWrite<AcDbLayerTableRecord>(m_texts);
    layer->setIsOff(true);
    layer->close();
    expectPicksAsScan("after a layer was turned off");
    layer = openForWrite<AcDbLayerTableRecord>(m_off);
    layer->setIsOff(false);
    layer->close();
    expectPicksAsScan("after a layer was turned on");
    auto* moved = openForWrite<AcDbEntity>(first);
    moved->setLayer(m_frozen);
    moved->close();
    expectPicksAsScan("after an entity changed its layer");

    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(block, m_block, AcDb::kForWrite), Acad::eOk);
    block->cadAppendEntity(
        std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(-300, -80, 0)));
    block->close();
    expectPicksAsScan("after the block's content grew");
}

} // namespace
