// Building the entities of a stretch of the ENTITIES section ahead of their turn.
#include "StretchBuilder.h"

#include "AsciiText.h"
#include "DrawingBuilder.h"

#include <cad/AsciiText.h>
#include <cad/DatabaseQueries.h>
#include <dbsymtb.h>
#include <type_traits>

namespace dxf::detail {

// Turns the records of one stretch into a queue of items and later feeds that queue to the
// DrawingBuilder in file order. Layer and block names are looked up in a KnownNames snapshot, so
// building does not touch tables that may still grow. Records pass through takeRecord(), which
// appends an item even for one it refuses, and handNext() then gives out one item per call. Items,
// named layers and polyline normals are parallel queues that must be filled and drained in the
// same order. clear() readies the object for the next stretch.
KnownNames::KnownNames(const AcDbDatabase& database)
    : m_layers(read(database, database.layerTableId())),
      m_blocks(read(database, database.blockTableId())), m_layerZero(database.layerZero())
{
}

// Keys are upper case and find() upper-cases what it looks up, so "Walls" and "WALLS" meet at one
// key. Should two records share a key, emplace() keeps the first.
KnownNames::Table KnownNames::read(const AcDbDatabase& database, AcDbObjectId tableId)
{
    Table names;
    const auto* table = AcDbSymbolTable::cast(cad::object(database, tableId));
    for (AcDbSymbolTableIterator it(*table, true, true); !it.done(); it.step()) {
        AcDbObjectId id;
        it.getRecordId(id);
        if (const auto* record = AcDbSymbolTableRecord::cast(cad::object(database, id)))
            names.emplace(cad::asciiUpper(record->cadName()), id);
    }
    return names;
}

AcDbObjectId KnownNames::find(const Table& table, std::string_view raw)
{
    // A name that decoding changes (a NUL included) is left to the lookup in its turn.
    if (!TextDecoder::passesUnchanged(raw))
        return AcDbObjectId::kNull;
    const auto it = table.find(cad::asciiUpper(raw));
    return it == table.end() ? AcDbObjectId::kNull : it->second;
}

StretchBuilder::StretchBuilder(DrawingBuilder& drawing, std::shared_ptr<const KnownNames> known)
    : BuildContext(nullptr), m_drawing(drawing), m_known(std::move(known))
{
}

const Builder& StretchBuilder::builderOf(std::string_view type)
{
    // The type's number stands for its builder from here on: build(), the items and the tally all
    // refer to types by it.
    return m_types.value(m_types.number(type, [type] { return findBuilder(type); }));
}

bool StretchBuilder::keepsGroupsOf(std::string_view type)
{
    return builderOf(type).build != nullptr;
}

const CodeSelection* StretchBuilder::firstGroupsOf(std::string_view type)
{
    return builderOf(type).reads;
}

bool StretchBuilder::take(const Record& record, Warnings& warnings)
{
    return takeRecord(record, warnings);
}

bool StretchBuilder::takeSelected(const SelectedRecord& record, Warnings& warnings)
{
    return takeRecord(record, warnings);
}

template <typename R> bool StretchBuilder::takeRecord(const R& record, Warnings& warnings)
{
    const cad::ThreadObjectPool::Use use(m_pool);
    setWarnings(warnings);
    const std::string_view typeName = record.type();
    const std::uint32_t type =
        m_types.number(typeName, [&typeName] { return findBuilder(typeName); });
    const bool vertex = same(typeName, "VERTEX");
    // After a stretch begins or a record is left, a VERTEX may belong to a polyline held by the
    // drawing's builder. The Left item keeps its place in the queue.
    if (vertex && m_open == Open::Unknown) {
        m_items.emplace_back().kind = Kind::Left;
        return false;
    }
    // Any other record ends the open polyline, SEQEND included; build() opens it again if this one
    // is a POLYLINE.
    if (!vertex) {
        m_open = Open::None;
        m_polyline = nullptr;
    }
    // No layer name means layer zero. A null layer from here on means a name the snapshot cannot
    // resolve, to be looked up in the record's turn.
    const std::string_view raw = layerName(record);
    const AcDbObjectId layer = raw.empty() ? m_known->layerZero() : knownLayer(raw);
    Item item;
    item.layer = layer;
    item.type = type;
    try {
        // build() may throw Deferred from decoded() or referToBlock(). Nothing has been tallied or
        // named by then, so the record is not counted twice when the drawing's builder takes it.
        item.kind = build(record, type, vertex, layer, item);
    } catch (const Deferred&) {
        // The drawing's builder may open a polyline with it.
        m_open = Open::Unknown;
        m_items.emplace_back().kind = Kind::Left;
        return false;
    } catch (const ReadFailure&) {
        // Looking its layer up still counts what one thread would count before the failure.
        if (layer.isNull()) {
            nameLayer(record, raw);
            m_items.emplace_back().kind = Kind::Failed;
        }
        throw;
    }
    // Each item with a null layer, other than a Left one, has one entry in m_namedLayers, in item
    // order. handNext() pairs them by that order alone.
    if (layer.isNull())
        nameLayer(record, raw);
    else
        m_tally.add(type, layer);
    m_items.push_back(std::move(item));
    return true;
}

template <typename R>
StretchBuilder::Kind StretchBuilder::build(const R& record, std::uint32_t type, bool vertex,
                                           AcDbObjectId layer, Item& item)
{
    const std::string_view typeName = record.type();
    const Kind made = vertex ? Kind::Vertex : Kind::Built;
    const Builder& builder = m_types.value(type);
    // A type without a builder still yields an item with no entity, so its layer is looked up and
    // the record is counted. SEQEND is such a type but is no surprise, hence no warning.
    if (!builder.build) {
        if (!same(typeName, "SEQEND"))
            warnings().addUnknownEntity(typeName, record.positionKind(), record.position());
        return made;
    }
    std::unique_ptr<AcDbEntity> entity;
    if constexpr (std::is_same_v<R, SelectedRecord>)
        entity = builder.buildSelected(*this, record);
    else
        entity = builder.build(*this, record);
    if (!entity)
        return made;
    const Placement where = settle(*entity, record, layer);
    item.handle = where.handle;
    item.position = where.position;
    item.space = where.space;
    if (same(typeName, "POLYLINE")) {
        m_open = Open::Here;
        m_polyline = entity.get();
        // Pushed once per OpensPolyline item, which is how handNext() finds the normal by
        // counting. The raw pointer in m_polyline survives the move of the owning pointer below.
        m_polylineNormals.push_back(m_polylineNormal);
        item.entity = std::move(entity);
        return Kind::OpensPolyline;
    }
    item.entity = std::move(entity);
    return made;
}

AcDbObjectId StretchBuilder::knownLayer(std::string_view raw)
{
    // Nulls are cached too. That holds across stretches because the snapshot is const.
    return m_layerCache.value(m_layerCache.number(raw, [&] { return m_known->layer(raw); }));
}

template <typename R> void StretchBuilder::nameLayer(const R& record, std::string_view raw)
{
    // Offsets are stored because appending may move the characters of m_names: "WALL" then "DOOR"
    // become offset 0, size 4 and offset 4, size 4.
    m_namedLayers.push_back({m_names.size(), raw.size(), record.positionKind(), record.position(),
                             record.valuePosition(*record.find(8))});
    m_names.append(raw);
}

std::string_view StretchBuilder::decoded(std::string_view raw, PositionKind, std::uint64_t)
{
    // Decoding anything else depends on the texts decoded before it.
    if (!TextDecoder::passesUnchanged(raw))
        throw Deferred();
    return raw;
}

void StretchBuilder::referToBlock(AcDbBlockReference& insert, const Record& record,
                                  const RecordGroup& name)
{
    // A reference to a block defined later is resolved and checked once the drawing is read.
    const AcDbObjectId block = m_known->block(trimBlanks(text(record, name)));
    if (block.isNull())
        throw Deferred();
    insert.setBlockTableRecord(block);
}

// Call it at most turns() times between clears, as the index is not checked. False means the item
// was left and the caller has to give the record itself to the drawing's builder.
bool StretchBuilder::handNext(std::uint64_t lines)
{
    if (m_next == 0)
        handTallies();
    Item& item = m_items[m_next++];
    if (item.kind == Kind::Left)
        return false;
    AcDbObjectId layer = item.layer;
    if (layer.isNull()) {
        const NamedLayer& named = m_namedLayers[m_nextNamed++];
        const auto moved = [&named, lines](std::uint64_t position) {
            return named.kind == PositionKind::Line ? position + lines : position;
        };
        layer = m_drawing.layerNamed(std::string_view(m_names).substr(named.name, named.size),
                                     named.kind, moved(named.position), moved(named.valuePosition));
        // A failed record goes no further than its layer lookup: it is neither counted nor
        // appended.
        if (item.kind == Kind::Failed)
            return true;
        // Type numbers belong to this object, so the drawing's number is found through the name.
        // Items whose layer was known are already in the tally and must not be counted here.
        m_drawing.count(m_drawing.typeOf(m_types.name(item.type)), layer);
        if (item.entity)
            item.entity->setLayer(layer);
    }
    const AcGeVector3d* normal =
        item.kind == Kind::OpensPolyline ? &m_polylineNormals[m_nextNormal++] : nullptr;
    m_drawing.appendBuilt(std::move(item.entity), item.kind == Kind::Vertex,
                          {item.space, item.handle, item.position + lines}, normal);
    return true;
}

void StretchBuilder::handTallies()
{
    for (const EntityTally::Count& count : m_tally.counts())
        m_drawing.count(m_drawing.typeOf(m_types.name(count.type)), count.layer, count.count);
}

void StretchBuilder::clear()
{
    // Entities not handed over are destroyed here, before the pool they were made from is
    // refilled. The type and layer caches stay for the next stretch, while m_open returns to
    // Unknown because that stretch may begin in the middle of a polyline.
    m_items.clear();
    m_namedLayers.clear();
    m_names.clear();
    m_polylineNormals.clear();
    m_tally.clear();
    m_next = m_nextNamed = m_nextNormal = 0;
    m_open = Open::Unknown;
    m_polyline = nullptr;
    m_pool.refill();
}

} // namespace dxf::detail
