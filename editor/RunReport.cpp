// Writing the run report's records; the drawing's records in one pass over model space.
#include "RunReport.h"

#include <arxHeaders.h>
#include <cad/DatabaseQueries.h>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mfc/FileWriting.h>
#include <mfc/Operator.h>
#include <unordered_map>
#include <vector>

namespace cadhost {

namespace {

std::string number(double value)
{
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string_view layerName(const AcDbDatabase& database, AcDbObjectId id)
{
    const auto* record = AcDbSymbolTableRecord::cast(cad::object(database, id));
    return record ? record->cadName() : std::string_view();
}

struct PlanKey
{
    double x;
    double y;
    bool operator==(const PlanKey& other) const { return x == other.x && y == other.y; }
};

struct PlanKeyHash
{
    std::size_t operator()(const PlanKey& key) const
    {
        return std::hash<double>()(key.x) * 31 + std::hash<double>()(key.y);
    }
};

PlanKey planKey(const AcGePoint3d& p)
{
    // +0.0 so that -0.0 and 0.0 meet.
    return {p.x + 0.0, p.y + 0.0};
}

struct PointAt
{
    double z;
    std::string_view layer;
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

RunReport::~RunReport()
{
    std::fclose(m_out);
}

void RunReport::line(const std::string& record)
{
    std::fputs(record.c_str(), m_out);
    std::fputc('\n', m_out);
    std::fflush(m_out);
}

void RunReport::drawing(const std::string& path, const AcDbDatabase& database)
{
    line("drawing " + mfc::dumpQuoted(path));
    struct Counts
    {
        std::uint64_t points = 0;
        std::uint64_t texts = 0;
    };
    std::unordered_map<std::string_view, Counts> counts;
    std::unordered_map<PlanKey, PointAt, PlanKeyHash> points;
    std::vector<const AcDbText*> texts;
    cad::forEachEntity(database, cad::Space::Model, [&](const AcDbEntity& entity) {
        const std::string_view layer = layerName(database, entity.layerId());
        if (const auto* point = AcDbPoint::cast(&entity)) {
            ++counts[layer].points;
            points.try_emplace(planKey(point->position()), PointAt{point->position().z, layer});
        } else if (const auto* text = AcDbText::cast(&entity)) {
            ++counts[layer].texts;
            texts.push_back(text);
        }
    });
    AcDbLayerTable* table = nullptr;
    if (const_cast<AcDbDatabase&>(database).getLayerTable(table) == Acad::eOk) {
        for (const AcDbObjectId id : table->cadRecordIds()) {
            const std::string_view name = layerName(database, id);
            const Counts& c = counts[name];
            line("layer " + mfc::dumpQuoted(name) + " points=" + std::to_string(c.points) +
                 " texts=" + std::to_string(c.texts));
        }
        table->close();
    }
    std::vector<PlanOnly> planOnly;
    for (const AcDbText* text : texts) {
        const AcGePoint3d at = text->alignmentPoint();
        const auto found = points.find(planKey(at));
        if (found == points.end() || std::abs(found->second.z - at.z) <= 1e-10)
            continue;
        const std::string_view textLayer = layerName(database, text->layerId());
        auto pair = std::find_if(planOnly.begin(), planOnly.end(), [&](const PlanOnly& p) {
            return p.pointLayer == found->second.layer && p.textLayer == textLayer;
        });
        if (pair == planOnly.end())
            pair = planOnly.insert(
                planOnly.end(), PlanOnly{found->second.layer, textLayer, 0, at, found->second.z});
        ++pair->count;
    }
    for (const PlanOnly& p : planOnly) {
        line("plan-only points=" + mfc::dumpQuoted(p.pointLayer) +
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
    std::fwrite(lines.data(), 1, lines.size(), m_out);
    std::fflush(m_out);
}

void RunReport::status(int exitStatus)
{
    line("status " + std::to_string(exitStatus));
}

} // namespace cadhost
