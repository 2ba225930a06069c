// The sink that turns records into the database: header, layers, blocks, entity placement.
#include "DrawingBuilder.h"

#include "AsciiText.h"
#include "StretchBuilder.h"

#include <algorithm>
#include <cad/DatabaseQueries.h>
#include <charconv>
#include <cmath>
#include <dbcurves.h>
#include <type_traits>

namespace dxf::detail {

// Fills the database from records in file order: header variables, layers, blocks, then entities.
// The version and code page are only remembered until configureText() sets up the decoder, which
// has to happen before names are decoded. Entities go through build(), which picks the builder by
// type number, settles layer and colour, and passes the result to place(). A POLYLINE is held in
// m_polyline until a record other than VERTEX comes; entities built ahead in stretches join
// through appendBuilt(). finish() must come last: it flushes that polyline, resolves block
// references and counts duplicate handles.
DrawingBuilder::DrawingBuilder(AcDbDatabase& database, Warnings& warnings,
                               const ReadOptions& options)
    : BuildContext(&warnings), m_database(database), m_build(database), m_warnings(warnings),
      m_options(options)
{
}

void DrawingBuilder::configureText()
{
    // The first call decides: either the first section other than HEADER or finish() makes it, and
    // later calls must not change the decoding halfway through.
    if (m_textConfigured)
        return;
    m_textConfigured = true;
    // A code page the reader is told takes the place of the drawing's own.
    const bool forced = !m_options.codepage.empty();
    // A drawing without $ACADVER is read as AC1009. A forced code page has no place in the file,
    // hence the kind None and position 0.
    m_decoder.configure(m_acadver.empty() ? "AC1009" : m_acadver,
                        forced ? m_options.codepage : m_codepage, m_options.defaultCodepage,
                        m_warnings, forced, forced ? PositionKind::None : m_codepageKind,
                        forced ? 0 : m_codepagePosition);
    m_build.setVersion(m_acadver.empty() ? "AC1009" : m_acadver);
    // Needs the decoder configured above: its code page is recorded when one was forced or the
    // drawing names none.
    m_build.setCodePage(forced || m_codepage.empty() ? m_decoder.codepage() : m_codepage);
}

void DrawingBuilder::sectionBegin(std::string_view name)
{
    m_inEntities = name == "ENTITIES";
    // Stretches of this section must see the layers and blocks added since an earlier snapshot was
    // taken.
    if (m_inEntities)
        m_knownNames.reset(); // taken again once a stretch needs them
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
        // Writes the shortest text that reads back as the same double, at most 24 characters, and
        // no terminating null, so the string is cut at the end pointer.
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
    // Only a text made wholly of digits, after an optional sign, that parseInteger() refuses
    // returns false here. Other text goes on to variable.integer() like any integer value.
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
    // Joins the values with blanks: a point of 1.5, 2 and 0 is kept as "1.5 2 0".
    for (const RecordGroup& group : variable.groups())
        joined += (joined.empty() ? "" : " ") + valueText(variable, group);
    m_build.setHeaderValue(name, joined);

    if (name == "$ACADVER") {
        m_acadver = valueText(variable, first);
        return;
    }
    if (name == "$DWGCODEPAGE") {
        m_codepage = valueText(variable, first);
        // The place is kept because the code page is only judged later, in configureText().
        m_codepageKind = variable.positionKind();
        m_codepagePosition = variable.valuePosition(first);
        return;
    }
    using Setter = Acad::ErrorStatus (*)(AcDbDatabase&, std::int64_t);
    static constexpr std::pair<std::string_view, Setter> kIntegers[] = {
        {"$LUNITS", [](AcDbDatabase& db, std::int64_t v) { return db.setLunits(Adesk::Int16(v)); }},
        {"$LUPREC", [](AcDbDatabase& db, std::int64_t v) { return db.setLuprec(Adesk::Int16(v)); }},
        {"$DIMZIN",
         [](AcDbDatabase& db, std::int64_t v) {
             // Tested before the cast, which would turn 256 into 0.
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
        // The range is tested before a setter runs, since the casts to 16 bits would turn 65538
        // into 2 and accept it. A refused value is only counted, and reading goes on.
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
    // A repeated record of any other layer changes nothing further here.
    if (status == Acad::eDuplicateRecordName && id == m_database.layerZero()) {
        // Layer "0" exists in every new database; the file's record gives its properties.
        AcDbLayerTableRecord* layer = nullptr;
        if (acdbOpenObject(layer, id, AcDb::kForWrite) == Acad::eOk) {
            // A negative colour marks a layer that is off: -7 gives colour 7 and off. A colour of
            // 0 becomes 1.
            layer->setColorIndex(Adesk::UInt16(std::clamp<std::int64_t>(std::abs(color), 1, 255)));
            layer->setIsOff(color < 0);
            layer->cadSetFlags(Adesk::UInt16(flags & 0xffff));
            layer->close();
        }
    }
}

void DrawingBuilder::blockBegin(const Record& block)
{
    // Cleared first, so that when the block is not added below, place() finds no block and drops
    // its content.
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
        // A missing base point is the origin here and gives no warning.
        record->setOrigin(point(block, 10, Absent::IsQuiet));
        m_block = record;
    }
}

void DrawingBuilder::blockEntity(const Record& entity)
{
    // Unlike entity(), this does not count the entity: the tally leaves out the content of blocks.
    build(entity, true, typeOf(entity.type()), layerOf(entity));
}

void DrawingBuilder::blockEnd()
{
    // Must come before m_block is cleared: a polyline that ends the block without SEQEND would
    // otherwise be dropped by place().
    flushPolyline();
    m_block = nullptr;
}

void DrawingBuilder::entity(const Record& entity)
{
    // The record's type was looked up a moment ago, when its groups were kept or not.
    const std::uint32_t type = m_askedType != 0 && same(m_types.name(m_askedType), entity.type())
                                   ? m_askedType
                                   : typeOf(entity.type());
    const AcDbObjectId layer = layerOf(entity);
    // Counted before building, so records that yield no entity, such as a VERTEX or a type without
    // a builder, are in the tally too.
    count(type, layer);
    build(entity, false, type, layer);
}

bool DrawingBuilder::keepsGroupsOf(std::string_view type)
{
    // A type without a builder is only counted, by its layer.
    m_askedType = typeOf(type);
    return m_types.value(m_askedType).build != nullptr;
}

const CodeSelection* DrawingBuilder::firstGroupsOf(std::string_view type)
{
    // selectedEntity() uses this number without comparing names, so it must be called for the type
    // asked about last.
    m_askedType = typeOf(type);
    return m_types.value(m_askedType).reads;
}

void DrawingBuilder::selectedEntity(const SelectedRecord& entity)
{
    // Its type is the one firstGroupsOf() was asked about a moment ago.
    const AcDbObjectId layer = layerOf(entity);
    count(m_askedType, layer);
    build(entity, false, m_askedType, layer);
}

std::unique_ptr<EntityStretch> DrawingBuilder::entityStretch()
{
    // Stretches share one snapshot of the names; each keeps its own pointer to it, so
    // sectionBegin() may let go of it while they are in use.
    if (!m_knownNames)
        m_knownNames = std::make_shared<const KnownNames>(m_database);
    return std::make_unique<StretchBuilder>(*this, m_knownNames);
}

std::uint32_t DrawingBuilder::typeOf(std::string_view type)
{
    return m_types.number(type, [type] { return findBuilder(type); });
}

template <typename R>
void DrawingBuilder::build(const R& record, bool inBlock, std::uint32_t typeId, AcDbObjectId layer)
{
    const std::string_view type = record.type();
    // Done before the builder runs: a second POLYLINE would replace the one held and its normal,
    // and other entities would get ahead of it.
    if (m_polyline && !same(type, "VERTEX"))
        flushPolyline(); // SEQEND, or a writer that left it out
    const Builder& builder = m_types.value(typeId);
    if (!builder.build) {
        // An unread type inside a block gives no warning; SEQEND only ends a polyline and is not
        // unknown.
        if (!inBlock && !same(type, "SEQEND"))
            m_warnings.addUnknownEntity(type, record.positionKind(), record.position());
        return;
    }
    std::unique_ptr<AcDbEntity> entity;
    // Chosen at compile time because each builder pointer accepts only its own kind of record.
    if constexpr (std::is_same_v<R, SelectedRecord>)
        entity = builder.buildSelected(*this, record);
    else
        entity = builder.build(*this, record);
    // Null is normal here: a vertex has gone into its polyline, and a mesh is skipped.
    if (!entity)
        return;
    const Pending where = settle(*entity, record, layer);
    if (!inBlock && where.handle != 0)
        noteHandle(where.handle, record.positionKind(), where.position);
    if (same(type, "POLYLINE")) {
        // Its place and whether it is in a block are stored with it, since it is flushed while a
        // later record is handled.
        m_polyline = std::move(entity);
        m_polylineWhere = where;
        m_polylineInBlock = inBlock;
        return;
    }
    place(std::move(entity), where, inBlock);
}

void DrawingBuilder::appendBuilt(std::unique_ptr<AcDbEntity> entity, bool vertex,
                                 const Pending& where, const AcGeVector3d* normal)
{
    // Comes before the null test because a record that built nothing still ends the open polyline,
    // unless it was a vertex.
    if (m_polyline && !vertex)
        flushPolyline();
    if (!entity)
        return;
    // Stretches are read from ASCII drawings only: their places are lines.
    if (where.handle != 0)
        noteHandle(where.handle, PositionKind::Line, where.position);
    // A normal is passed only for a polyline that may get more vertices. It is copied because
    // buildVertex() may need it for records that come afterwards.
    if (normal) {
        m_polyline = std::move(entity);
        m_polylineWhere = where;
        m_polylineInBlock = false;
        m_polylineNormal = *normal;
        return;
    }
    m_build.appendEntity(std::move(entity), where.space, where.handle);
}

void DrawingBuilder::place(std::unique_ptr<AcDbEntity> entity, const Pending& where, bool inBlock)
{
    if (inBlock && !m_block) {
        // The entity is destroyed on return, so the pending reference must not keep its pointer.
        m_references.dropped();
        return;
    }
    // Has to come before the moves below, while the entity is still held here.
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
    // The move empties m_polyline, so flushing again does nothing.
    if (m_polyline)
        place(std::move(m_polyline), m_polylineWhere, m_polylineInBlock);
    m_polyline.reset();
}

template <typename R> AcDbObjectId DrawingBuilder::layerOf(const R& record)
{
    const std::string_view raw = layerName(record);
    if (raw.empty())
        return m_database.layerZero();
    // The name is not empty, so group 8 exists and find() can be dereferenced.
    return layerNamed(raw, record.positionKind(), record.position(),
                      record.valuePosition(*record.find(8)));
}

AcDbObjectId DrawingBuilder::layerNamed(std::string_view raw, PositionKind kind,
                                        std::uint64_t position, std::uint64_t valuePosition)
{
    const std::uint32_t number = m_layers.number(raw, [&] {
        const std::string name(trimBlanks(m_decoder.decode(raw, m_warnings, kind, valuePosition)));
        AcDbObjectId id = cad::layerId(m_database, name);
        // A layer missing from the table is counted and created under its decoded name; if that
        // fails too, the entity goes on layer "0" and not on a null layer.
        if (id.isNull()) {
            m_warnings.add(Warning::LayerNotInTable, kind, position);
            id = m_build.ensureLayer(name);
            if (id.isNull())
                id = m_database.layerZero();
        }
        return id;
    });
    return m_layers.value(number);
}

void DrawingBuilder::count(std::uint32_t type, AcDbObjectId layer, std::uint64_t n)
{
    m_tally.add(type, layer, n);
}

std::vector<EntityCount> DrawingBuilder::entityCounts() const
{
    std::vector<EntityCount> counts;
    for (const EntityTally::Count& tally : m_tally.counts()) {
        std::string layer;
        // A layer whose record cannot be found is reported with an empty name, and its count is
        // kept.
        if (const auto* record = AcDbSymbolTableRecord::cast(cad::object(m_database, tally.layer)))
            layer.assign(record->cadName());
        counts.push_back({m_types.name(tally.type), layer, tally.count});
    }
    // Sorted by type and then layer, so the result does not depend on the order in which the tally
    // was filled.
    std::sort(counts.begin(), counts.end(), [](const EntityCount& a, const EntityCount& b) {
        return a.type != b.type ? a.type < b.type : a.layer < b.layer;
    });
    return counts;
}

// The flush covers a polyline at the very end of the file, and configureText() a drawing with no
// section beyond HEADER. A bad nesting makes the third step throw, and the duplicates are then not
// counted.
void DrawingBuilder::finish(const FirstUse& firstUse)
{
    flushPolyline();
    configureText();
    m_references.finish(m_database);
    countDuplicateHandles(firstUse);
}

void DrawingBuilder::countDuplicateHandles(const FirstUse& firstUse)
{
    // A handle below the highest one seen before it may repeat a run's value or another such
    // handle; later runs all lie above it. The warning names the repeat nearest the file's
    // start.
    std::sort(m_otherHandles.begin(), m_otherHandles.end(),
              [](const NotedHandle& a, const NotedHandle& b) {
                  // Equal handles become neighbours, the earliest in the file first, which the
                  // loop below relies on.
                  return a.handle != b.handle ? a.handle < b.handle : a.position < b.position;
              });
    std::uint64_t duplicates = 0;
    const NotedHandle* firstRepeat = nullptr;
    for (std::size_t i = 0; i < m_otherHandles.size(); ++i) {
        const NotedHandle& noted = m_otherHandles[i];
        // The runs are in rising order and apart, so only the one before the first that starts
        // above the handle can hold it. With runs 10-1F and 30-3F, handle 15 finds 30 and is
        // tested against 10-1F.
        const auto run =
            std::upper_bound(m_handleRuns.begin(), m_handleRuns.end(), noted.handle,
                             [](Adesk::UInt64 h, const auto& r) { return h < r.first; });
        const bool inRun = run != m_handleRuns.begin() && noted.handle <= std::prev(run)->second;
        // Outside the runs the first of equal handles is the original and only the later ones
        // repeat it; inside a run each one is a repeat. With the run 10-1F and the others 5, 5 and
        // 15, two duplicates are counted.
        if (!inRun && (i == 0 || m_otherHandles[i - 1].handle != noted.handle))
            continue;
        ++duplicates;
        // The loop goes by handle, so the repeat nearest the start of the file has to be picked by
        // position.
        if (!firstRepeat || noted.position < firstRepeat->position)
            firstRepeat = &noted;
    }
    // Seen in ezdxf-duplicate_handles; entities are kept by position, not by handle.
    if (!firstRepeat)
        return;
    // Room for the 16 hexadecimal digits of a 64-bit handle and the terminating null.
    char digits[17];
    AcDbHandle(firstRepeat->handle).getIntoAsciiBuffer(digits);
    std::string value = std::string("handle ") + digits;
    // Without a lookup, or when it finds nothing, the warning names just the handle.
    if (const std::optional<std::uint64_t> first =
            firstUse ? firstUse(firstRepeat->handle) : std::nullopt) {
        value += std::string(", first used at ") +
                 (m_otherHandlesKind == PositionKind::Offset ? "byte " : "line ") +
                 std::to_string(*first);
    }
    m_warnings.add(Warning::DuplicateHandle, m_otherHandlesKind, firstRepeat->position, duplicates,
                   value);
}

// By the distance above the last run's end: past the largest handle "end + 1" would wrap to 0,
// and a run would begin below the others.
void DrawingBuilder::noteHandle(Adesk::UInt64 handle, PositionKind kind, std::uint64_t position)
{
    // Rising handles are kept as ranges, so a long sequence without gaps costs one entry. Handles
    // 10, 11, 12 and 20 give the runs 10-12 and 20-20; a later 11 is not above 20 and goes to
    // m_otherHandles.
    const Adesk::UInt64 last = m_handleRuns.empty() ? 0 : m_handleRuns.back().second;
    if (m_handleRuns.empty() || (handle > last && handle - last > 1)) {
        m_handleRuns.emplace_back(handle, handle);
    } else if (handle > last) {
        m_handleRuns.back().second = handle;
    } else {
        m_otherHandles.push_back({handle, position});
        m_otherHandlesKind = kind;
    }
}

// --- Services for the builder functions ------------------------------------------------------

std::string_view DrawingBuilder::decoded(std::string_view raw, PositionKind kind,
                                         std::uint64_t valuePosition)
{
    return m_decoder.decode(raw, m_warnings, kind, valuePosition);
}

} // namespace dxf::detail
