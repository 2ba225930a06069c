// Writing the run report's records; the drawing's records in one pass over model space.
#include "RunReport.h"

#include "MappedAllocator.h"

#include <algorithm>
#include <array>
#include <arxHeaders.h>
#include <bit>
#include <cad/DatabaseQueries.h>
#include <cad/ReadingPass.h>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <mfc/FileWriting.h>
#include <mfc/Operator.h>
#include <vector>

namespace cadhost {

namespace {

// A coordinate as the shortest text that reads back to it; negative zero is the place zero.
std::string number(double value)
{
    char buffer[32];
    const double place = value == 0.0 ? 0.0 : value;
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, place).ptr);
}

std::string_view layerName(const AcDbDatabase& database, AcDbObjectId id)
{
    const auto* record = AcDbSymbolTableRecord::cast(cad::object(database, id));
    return record ? record->cadName() : std::string_view();
}

// Points and texts per layer of the layer table, found by the layer record's slot in a table as
// long as the highest layer's slot: the layer table's records, made before the entities, keep it
// short, and each entity's layer is then one look.
class LayerCounts
{
public:
    struct Counts
    {
        std::uint64_t points = 0;
        std::uint64_t texts = 0;
    };

    explicit LayerCounts(const std::vector<AcDbObjectId>& layers) : m_counts(layers.size() + 1)
    {
        const auto outside = static_cast<std::uint32_t>(layers.size());
        for (const AcDbObjectId& layer : layers)
            m_places.resize(std::max<std::size_t>(m_places.size(), layer.index() + 1ull), outside);
        for (std::size_t i = 0; i < layers.size(); ++i) {
            std::uint32_t& place = m_places[layers[i].index()];
            if (place == outside)
                place = static_cast<std::uint32_t>(i);
        }
    }

    // Those of the layer; a layer outside the table counts apart, unreported.
    Counts& of(AcDbObjectId layer)
    {
        const std::size_t slot = layer.index();
        return m_counts[slot < m_places.size() ? m_places[slot] : m_counts.size() - 1];
    }
    // Those of the layer at that place in the table.
    const Counts& at(std::size_t place) const { return m_counts[place]; }

private:
    std::vector<std::uint32_t> m_places; // by slot: the place in the table, or past its end
    std::vector<Counts> m_counts;
};

bool samePlace(const AcGePoint3d& a, const AcGePoint3d& b)
{
    return a.x == b.x && a.y == b.y;
}

// A model-space point with its place, read while the pass over the drawing visits it: the plan
// check then reads no point object again, which would miss the caches for each.
struct PlacedPoint
{
    const AcDbPoint* point;
    AcGePoint3d place;
};
using PlacedPoints = std::vector<PlacedPoint, MappedAllocator<PlacedPoint>>;

// The first point (in drawing order) at each location in x and y, in an open-addressing table
// of indexes sized once for all points, so that a million points cost no allocation each.
class FirstPointInPlan
{
public:
    explicit FirstPointInPlan(const PlacedPoints& points)
        : m_points(points), m_first(points.size()), m_slots(std::bit_ceil(2 * points.size() + 2)),
          m_mask(m_slots.size() - 1)
    {
        assert(points.size() < kEmpty && "point indexes fit the slots");
        // The table is larger than the caches: each point's slot is fetched a few points ahead
        // of its insertion, its hash kept until then.
        constexpr std::size_t kAhead = 16;
        std::array<std::uint64_t, kAhead> hashes{};
        const auto fetch = [&](std::size_t index) {
            const std::uint64_t hash = hashOf(points[index].place);
            hashes[index % kAhead] = hash;
            __builtin_prefetch(&m_slots[hash & m_mask]);
        };
        for (std::size_t index = 0; index < std::min(kAhead, points.size()); ++index)
            fetch(index);
        for (std::size_t index = 0; index < points.size(); ++index) {
            const std::uint64_t hash = hashes[index % kAhead];
            if (index + kAhead < points.size())
                fetch(index + kAhead);
            Slot& slot = m_slots[slotFor(points[index].place, hash)];
            if (slot.index == kEmpty) {
                slot = {static_cast<std::uint32_t>(index), tagOf(hash)};
                m_first[index] = true;
            }
        }
    }
    // Null when no point stands at place's x and y. pointsBefore: how many points come before
    // the text at place in drawing order. A text mostly follows its point, and that point, when
    // it is the first at its place, answers without a probe of the table and its cache misses.
    const PlacedPoint* at(const AcGePoint3d& place, std::size_t pointsBefore) const
    {
        if (pointsBefore != 0 && m_first[pointsBefore - 1] &&
            samePlace(m_points[pointsBefore - 1].place, place))
            return &m_points[pointsBefore - 1];
        const Slot& slot = m_slots[slotFor(place, hashOf(place))];
        return slot.index == kEmpty ? nullptr : &m_points[slot.index];
    }

private:
    static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();

    // A point's index with bits of its hash, which settle most comparisons without a visit to
    // the point.
    struct Slot
    {
        std::uint32_t index = kEmpty;
        std::uint32_t tag = 0;
    };

    // +0.0 so that -0.0 and 0.0 meet.
    static std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value + 0.0); }
    // The finaliser of splitmix64: every bit of x and y reaches the slot's low bits.
    static std::uint64_t mixed(std::uint64_t h)
    {
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        return h ^ (h >> 31);
    }
    static std::uint64_t hashOf(const AcGePoint3d& p)
    {
        return mixed(bits(p.x) ^ mixed(bits(p.y)));
    }
    static std::uint32_t tagOf(std::uint64_t hash)
    {
        return static_cast<std::uint32_t>(hash >> 32);
    }
    // The slot holding the first point at p's x and y, or the empty one where it would go; the
    // table is at most half full, so the probe ends.
    std::size_t slotFor(const AcGePoint3d& p, std::uint64_t hash) const
    {
        const std::uint32_t tag = tagOf(hash);
        std::size_t slot = hash & m_mask;
        while (m_slots[slot].index != kEmpty &&
               (m_slots[slot].tag != tag || !samePlace(m_points[m_slots[slot].index].place, p)))
            slot = (slot + 1) & m_mask;
        return slot;
    }

    const PlacedPoints& m_points;
    std::vector<bool, MappedAllocator<bool>> m_first; // whether the point is the first at its place
    std::vector<Slot, MappedAllocator<Slot>> m_slots;
    std::size_t m_mask;
};

// Texts on one layer that stand on points of another layer in x and y only.
struct PlanOnly
{
    std::string_view pointLayer;
    std::string_view textLayer;
    std::uint64_t count = 0;
    AcGePoint3d example;
    double pointZ = 0;
};

} // namespace

Result<std::unique_ptr<RunReport>> RunReport::create(const std::string& path)
{
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out)
        return failure("cannot write the report " + path + ": " + std::strerror(errno));
    return std::unique_ptr<RunReport>(new RunReport(out));
}

RunReport::RunReport(std::FILE* out) : m_out(out) {}

RunReport::~RunReport()
{
    waitForDrawing();
    std::fclose(m_out);
}

void RunReport::line(const std::string& record)
{
    waitForDrawing();
    write(record);
}

void RunReport::write(const std::string& record)
{
    std::fputs(record.c_str(), m_out);
    std::fputc('\n', m_out);
    std::fflush(m_out);
}

void RunReport::waitForDrawing()
{
    m_drawingPass.reset();
}

void RunReport::drawing(const std::string& path, const AcDbDatabase& database)
{
    line("drawing " + mfc::dumpQuoted(path));
    // The layer table is opened here: opening counts its readers, which are this thread's.
    std::vector<AcDbObjectId> layers;
    AcDbLayerTable* table = nullptr;
    if (const_cast<AcDbDatabase&>(database).getLayerTable(table) == Acad::eOk) {
        layers = table->cadRecordIds();
        table->close();
    }
    m_drawingPass = std::make_unique<cad::ReadingPass>(
        [this, &database, layers = std::move(layers)] { countDrawing(database, layers); });
}

void RunReport::countDrawing(const AcDbDatabase& database, const std::vector<AcDbObjectId>& layers)
{
    LayerCounts counts(layers);
    // Room for every object, which only the points and texts they hold take from the system:
    // the lists never move as they grow.
    PlacedPoints points;
    points.reserve(cad::objectCount(database));
    // Each text with the number of points before it.
    using PlacedText = std::pair<const AcDbText*, std::size_t>;
    std::vector<PlacedText, MappedAllocator<PlacedText>> texts;
    texts.reserve(cad::objectCount(database));
    // Each entity's class asked once: a cast asks it again for every class it tries.
    const AcRxClass* pointClass = AcDbPoint::desc();
    const AcRxClass* textClass = AcDbText::desc();
    cad::forEachEntity(database, cad::Space::Model, [&](const AcDbEntity& entity) {
        const AcRxClass* kind = entity.isA();
        if (kind->isDerivedFrom(pointClass)) {
            ++counts.of(entity.layerId()).points;
            const auto* point = static_cast<const AcDbPoint*>(&entity);
            points.push_back({point, point->position()});
        } else if (kind->isDerivedFrom(textClass)) {
            ++counts.of(entity.layerId()).texts;
            texts.emplace_back(static_cast<const AcDbText*>(&entity), points.size());
        }
    });
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const LayerCounts::Counts& c = counts.at(i);
        write("layer " + mfc::dumpQuoted(layerName(database, layers[i])) +
              " points=" + std::to_string(c.points) + " texts=" + std::to_string(c.texts));
    }
    const FirstPointInPlan firstPoints(points);
    std::vector<PlanOnly> planOnly;
    for (const auto& [text, pointsBefore] : texts) {
        const AcGePoint3d at = text->alignmentPoint();
        const PlacedPoint* point = firstPoints.at(at, pointsBefore);
        if (!point || std::abs(point->place.z - at.z) <= 1e-10)
            continue;
        const std::string_view pointLayer = layerName(database, point->point->layerId());
        const std::string_view textLayer = layerName(database, text->layerId());
        auto pair = std::find_if(planOnly.begin(), planOnly.end(), [&](const PlanOnly& p) {
            return p.pointLayer == pointLayer && p.textLayer == textLayer;
        });
        if (pair == planOnly.end())
            pair = planOnly.insert(planOnly.end(),
                                   PlanOnly{pointLayer, textLayer, 0, at, point->place.z});
        ++pair->count;
    }
    for (const PlanOnly& p : planOnly) {
        write("plan-only points=" + mfc::dumpQuoted(p.pointLayer) +
              " texts=" + mfc::dumpQuoted(p.textLayer) + " count=" + std::to_string(p.count) +
              " x=" + number(p.example.x) + " y=" + number(p.example.y) +
              " point-z=" + number(p.pointZ) + " text-z=" + number(p.example.z));
    }
}

void RunReport::file(const mfc::FileOutcome& outcome)
{
    if (outcome.written) {
        line("file written " + mfc::dumpQuoted(outcome.path) +
             " bytes=" + std::to_string(outcome.bytes));
        return;
    }
    line("file failed " + mfc::dumpQuoted(outcome.path) +
         " cause=" + std::to_string(outcome.cause) + " errno=" + std::to_string(outcome.osError) +
         " " + mfc::dumpQuoted(outcome.osError > 0 ? std::strerror(outcome.osError) : ""));
}

void RunReport::unmet(int lineNumber, std::string_view why)
{
    line("unmet line=" + std::to_string(lineNumber) + " " + mfc::dumpQuoted(why));
}

void RunReport::records(std::string_view lines)
{
    waitForDrawing();
    std::fwrite(lines.data(), 1, lines.size(), m_out);
    std::fflush(m_out);
}

void RunReport::status(int exitStatus)
{
    line("status " + std::to_string(exitStatus));
}

} // namespace cadhost
