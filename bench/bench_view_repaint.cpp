// Repaint of cadhost's drawing view with a survey drawing of a million points (each with its
// number and height text), at the drawing's extents and zoomed in; and building the view's index.
#include <DrawingView.h>
#include <QApplication>
#include <QImage>
#include <arxHeaders.h>
#include <benchmark/benchmark.h>
#include <cad/DatabaseBuilder.h>
#include <cad/DatabaseQueries.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures the drawing view on one large shared drawing, painting into an image instead of onto a
// screen. setup creates the application, the drawing and the view on first use, and the benchmarks
// then work on that same instance. repaint sets the zoom and times render; highlightAll changes
// the highlighted set, which stays in the view until it is replaced. A benchmark that highlights
// therefore has to clear the set again before the next one runs.
constexpr int kPoints = 1'000'000;
constexpr double kSide = 10'000.0; // metres

std::unique_ptr<AcDbDatabase> makeSurvey(int points)
{
    auto db = std::make_unique<AcDbDatabase>();
    AcDbObjectId pointLayer, numberLayer, heightLayer;
    cad::DatabaseBuilder(*db).addLayer("Punkte", pointLayer, 1);
    cad::DatabaseBuilder(*db).addLayer("Nummer", numberLayer, 3);
    cad::DatabaseBuilder(*db).addLayer("Hoehe", heightLayer, 5);
    cad::DatabaseBuilder(*db).reserve(std::size_t(points) * 3);
    // A fixed seed gives the same sequence of values in every run, so timings can be compared.
    std::uint64_t state = 12345;
    auto uniform = [&state](double hi) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The upper 53 bits divided by 2 to the power 53 give a fraction below 1, so the result
        // runs from 0 to just below hi.
        return hi * double(state >> 11) / 9007199254740992.0;
    };
    for (int i = 0; i < points; ++i) {
        const AcGePoint3d at(500000.0 + uniform(kSide), 5400000.0 + uniform(kSide), 0.0);
        auto point = std::make_unique<AcDbPoint>(at);
        point->setLayer(pointLayer);
        cad::DatabaseBuilder(*db).appendEntity(std::move(point));
        auto number = std::make_unique<AcDbText>();
        number->setPosition(at);
        number->setHeight(0.5);
        number->setTextString(std::to_string(1000 + i));
        number->setLayer(numberLayer);
        cad::DatabaseBuilder(*db).appendEntity(std::move(number));
        auto height = std::make_unique<AcDbText>();
        // With a text height of 0.5 the baseline 0.7 lower leaves a gap of 0.2 below the number,
        // so the two texts do not overlap.
        height->setPosition(AcGePoint3d(at.x, at.y - 0.7, 0.0));
        height->setHeight(0.5);
        height->setTextString(std::to_string(100 + i % 300) + ".25");
        height->setLayer(heightLayer);
        cad::DatabaseBuilder(*db).appendEntity(std::move(height));
    }
    return db;
}

struct Setup
{
    Setup()
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QApplication keeps references to argc and argv, so they must live as long as it does;
        // hence the statics.
        static int argc = 1;
        static char name[] = "bench_view_repaint";
        static char* argv[] = {name, nullptr};
        // Has to exist before the view is created.
        app = std::make_unique<QApplication>(argc, argv);
        db = makeSurvey(kPoints);
        view = std::make_unique<cadhost::DrawingView>();
        view->resize(1600, 1000);
        view->setDatabase(db.get());
    }
    // Members are destroyed in reverse order: the view goes first, then the drawing it points to,
    // then the application. Keep this order.
    std::unique_ptr<QApplication> app;
    std::unique_ptr<AcDbDatabase> db;
    std::unique_ptr<cadhost::DrawingView> view;
};

// The first caller pays for building three million entities. Call it before the timed loop, as the
// benchmarks here do.
Setup& setup()
{
    static Setup instance;
    return instance;
}

void repaint(benchmark::State& state, double zoom)
{
    Setup& s = setup();
    // Starts from the extents each time, because the view still has the transform of the previous
    // benchmark and the zoom factors would otherwise multiply up.
    s.view->zoomExtents();
    cadhost::ViewTransform view = s.view->transform();
    view.scale *= zoom;
    s.view->setTransform(view);
    // Made once and painted over in each pass, so its allocation is not timed.
    QImage image(s.view->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        s.view->render(image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["entities"] = double(cad::entityCount(*s.db, cad::Space::Model));
}

// Every entity highlighted, as after ALL at the selection prompt (0: nothing highlighted).
void highlightAll(Setup& s, bool all)
{
    // Stays empty when all is false, and handing over the empty list clears the highlighting.
    std::vector<AcDbObjectId> ids;
    if (all) {
        cad::forEachEntity(*s.db, cad::Space::Model,
                           [&ids](const AcDbEntity& entity) { ids.push_back(entity.objectId()); });
    }
    s.view->setHighlighted(ids);
}

void BM_RepaintAtExtents(benchmark::State& state)
{
    repaint(state, 1.0);
}
void BM_RepaintHighlightedAtExtents(benchmark::State& state)
{
    highlightAll(setup(), true);
    repaint(state, 1.0);
    // repaint leaves the highlighting alone, so without this the later plain repaints would be
    // timed with everything highlighted.
    highlightAll(setup(), false);
}
void BM_RepaintHighlightedZoomed10(benchmark::State& state)
{
    highlightAll(setup(), true);
    repaint(state, 10.0);
    highlightAll(setup(), false);
}
// Handing the view the selection of every entity.
void BM_HighlightAll(benchmark::State& state)
{
    Setup& s = setup();
    // Each pass also walks the drawing to collect the ids, so the time covers more than
    // setHighlighted.
    for (auto _ : state)
        highlightAll(s, true);
    highlightAll(s, false);
}
// Two thirds of the drawing in view.
void BM_RepaintZoomed1_2(benchmark::State& state)
{
    repaint(state, 1.2);
}
// About 10,000 points in view, texts still too small to read.
void BM_RepaintZoomed10(benchmark::State& state)
{
    repaint(state, 10.0);
}
// About 100 points in view with their texts drawn.
void BM_RepaintZoomed100(benchmark::State& state)
{
    repaint(state, 100.0);
}

void BM_BuildIndex(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        // A new index in each pass, separate from the view's own, so build starts from nothing.
        cadhost::DrawingIndex index;
        index.build(*s.db);
        benchmark::DoNotOptimize(index.items().data());
    }
}

} // namespace

BENCHMARK(BM_RepaintAtExtents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintHighlightedAtExtents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintHighlightedZoomed10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighlightAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintZoomed1_2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintZoomed10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintZoomed100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
