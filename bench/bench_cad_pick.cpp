// Micro benchmark of the host interface: building a survey-sized drawing and picking it with ALL
// through the module's point-or-text filter, then reading every id back; and a click's queries.
#include <arxHeaders.h>
#include <benchmark/benchmark.h>
#include <cad/DatabaseBuilder.h>
#include <cad/DatabaseQueries.h>
#include <cad/Host.h>
#include <cad/Pick.h>
#include <deque>
#include <malloc.h>

namespace {

// Builds a synthetic drawing with three entities per point and times the host's calls on it:
// building, selecting at the prompt, queries by point and box, and renewing the spatial index.
// survey makes the drawing for all the benchmarks here. BM_PickAll installs it as the working
// database and lets Lines answer the selection prompt, while the other queries take the database
// as an argument. Apart from BM_BuildDrawing, where the building itself is measured, the drawing
// is made before the timed loop.
class Lines : public cad::InputSource
{
public:
    // Hands out ALL, then the empty line that ends the selection, then nullopt. The answers are
    // used up, so each selection needs a fresh object.
    std::optional<std::string> readLine(std::string_view) override
    {
        if (m_lines.empty())
            return std::nullopt;
        std::string line = m_lines.front();
        m_lines.pop_front();
        return line;
    }
    std::deque<std::string> m_lines{"ALL", ""};
};

// The point and its two texts share one exact position. Point i = 1234 lies at 1234 * 0.731 and,
// since y repeats every 1000 points, at 234 * 1.37 from the origin; the click benchmarks aim there
// and need a drawing of more than 1234 points.
std::unique_ptr<AcDbDatabase> survey(int points)
{
    auto db = std::make_unique<AcDbDatabase>();
    cad::DatabaseBuilder build(*db);
    AcDbObjectId layers[4];
    build.addLayer("Punkte", layers[0]);
    build.addLayer("Nummer", layers[1]);
    build.addLayer("Hoehe", layers[2]);
    build.addLayer("Linien", layers[3]);
    build.reserve(std::size_t(points) * 3);
    for (int i = 0; i < points; ++i) {
        const AcGePoint3d p(4500000.0 + i * 0.731, 5600000.0 + (i % 1000) * 1.37, 0.0);
        auto point = std::make_unique<AcDbPoint>(p);
        point->setLayer(layers[0]);
        build.appendEntity(std::move(point));
        // k doubles as the index into layers: 1 is the number text and 2 the height text. The
        // fourth layer gets no entities.
        for (int k = 1; k <= 2; ++k) {
            auto text = std::make_unique<AcDbText>();
            text->setPosition(p);
            text->setTextString(k == 1 ? std::to_string(1000 + i) : "123.45");
            text->setHeight(0.5);
            text->setLayer(layers[k]);
            build.appendEntity(std::move(text));
        }
    }
    return db;
}

// Builds the list in order by keeping the address of the link to fill next, so the first node
// needs no special case. The caller owns the list and its strings and releases them with
// acutRelRb.
resbuf* moduleFilter()
{
    const std::pair<short, const char*> items[] = {
        {-4, "<or"}, {0, "POINT"}, {0, "TEXT"}, {-4, "or>"}};
    resbuf* head = nullptr;
    resbuf** next = &head;
    for (auto [code, text] : items) {
        *next = acutNewRb(code);
        (*next)->resval.rstring = acutNewString(text);
        next = &(*next)->rbnext;
    }
    return head;
}

void BM_BuildDrawing(benchmark::State& state)
{
    for (auto _ : state) {
        // The difference is taken while db is still alive, so it counts what the drawing holds and
        // not what building it used for a while.
        const std::size_t before = mallinfo2().uordblks;
        auto db = survey(int(state.range(0)));
        state.counters["bytes_per_entity"] =
            double(mallinfo2().uordblks - before) / double(cad::objectCount(*db));
        benchmark::DoNotOptimize(db.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}

void BM_PickAll(benchmark::State& state)
{
    cad::setWorkingDatabase(survey(int(state.range(0))));
    cad::setPrintSink([](std::string_view) {});
    resbuf* filter = moduleFilter();
    const ACHAR* prompts[2] = {"\nObjekte wählen\n", "\nRemove objects: "};
    for (auto _ : state) {
        // Created anew in each pass because the previous one has already given its answers.
        Lines input;
        cad::setInputSource(&input);
        ads_name ss;
        if (acedSSGet("_:$", prompts, nullptr, filter, ss) != RTNORM)
            state.SkipWithError("pick failed");
        Adesk::Int32 n = 0;
        acedSSLength(ss, &n);
        AcDbObjectIdArray ids;
        for (Adesk::Int32 i = 0; i < n; ++i) {
            ads_name entity;
            AcDbObjectId id;
            acedSSName(ss, i, entity);
            acdbGetObjectId(id, entity);
            ids.append(id);
        }
        benchmark::DoNotOptimize(ids.length());
        // Without this the selection sets would pile up from one pass to the next.
        acedSSFree(ss);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
    acutRelRb(filter);
    // The last Lines went out of scope with the loop, so the host must not keep its address. The
    // sink and the working database are reset too, as they are global to the process.
    cad::setInputSource(nullptr);
    cad::setPrintSink(nullptr);
    cad::setWorkingDatabase(nullptr);
}

// A click in the window: the entity nearest to a point, and a small window box about it. The
// first query after a change builds the spatial index; BM_PickIndexBuild times that one.
void BM_PickAtPoint(benchmark::State& state)
{
    const auto db = survey(int(state.range(0)));
    const AcGePoint2d at(4500000.0 + 1234 * 0.731, 5600000.0 + 234 * 1.37);
    // Untimed, so that the index exists before the loop starts.
    benchmark::DoNotOptimize(cad::entityAtPoint(*db, at, 0.5));
    for (auto _ : state) {
        benchmark::DoNotOptimize(cad::entityAtPoint(*db, at, 0.5));
        benchmark::DoNotOptimize(cad::entitiesInBox(*db, {at.x - 2, at.y - 2}, {at.x + 2, at.y + 2},
                                                    cad::BoxMode::Window));
    }
}

void BM_PickIndexBuild(benchmark::State& state)
{
    const auto db = survey(int(state.range(0)));
    const AcGePoint2d at(4500000.0 + 1234 * 0.731, 5600000.0 + 234 * 1.37);
    // Finds an entity to reopen in the loop; which one it is does not matter, only that it belongs
    // to this drawing.
    const AcDbObjectId changed = cad::entityAtPoint(*db, at, 0.5);
    for (auto _ : state) {
        // Opening an object for write and closing it again stands for a change of the drawing.
        AcDbEntity* entity = nullptr;
        acdbOpenAcDbEntity(entity, changed, AcDb::kForWrite);
        entity->close();
        benchmark::DoNotOptimize(cad::entityAtPoint(*db, at, 0.5));
    }
}

// A window drag over the whole drawing: every entity inside.
void BM_PickWindowAll(benchmark::State& state)
{
    const auto db = survey(int(state.range(0)));
    const AcGePoint2d min(4000000.0, 5000000.0), max(5000000.0, 6000000.0);
    // Builds the index outside the timing. This call uses Window, while the loop times Crossing.
    benchmark::DoNotOptimize(cad::entitiesInBox(*db, min, max, cad::BoxMode::Window));
    for (auto _ : state)
        benchmark::DoNotOptimize(cad::entitiesInBox(*db, min, max, cad::BoxMode::Crossing).size());
}

} // namespace

BENCHMARK(BM_BuildDrawing)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PickAll)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickAtPoint)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickIndexBuild)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickWindowAll)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
