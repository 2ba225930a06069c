// The sink that turns records into the database: header, layers, blocks, entity placement.
#include "DrawingBuilder.h"

#include "AsciiText.h"

#include <algorithm>
#include <cad/DatabaseQueries.h>
#include <charconv>
#include <cmath>
#include <dbcurves.h>

namespace dxf::detail {

DrawingBuilder::DrawingBuilder(AcDbDatabase& database, Warnings& warnings,
                               const ReadOptions& options)
    : m_database(database), m_build(database), m_warnings(warnings), m_options(options)
{
}

void DrawingBuilder::configureText()
{
    if (m_textConfigured)
        return;
    m_textConfigured = true;
    // A code page the reader is told takes the place of the drawing's own.
    const bool forced = !m_options.codepage.empty();
    m_decoder.configure(m_acadver.empty() ? "AC1009" : m_acadver,
                        forced ? m_options.codepage : m_codepage, m_options.defaultCodepage,
                        m_warnings, forced);
    m_build.setVersion(m_acadver.empty() ? "AC1009" : m_acadver);
    m_build.setCodePage(forced || m_codepage.empty() ? m_decoder.codepage() : m_codepage);
}

void DrawingBuilder::sectionBegin(std::string_view name)
{
    m_inEntities = name == "ENTITIES";
    if (name != "HEADER")
        configureText();
}

static std::string valueText(const Record& record, const RecordGroup& group)
{
    switch (group.kind) {
    case ValueKind::Text:
    case ValueKind::Chunk:
        return std::string(trimBlanks(record.text(group)));
    case ValueKind::Integer:
        return std::to_string(group.integer);
    case ValueKind::Real: {
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, group.real).ptr;
        return std::string(buffer, end);
    }
    }
    return {};
}

// The integer of a unit variable; false for digits too many for any integer
// ("99999999999999999999"), which is out of range like any other value too large.
static bool unitValue(const Record& variable, const RecordGroup& group, std::int64_t& value)
{
    if (group.kind == ValueKind::Text) {
        std::string_view digits = trimBlanks(variable.text(group));
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
            digits.remove_prefix(1);
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos &&
            !parseInteger(variable.text(group), value))
            return false;
    }
    value = variable.integer(group);
    return true;
}

void DrawingBuilder::headerVariable(const Record& variable)
{
    const std::string& name = variable.type();
    if (variable.groups().empty())
        return;
    const RecordGroup& first = variable.groups().front();
    std::string joined;
    for (const RecordGroup& group : variable.groups())
        joined += (joined.empty() ? "" : " ") + valueText(variable, group);
    m_build.setHeaderValue(name, joined);

    if (name == "$ACADVER") {
        m_acadver = valueText(variable, first);
        return;
    }
    if (name == "$DWGCODEPAGE") {
        m_codepage = valueText(variable, first);
        return;
    }
    using Setter = Acad::ErrorStatus (*)(AcDbDatabase&, std::int64_t);
    static constexpr std::pair<std::string_view, Setter> kIntegers[] = {
        {"$LUNITS", [](AcDbDatabase& db, std::int64_t v) { return db.setLunits(Adesk::Int16(v)); }},
        {"$LUPREC", [](AcDbDatabase& db, std::int64_t v) { return db.setLuprec(Adesk::Int16(v)); }},
        {"$DIMZIN",
         [](AcDbDatabase& db, std::int64_t v) {
             return v < 0 || v > 255 ? Acad::eInvalidInput : db.setDimzin(Adesk::UInt8(v));
         }},
        {"$UNITMODE",
         [](AcDbDatabase& db, std::int64_t v) { return db.setUnitmode(Adesk::Int16(v)); }},
        {"$INSUNITS",
         [](AcDbDatabase& db, std::int64_t v) { return db.setInsunits(AcDb::UnitsValue(v)); }},
        {"$MEASUREMENT",
         [](AcDbDatabase& db, std::int64_t v) {
             return db.setMeasurement(AcDb::MeasurementValue(v));
         }},
    };
    for (const auto& [key, set] : kIntegers) {
        if (name != key)
            continue;
        std::int64_t value = 0;
        if (!unitValue(variable, first, value) || value < -32768 || value > 32767 ||
            set(m_database, value) != Acad::eOk) {
            m_warnings.add(Warning::BadHeaderValue, variable.positionKind(),
                           variable.valuePosition(first));
        }
        return;
    }
}

void DrawingBuilder::tableRecord(std::string_view table, const Record& record)
{
    if (table == "LAYER" && record.type() == "LAYER")
        addLayer(record);
}

void DrawingBuilder::addLayer(const Record& record)
{
    const RecordGroup* nameGroup = record.find(2);
    if (!nameGroup || trimBlanks(record.text(*nameGroup)).empty())
        record.fail("LAYER record without a name (group 2)");
    const std::string name(trimBlanks(text(record, *nameGroup)));
    const std::int64_t color = record.integerOr(62, 7);
    const std::int64_t flags = record.integerOr(70, 0);
    AcDbObjectId id;
    const Acad::ErrorStatus status =
        m_build.addLayer(name, id, Adesk::Int16(std::clamp<std::int64_t>(color, -255, 255)),
                         Adesk::UInt16(flags & 0xffff));
    if (status == Acad::eDuplicateRecordName && id == m_database.layerZero()) {
        // Layer "0" exists in every new database; the file's record gives its properties.
        AcDbLayerTableRecord* layer = nullptr;
        if (acdbOpenObject(layer, id, AcDb::kForWrite) == Acad::eOk) {
            layer->setColorIndex(Adesk::UInt16(std::clamp<std::int64_t>(std::abs(color), 1, 255)));
            layer->setIsOff(color < 0);
            layer->cadSetFlags(Adesk::UInt16(flags & 0xffff));
            layer->close();
        }
    }
}

void DrawingBuilder::blockBegin(const Record& block)
{
    m_block = nullptr;
    std::string_view raw = block.name(2);
    if (raw.empty())
        raw = block.name(3);
    if (raw.empty())
        block.fail("BLOCK without a name (group 2)");
    const std::string name(
        m_decoder.decode(raw, m_warnings, block.positionKind(), block.position()));
    AcDbObjectId id;
    AcDbBlockTableRecord* record = nullptr;
    // A second definition of one name is ignored: references use the first.
    if (m_build.addBlock(name, id, &record) == Acad::eOk && record) {
        record->setOrigin(point(block, 10, Absent::IsQuiet));
        m_block = record;
    }
}

void DrawingBuilder::blockEntity(const Record& entity)
{
    build(entity, true, typeOf(entity.type()), layerOf(entity));
}

void DrawingBuilder::blockEnd()
{
    flushPolyline();
    m_block = nullptr;
}

void DrawingBuilder::entity(const Record& entity)
{
    const std::uint32_t type = typeOf(entity.type());
    const AcDbObjectId layer = layerOf(entity);
    count(type, layer);
    build(entity, false, type, layer);
}

bool DrawingBuilder::keepsGroupsOf(std::string_view type)
{
    // A type without a builder is only counted, by its layer.
    return m_types.value(typeOf(type)) != nullptr;
}

StructureSink::GroupsFilter DrawingBuilder::concurrentGroupsFilter() const
{
    return [](std::string_view type) { return findBuilder(type) != nullptr; };
}

std::uint32_t DrawingBuilder::typeOf(std::string_view type)
{
    return m_types.number(type, [type] { return findBuilder(type); });
}

void DrawingBuilder::build(const Record& record, bool inBlock, std::uint32_t typeId,
                           AcDbObjectId layer)
{
    const std::string& type = record.type();
    if (m_polyline && !same(type, "VERTEX"))
        flushPolyline(); // SEQEND, or a writer that left it out
    const BuildFunction builder = m_types.value(typeId);
    if (!builder) {
        if (!inBlock && !same(type, "SEQEND"))
            m_warnings.addUnknownEntity(type, record.positionKind(), record.position());
        return;
    }
    std::unique_ptr<AcDbEntity> entity = builder(*this, record);
    if (!entity)
        return;
    entity->setLayer(layer);
    const std::int64_t color = record.integerOr(62, 256);
    if (color >= 0 && color <= 256)
        entity->setColorIndex(Adesk::UInt16(color));
    Pending where;
    where.space = record.integerOr(67, 0) == 1 ? cad::Space::Paper : cad::Space::Model;
    where.handle = handleOf(record);
    if (!inBlock && where.handle != 0)
        noteHandle(where.handle);
    if (type == "POLYLINE") {
        m_polyline = std::move(entity);
        m_polylineWhere = where;
        m_polylineInBlock = inBlock;
        return;
    }
    place(std::move(entity), where, inBlock);
}

void DrawingBuilder::place(std::unique_ptr<AcDbEntity> entity, const Pending& where, bool inBlock)
{
    if (inBlock && !m_block) {
        m_references.dropped();
        return;
    }
    m_references.placed(*entity, inBlock ? m_block->objectId() : AcDbObjectId::kNull);
    if (inBlock) {
        m_block->cadAppendEntity(std::move(entity));
        return;
    }
    m_build.appendEntity(std::move(entity), where.space, where.handle);
}

void DrawingBuilder::referToBlock(AcDbBlockReference& insert, const Record& record,
                                  const RecordGroup& name)
{
    m_references.refer(m_database, insert, std::string(trimBlanks(text(record, name))),
                       record.positionKind(), record.position());
}

void DrawingBuilder::flushPolyline()
{
    if (m_polyline)
        place(std::move(m_polyline), m_polylineWhere, m_polylineInBlock);
    m_polyline.reset();
}

Adesk::UInt64 DrawingBuilder::handleOf(const Record& record)
{
    const RecordGroup* group = record.find(5);
    if (!group)
        return 0;
    Adesk::UInt64 handle = 0;
    if (Record::handleReadAhead(*group, handle))
        return handle;
    const std::string_view text = trimBlanks(record.text(*group));
    if (text.empty()) {
        // CADMAN-SDI writes "5" groups with nothing in them (ezdxf-empty_handles).
        m_warnings.add(Warning::EmptyHandle, record.positionKind(), record.valuePosition(*group));
        return 0;
    }
    if (!parseHandle(text, handle))
        record.fail(*group, "value " + quoted(text) + " of group 5 is not a handle (hex number)");
    return handle;
}

AcDbObjectId DrawingBuilder::layerOf(const Record& record)
{
    const RecordGroup* group = record.find(8);
    const std::string_view raw = group ? trimBlanks(record.text(*group)) : std::string_view();
    if (raw.empty()) {
        m_warnings.add(Warning::EntityWithoutLayer, record.positionKind(), record.position());
        return m_database.layerZero();
    }
    const std::uint32_t number = m_layers.number(raw, [&] {
        const std::string name(trimBlanks(m_decoder.decode(raw, m_warnings, record.positionKind(),
                                                           record.valuePosition(*group))));
        AcDbObjectId id = cad::layerId(m_database, name);
        if (id.isNull()) {
            m_warnings.add(Warning::LayerNotInTable, record.positionKind(), record.position());
            id = m_build.ensureLayer(name);
            if (id.isNull())
                id = m_database.layerZero();
        }
        return id;
    });
    return m_layers.value(number);
}

void DrawingBuilder::count(std::uint32_t type, AcDbObjectId layer)
{
    const std::uint64_t key = (std::uint64_t(type) << 32) | layer.index();
    // A drawing repeats a few pairs of type and layer (point, number, height) over and over.
    for (const auto& [recentKey, index] : m_recentTallies) {
        if (recentKey == key) {
            ++m_tallies[index].count;
            return;
        }
    }
    auto [it, added] = m_tallyIndex.try_emplace(key, m_tallies.size());
    if (added)
        m_tallies.push_back({type, layer, 0});
    ++m_tallies[it->second].count;
    std::rotate(m_recentTallies.rbegin(), m_recentTallies.rbegin() + 1, m_recentTallies.rend());
    m_recentTallies[0] = {key, it->second};
}

std::vector<EntityCount> DrawingBuilder::entityCounts() const
{
    std::vector<EntityCount> counts;
    for (const Tally& tally : m_tallies) {
        std::string layer;
        if (const auto* record = AcDbSymbolTableRecord::cast(cad::object(m_database, tally.layer)))
            layer.assign(record->cadName());
        counts.push_back({m_types.name(tally.type), layer, tally.count});
    }
    std::sort(counts.begin(), counts.end(), [](const EntityCount& a, const EntityCount& b) {
        return a.type != b.type ? a.type < b.type : a.layer < b.layer;
    });
    return counts;
}

void DrawingBuilder::finish()
{
    flushPolyline();
    configureText();
    m_references.finish(m_database);
    // A handle below the highest one seen before it may repeat a run's value or another such
    // handle; later runs all lie above it.
    std::sort(m_otherHandles.begin(), m_otherHandles.end());
    std::uint64_t duplicates = 0;
    for (std::size_t i = 0; i < m_otherHandles.size(); ++i) {
        const Adesk::UInt64 handle = m_otherHandles[i];
        const auto run =
            std::upper_bound(m_handleRuns.begin(), m_handleRuns.end(), handle,
                             [](Adesk::UInt64 h, const auto& r) { return h < r.first; });
        const bool inRun = run != m_handleRuns.begin() && handle <= std::prev(run)->second;
        duplicates += inRun || (i > 0 && m_otherHandles[i - 1] == handle) ? 1 : 0;
    }
    // Seen in ezdxf-duplicate_handles; entities are kept by position, not by handle.
    if (duplicates != 0)
        m_warnings.add(Warning::DuplicateHandle, PositionKind::None, 0, duplicates);
}

void DrawingBuilder::noteHandle(Adesk::UInt64 handle)
{
    if (m_handleRuns.empty() || handle > m_handleRuns.back().second + 1) {
        m_handleRuns.emplace_back(handle, handle);
    } else if (handle == m_handleRuns.back().second + 1) {
        m_handleRuns.back().second = handle;
    } else {
        m_otherHandles.push_back(handle);
    }
}

// --- Services for the builder functions ------------------------------------------------------

std::string_view DrawingBuilder::text(const Record& record, const RecordGroup& group)
{
    return text(record, group, record.text(group));
}

std::string_view DrawingBuilder::text(const Record& record, const RecordGroup& group,
                                      std::string_view raw)
{
    return m_decoder.decode(raw, m_warnings, record.positionKind(), record.valuePosition(group));
}

AcGePoint3d DrawingBuilder::point(const Record& record, int xCode, Absent absent)
{
    const RecordGroup* x = record.find(xCode);
    const RecordGroup* y = record.find(xCode + 10);
    if (!x && !y && absent != Absent::Fails) {
        // A JavaScript writer leaves out a LINE's group 11; the format's default is the origin.
        if (absent == Absent::IsOrigin)
            m_warnings.add(Warning::MissingPoint, record.positionKind(), record.position());
        return AcGePoint3d();
    }
    if (!x || !y) {
        record.fail(record.type() + " has no group " + std::to_string(x ? xCode + 10 : xCode) +
                    (absent == Absent::Fails ? " (a required point)" : ""));
    }
    const RecordGroup* z = record.find(xCode + 20);
    return AcGePoint3d(record.real(*x), record.real(*y), z ? record.real(*z) : 0.0);
}

AcGeVector3d DrawingBuilder::extrusion(const Record& record) const
{
    return AcGeVector3d(record.realOr(210, 0.0), record.realOr(220, 0.0), record.realOr(230, 1.0));
}

AcGePoint3d DrawingBuilder::toWorld(const AcGePoint3d& p, const AcGeVector3d& normal)
{
    if (normal.x == 0.0 && normal.y == 0.0 && normal.z == 1.0)
        return p;
    const double length =
        std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    if (!(length > 1e-12))
        return p; // no usable extrusion: taken as the default
    const AcGeVector3d n(normal.x / length, normal.y / length, normal.z / length);
    const auto cross = [](const AcGeVector3d& a, const AcGeVector3d& b) {
        return AcGeVector3d(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    };
    const auto unit = [](const AcGeVector3d& v) {
        const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return AcGeVector3d(v.x / l, v.y / l, v.z / l);
    };
    // The arbitrary-axis rule of the DXF reference.
    constexpr double kLimit = 1.0 / 64.0;
    const AcGeVector3d ax =
        unit(std::fabs(n.x) < kLimit && std::fabs(n.y) < kLimit ? cross(AcGeVector3d(0, 1, 0), n)
                                                                : cross(AcGeVector3d(0, 0, 1), n));
    const AcGeVector3d ay = unit(cross(n, ax));
    return AcGePoint3d(p.x * ax.x + p.y * ay.x + p.z * n.x, p.x * ax.y + p.y * ay.y + p.z * n.y,
                       p.x * ax.z + p.y * ay.z + p.z * n.z);
}

} // namespace dxf::detail
