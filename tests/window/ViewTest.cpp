// The drawing view on the offscreen platform: the spatial index against a plain scan, what is
// drawn (extents, layer colours, hidden layers, small texts, highlights) and how mouse
// gestures become the selection prompt's lines.
#include <AciColors.h>
#include <DrawingView.h>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <arxHeaders.h>
#include <cad/DatabaseBuilder.h>
#include <cad/DatabaseQueries.h>
#include <cad/Host.h>
#include <charconv>
#include <gtest/gtest.h>
#include <random>

using namespace cadhost;

namespace {

struct Layers
{
    AcDbObjectId red, hidden, frozen;
};

Layers addLayers(AcDbDatabase& db)
{
    Layers layers;
    cad::DatabaseBuilder(db).addLayer("Red", layers.red, 1);
    cad::DatabaseBuilder(db).addLayer("Off", layers.hidden, 3);
    cad::DatabaseBuilder(db).addLayer("Frozen", layers.frozen, 4, 1);
    // The off state is set on the stored record, so the layer has to be added first and looked up
    // again by its id.
    AcDbLayerTableRecord* off = AcDbLayerTableRecord::cast(cad::object(db, layers.hidden));
    off->setIsOff(true);
    return layers;
}

AcDbObjectId addPoint(AcDbDatabase& db, double x, double y, AcDbObjectId layer)
{
    auto point = std::make_unique<AcDbPoint>(AcGePoint3d(x, y, 0));
    point->setLayer(layer);
    return cad::DatabaseBuilder(db).appendEntity(std::move(point));
}

AcDbObjectId addLine(AcDbDatabase& db, double x1, double y1, double x2, double y2,
                     AcDbObjectId layer = {})
{
    auto line = std::make_unique<AcDbLine>(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0));
    // Without a layer argument the line keeps the layer a new entity has by default.
    if (!layer.isNull())
        line->setLayer(layer);
    return cad::DatabaseBuilder(db).appendEntity(std::move(line));
}

AcDbObjectId addText(AcDbDatabase& db, double x, double y, double height, const char* string)
{
    auto text = std::make_unique<AcDbText>();
    text->setPosition(AcGePoint3d(x, y, 0));
    text->setHeight(height);
    text->setTextString(string);
    return cad::DatabaseBuilder(db).appendEntity(std::move(text));
}

QImage renderOf(const DrawingView& view)
{
    // The image has the view's own size, so a position from pixelOf can be used directly as a
    // pixel index.
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(image);
    return image;
}

QPoint pixelOf(const DrawingView& view, double x, double y)
{
    // toPoint rounds to the nearest whole pixel, so going back to world coordinates can be off by
    // up to half a pixel in x and in y. The tests that read gestures back allow for this.
    return view.transform().toScreen(x, y).toPoint();
}

// Counts pixels in the square of half side r about p that differ from the background.
int inkAround(const QImage& image, QPoint p, int r)
{
    // The top left pixel stands for the background, so a test must keep its drawing out of that
    // corner. Parts of the square outside the image are skipped and count as no ink.
    const QRgb background = image.pixel(0, 0);
    int ink = 0;
    for (int y = p.y() - r; y <= p.y() + r; ++y)
        for (int x = p.x() - r; x <= p.x() + r; ++x)
            if (image.rect().contains(x, y) && image.pixel(x, y) != background)
                ++ink;
    return ink;
}

std::vector<double> numbersIn(const QString& line)
{
    std::vector<double> values;
    // Splitting at blanks and commas turns "W 10,10 90,60" into five parts. The letter does not
    // parse as a number and is dropped, which leaves 10, 10, 90, 60.
    for (const QString& part : line.split(QRegularExpression("[ ,]"), Qt::SkipEmptyParts)) {
        const std::string text = part.toStdString();
        double value = 0;
        if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc())
            values.push_back(value);
    }
    return values;
}

class View : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The size is set before a test calls setDatabase, because the scale that fits the drawing
        // depends on it. The tests' pixel distances assume 400 by 300.
        view.resize(400, 300);
        layers = addLayers(db);
    }
    // Declared before the view, so it is destroyed after it: the view is given a pointer to this
    // database.
    AcDbDatabase db;
    Layers layers;
    DrawingView view;
};

} // namespace

// Spot checks of the table, among them different indexes that share a colour (1 and 10, 2 and 50,
// 5 and 170) and index 0, which is expected to give the same white as 7.
TEST(AciColors, KnownEntriesOfTheTable)
{
    struct Case
    {
        int index;
        QRgb rgb;
    } cases[] = {
        {1, qRgb(255, 0, 0)},      {2, qRgb(255, 255, 0)},     {5, qRgb(0, 0, 255)},
        {7, qRgb(255, 255, 255)},  {8, qRgb(128, 128, 128)},   {10, qRgb(255, 0, 0)},
        {11, qRgb(255, 127, 127)}, {12, qRgb(204, 0, 0)},      {19, qRgb(76, 38, 38)},
        {30, qRgb(255, 127, 0)},   {50, qRgb(255, 255, 0)},    {170, qRgb(0, 0, 255)},
        {250, qRgb(51, 51, 51)},   {255, qRgb(255, 255, 255)}, {0, qRgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(aciColor(c.index), c.rgb);
    }
}

// The grid must find exactly what a scan of every item finds, for items of every size.
TEST(DrawingIndex, QueryFindsWhatAScanFinds)
{
    AcDbDatabase db;
    // A fixed seed repeats the same drawing and the same queries on each run, so a failing query
    // number can be looked up again.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-1000, 1000);
    std::uniform_real_distribution<double> length(0, 50);
    for (int i = 0; i < 3000; ++i) {
        const double x = coordinate(random), y = coordinate(random);
        switch (i % 4) {
        case 0:
            addPoint(db, x, y, db.layerZero());
            break;
        case 1:
            addLine(db, x, y, x + length(random), y - length(random));
            break;
        case 2:
            // The line runs through the origin to the mirrored point, up to about 2800 units long,
            // while the lines of case 1 span at most 50 units in x and in y.
            addLine(db, x, y, -x, -y);
            break; // long ones, across many cells
        case 3:
            addText(db, x, y, length(random) / 10 + 0.1, "P17");
            break;
        }
    }
    DrawingIndex index;
    index.build(db);
    ASSERT_EQ(index.items().size(), 3000u);
    std::vector<std::uint32_t> found;
    for (int q = 0; q < 200; ++q) {
        const double x = coordinate(random), y = coordinate(random);
        // Each tenth query is up to 2000 units wide and can cover much of the drawing; the others
        // stay below 100.
        const double w = length(random) * (q % 10 == 0 ? 40 : 2);
        const WorldRect rect{x, y, x + w, y + w / 2};
        index.query(rect, found);
        // The order of the hits is left open, but not their number: an item reported twice, or one
        // kept from the previous query in the reused vector, would make the lists differ.
        std::sort(found.begin(), found.end());
        std::vector<std::uint32_t> expected;
        for (std::uint32_t i = 0; i < index.items().size(); ++i)
            if (index.items()[i].box.intersects(rect))
                expected.push_back(i);
        ASSERT_EQ(found, expected) << "query " << q;
    }
}

// Each level of nesting multiplies what a reference draws: 16 levels of 4 references would be
// 4^16 lines. The index stops at a share of the drawing's size and draws the rest as outlines.
TEST(DrawingIndex, NestedBlocksCostWhatTheDrawingsSizeSays)
{
    AcDbDatabase db;
    AcDbObjectId previous;
    for (int level = 0; level < 16; ++level) {
        AcDbObjectId id;
        AcDbBlockTableRecord* block = nullptr;
        ASSERT_EQ(cad::DatabaseBuilder(db).addBlock("Level" + std::to_string(level), id, &block),
                  Acad::eOk);
        // The innermost block holds one diagonal of the unit square. Each further level places
        // four half-size copies at (0, 0), (0.5, 0), (0, 0.5) and (0.5, 0.5), so every level fills
        // the same unit square.
        if (level == 0)
            block->cadAppendEntity(
                std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
        for (int k = 0; level > 0 && k < 4; ++k) {
            auto insert = std::make_unique<AcDbBlockReference>(
                AcGePoint3d(0.5 * (k % 2), 0.5 * (k / 2), 0), previous);
            insert->setScaleFactors(AcGeScale3d(0.5, 0.5, 0.5));
            block->cadAppendEntity(std::move(insert));
        }
        // The next level refers to this block, so the blocks have to be built from the inside out.
        previous = id;
    }
    auto top = std::make_unique<AcDbBlockReference>(AcGePoint3d(10, 20, 0), previous);
    top->setScaleFactors(AcGeScale3d(4, 4, 4));
    cad::DatabaseBuilder(db).appendEntity(std::move(top));
    DrawingIndex index;
    index.build(db);
    // The upper bound shows that the expansion stops, the lower one that references are really
    // opened up and not drawn as a single outline.
    EXPECT_LT(index.items().size(), 500000u);
    EXPECT_GT(index.items().size(), 1000u);
    // The unit square scaled by 4 and placed at (10, 20) spans 10 to 14 and 20 to 24. Halves and
    // quarters are exact in binary, so the extents can be compared without a tolerance, even where
    // outlines replace the contents.
    EXPECT_EQ(index.extents().minX, 10);
    EXPECT_EQ(index.extents().minY, 20);
    EXPECT_EQ(index.extents().maxX, 14);
    EXPECT_EQ(index.extents().maxY, 24);
}

TEST_F(View, OpensAtTheDrawingsExtents)
{
    addPoint(db, 1000, 2000, layers.red);
    addPoint(db, 1100, 2050, layers.red);
    // The line dips to y 1990, below both points, so the extents must take in more than the
    // points. They measure 100 by 60; in a view of 400 by 300 the width is what limits the scale.
    addLine(db, 1000, 2000, 1050, 1990);
    view.setDatabase(&db);
    const WorldRect visible = view.transform().visible();
    EXPECT_TRUE(visible.contains({1000, 1990, 1100, 2050}));
    // Fitted: the wider side fills most of the view.
    EXPECT_GT(100 * view.transform().scale, 0.9 * view.width());
    const QImage image = renderOf(view);
    EXPECT_EQ(image.pixel(pixelOf(view, 1100, 2050)), aciColor(1));
}

TEST_F(View, LayersOffOrFrozenAreNotDrawn)
{
    addPoint(db, 0, 0, layers.red);
    addPoint(db, 10, 10, layers.hidden);
    addPoint(db, 20, 0, layers.frozen);
    addPoint(db, 20, 10, layers.red);
    view.setDatabase(&db);
    // Entities on the two undrawn layers are not even indexed; the image checks below then confirm
    // that nothing shows at their places.
    EXPECT_EQ(view.index().items().size(), 2u);
    const QImage image = renderOf(view);
    EXPECT_EQ(inkAround(image, pixelOf(view, 10, 10), 3), 0);
    EXPECT_EQ(inkAround(image, pixelOf(view, 20, 0), 3), 0);
    EXPECT_GT(inkAround(image, pixelOf(view, 0, 0), 3), 0);
}

TEST_F(View, TextsTooSmallToReadAreLeftOut)
{
    addText(db, 0, 0, 10, "Punkt 17");
    addText(db, 200, 0, 0.01, "1234567890");
    // The two points widen the extents to at least 260 units, which keeps the scale near 1.5
    // pixels a unit: the first text is about 15 pixels high, the second about 0.015.
    addPoint(db, 0, -20, layers.red);
    addPoint(db, 260, 40, layers.red);
    view.setDatabase(&db);
    const QImage image = renderOf(view);
    EXPECT_GT(inkAround(image, pixelOf(view, 20, 5), 8), 10);
    const QPoint small = pixelOf(view, 200, 0);
    EXPECT_EQ(inkAround(image, small, 3), 0);
}

TEST_F(View, HighlightedEntitiesAreDrawnInTheHighlightColour)
{
    const AcDbObjectId a = addPoint(db, 0, 0, layers.red);
    addPoint(db, 100, 100, layers.red);
    view.setDatabase(&db);
    const QImage plain = renderOf(view);
    view.setHighlighted(std::span<const AcDbObjectId>(&a, 1));
    const QImage marked = renderOf(view);
    // Compared with the plain image, because the point itself already leaves ink there. The second
    // point must look the same in both.
    EXPECT_GT(inkAround(marked, pixelOf(view, 0, 0), 5), inkAround(plain, pixelOf(view, 0, 0), 5));
    EXPECT_EQ(inkAround(marked, pixelOf(view, 100, 100), 5),
              inkAround(plain, pixelOf(view, 100, 100), 5));
}

// A few highlighted among many are found through their entities: each shows where it is, and
// one out of view shows nowhere.
TEST_F(View, AFewHighlightedAmongManyShowWhereTheyAre)
{
    std::vector<AcDbObjectId> points;
    // The points zigzag between y 0 and y 10: number 17 lies at (170, 10), and number 20 at (200,
    // 0) serves as the unmarked one.
    for (int i = 0; i < 40; ++i)
        points.push_back(addPoint(db, i * 10.0, i % 2 * 10.0, layers.red));
    view.setDatabase(&db);
    const QImage plain = renderOf(view);
    view.setHighlighted(std::span<const AcDbObjectId>(&points[17], 1));
    const QImage marked = renderOf(view);
    EXPECT_GT(inkAround(marked, pixelOf(view, 170, 10), 5),
              inkAround(plain, pixelOf(view, 170, 10), 5));
    EXPECT_EQ(inkAround(marked, pixelOf(view, 200, 0), 5),
              inkAround(plain, pixelOf(view, 200, 0), 5));

    // Eight times closer and centred on x 50, the view spans roughly x 23 to 77, so the marked
    // point at x 170 is well outside. The whole image must then equal one drawn without
    // highlights.
    ViewTransform zoomed = view.transform();
    zoomed.scale *= 8;
    zoomed.centerX = 50;
    view.setTransform(zoomed);
    const QImage away = renderOf(view);
    view.setHighlighted({});
    EXPECT_EQ(away, renderOf(view));
}

// Highlights of small things are stamped into the image: an unreadable text gets a dot, and a
// point at the border shows the part of its square that lies in view (its left side is cut).
TEST_F(View, SmallHighlightsAreStampedUpToTheBorder)
{
    const AcDbObjectId point = addPoint(db, 0, 0, layers.red);
    const AcDbObjectId tiny = addText(db, 200, 0, 0.01, "1234567890");
    addPoint(db, 100, 100, layers.red);
    view.setDatabase(&db);
    const QImage plain = renderOf(view);
    const AcDbObjectId both[] = {point, tiny};
    view.setHighlighted(both);
    const QImage marked = renderOf(view);
    EXPECT_GT(inkAround(marked, pixelOf(view, 200, 0), 2),
              inkAround(plain, pixelOf(view, 200, 0), 2));

    ViewTransform shifted = view.transform();
    // Screen x is half the width plus (x - centerX) times the scale: for the point at x 0 this
    // gives 200 - 199 = 1. The assertion below guards it, since the pixels read afterwards are
    // absolute columns.
    shifted.centerX = (view.width() / 2.0 - 1.0) / shifted.scale; // the point in pixel column 1
    view.setTransform(shifted);
    ASSERT_EQ(pixelOf(view, 0, 0).x(), 1);
    const QImage border = renderOf(view);
    const QRgb background = border.pixel(border.width() - 1, 0);
    const int y = pixelOf(view, 0, 0).y();
    // The highlight colour is read from the image itself, 3 pixels right of and below the point.
    // The next pixels lie at (+4, -4) and (+2, -3) on the same outline, and the last at (+1, +1)
    // inside it.
    const QRgb highlight = border.pixel(4, y + 3);
    EXPECT_NE(highlight, background);
    EXPECT_EQ(border.pixel(5, y - 4), highlight);
    EXPECT_EQ(border.pixel(3, y - 3), highlight);
    EXPECT_EQ(border.pixel(2, y + 1), background) << "the middle of the square stays open";
}

TEST_F(View, WheelZoomKeepsThePointUnderTheCursor)
{
    addPoint(db, 0, 0, layers.red);
    addPoint(db, 100, 100, layers.red);
    view.setDatabase(&db);
    // Away from the centre at (200, 150) on purpose: a zoom about the centre would move the world
    // point under this cursor.
    const QPointF cursor(300, 80);
    const QPointF before = view.transform().toWorld(cursor);
    const double scale = view.transform().scale;
    // An angle delta of 240 is two wheel notches of 120, and 1.25 a notch gives 1.25 * 1.25 =
    // 1.5625. sendEvent returns after the event is handled, so the new transform can be read at
    // once.
    QWheelEvent wheel(cursor, view.mapToGlobal(cursor), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
    EXPECT_NEAR(view.transform().scale, scale * 1.5625, 1e-9 * scale);
    const QPointF after = view.transform().toWorld(cursor);
    EXPECT_NEAR(after.x(), before.x(), 1e-9);
    EXPECT_NEAR(after.y(), before.y(), 1e-9);
}

// Gestures while a selection prompt runs: what line each one gives.
TEST_F(View, GesturesBecomePickLines)
{
    addPoint(db, 0, 0, layers.red);
    addPoint(db, 100, 100, layers.red);
    view.setDatabase(&db);
    view.setPicking(true);
    QSignalSpy lines(&view, &DrawingView::pickLine);
    QSignalSpy ended(&view, &DrawingView::pickEnded);

    const QPoint a = pixelOf(view, 10, 10), b = pixelOf(view, 90, 60);
    // Left to right gives a window. The drag back from b to a gives a crossing, and does so
    // without a move event in between: press and release are enough.
    QTest::mousePress(&view, Qt::LeftButton, {}, a);
    QTest::mouseMove(&view, b);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, b);
    QTest::mousePress(&view, Qt::LeftButton, {}, b);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, a);
    // A click on the point picks it; a click on nothing starts a box the next click ends.
    QTest::mouseClick(&view, Qt::LeftButton, {}, pixelOf(view, 100, 100) + QPoint(2, -1));
    QTest::mouseClick(&view, Qt::LeftButton, {}, pixelOf(view, 50, 20));
    // Left of the first corner, so the box made by two clicks is a crossing as well.
    QTest::mouseClick(&view, Qt::LeftButton, {}, pixelOf(view, 20, 80));
    QTest::mouseClick(&view, Qt::RightButton, {}, a);

    // One line for each drag, one for the click on the point and one for the two-click box. The
    // first click on nothing gives no line of its own, and the right click ends the pick without
    // one.
    ASSERT_EQ(lines.size(), 4);
    const QString window = lines[0][0].toString();
    const QString crossing = lines[1][0].toString();
    EXPECT_TRUE(window.startsWith("W ")) << window.toStdString();
    EXPECT_TRUE(crossing.startsWith("C ")) << crossing.toStdString();
    const std::vector<double> w = numbersIn(window);
    ASSERT_EQ(w.size(), 4u);
    // The width of one pixel in drawing units, the tolerance for positions rounded to whole
    // pixels. The click was made 2 pixels beside its point, so it is allowed 3.
    const double pixel = 1 / view.transform().scale;
    EXPECT_NEAR(w[0], 10, pixel);
    EXPECT_NEAR(w[1], 10, pixel);
    EXPECT_NEAR(w[2], 90, pixel);
    EXPECT_NEAR(w[3], 60, pixel);
    const std::vector<double> click = numbersIn(lines[2][0].toString());
    ASSERT_EQ(click.size(), 2u);
    EXPECT_NEAR(click[0], 100, 3 * pixel);
    EXPECT_TRUE(lines[3][0].toString().startsWith("C ")) << lines[3][0].toString().toStdString();
    EXPECT_EQ(ended.size(), 1);
    // The pick box size the host reports is in drawing units, so it has to match the view's
    // current scale.
    EXPECT_NEAR(cad::pickBoxSize(), DrawingView::kPickBoxPixels * pixel, 1e-12);
}

TEST_F(View, RightClickWithNothingRunningAsksForTheContextMenu)
{
    // setPicking is not called and the drawing has no entities: the right click must still ask for
    // the menu, and the left click must not produce a pick line.
    view.setDatabase(&db);
    QSignalSpy menu(&view, &DrawingView::contextMenuWanted);
    QSignalSpy lines(&view, &DrawingView::pickLine);
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(50, 50));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_EQ(menu.size(), 1);
    EXPECT_EQ(lines.size(), 0);
}
