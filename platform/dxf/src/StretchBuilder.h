// The entities of a stretch of the ENTITIES section, built on a reading thread ahead of their
// turn, and handed to the drawing's builder in file order. Private to the reader.
#pragma once

#include "BuildContext.h"
#include "EntityTally.h"
#include "RecentNames.h"
#include "dxf/Structure.h"

#include <cad/ThreadObjectPool.h>
#include <dbdatabase.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dxf::detail {

class DrawingBuilder;

// The layers and blocks a drawing has when its ENTITIES section begins, for threads to look up
// while the drawing's builder adds layers. Nothing goes away or changes its name while a drawing
// is read, so a name found here names the record that looking it up in its turn would find.
class KnownNames
{
public:
    explicit KnownNames(const AcDbDatabase& database);
    // The record of a raw name that decodes to itself; null when not known here.
    AcDbObjectId layer(std::string_view raw) const { return find(m_layers, raw); }
    AcDbObjectId block(std::string_view raw) const { return find(m_blocks, raw); }
    AcDbObjectId layerZero() const { return m_layerZero; }

private:
    using Table = std::unordered_map<std::string, AcDbObjectId>; // by the name in upper case
    static Table read(const AcDbDatabase& database, AcDbObjectId table);
    static AcDbObjectId find(const Table& table, std::string_view raw);

    Table m_layers;
    Table m_blocks;
    AcDbObjectId m_layerZero;
};

// What needs the drawing's state in its order is left to the drawing's builder: an entity on a
// layer not known yet gets its layer in its turn, a record whose texts need decoding or that
// refers to a block not known yet is left whole, and so are the vertices of a polyline that
// began before the stretch. Duplicate handles, the open polyline and the object table are the
// builder's.
class StretchBuilder final : public EntityStretch, private BuildContext
{
public:
    StretchBuilder(DrawingBuilder& drawing, std::shared_ptr<const KnownNames> known);

    bool keepsGroupsOf(std::string_view type) override;
    bool take(const Record& record, Warnings& warnings) override;
    const CodeSelection* firstGroupsOf(std::string_view type) override;
    bool takeSelected(const SelectedRecord& record, Warnings& warnings) override;
    std::size_t turns() const override { return m_items.size(); }
    bool handNext(std::uint64_t lines) override;
    void clear() override;

private:
    std::string_view decoded(std::string_view raw, PositionKind kind,
                             std::uint64_t valuePosition) override;
    AcDbEntity* openPolyline() override { return m_polyline; }
    void referToBlock(AcDbBlockReference& insert, const Record& record,
                      const RecordGroup& name) override;

    enum class Kind : std::uint8_t
    {
        Built,         // entity is what the record made, null if nothing
        Vertex,        // a VERTEX record: an open polyline stays open
        OpensPolyline, // entity is a POLYLINE that VERTEX records go on filling
        Left,          // the record is handed to the drawing's builder
        Failed         // building it failed, after its layer was looked up
    };
    struct Item
    {
        std::unique_ptr<AcDbEntity> entity;
        Adesk::UInt64 handle = 0;
        std::uint64_t position = 0; // line of the record, from the stretch's start
        AcDbObjectId layer;         // null: the next of m_namedLayers
        std::uint32_t type = 0;
        Kind kind = Kind::Built;
        cad::Space space = cad::Space::Model;
    };
    // A layer to look up in its turn, by its raw name and the places of its record.
    struct NamedLayer
    {
        std::size_t name = 0; // offset in m_names
        std::size_t size = 0;
        PositionKind kind = PositionKind::Line;
        std::uint64_t position = 0;
        std::uint64_t valuePosition = 0;
    };

    const Builder& builderOf(std::string_view type);
    // take() of either kind of record.
    template <typename R> bool takeRecord(const R& record, Warnings& warnings);
    AcDbObjectId knownLayer(std::string_view raw);
    template <typename R> void nameLayer(const R& record, std::string_view raw);
    template <typename R>
    Kind build(const R& record, std::uint32_t type, bool vertex, AcDbObjectId layer, Item& item);
    void handTallies();

    // Declared first: the entities made from it are gone before it goes.
    cad::ThreadObjectPool m_pool;
    DrawingBuilder& m_drawing;
    std::shared_ptr<const KnownNames> m_known;
    RecentNames<Builder> m_types;
    RecentNames<AcDbObjectId> m_layerCache; // null: not known ahead

    // Whether a VERTEX goes on a polyline of this stretch, on none, or maybe on one that began
    // before it, which only the drawing's builder holds.
    enum class Open : std::uint8_t
    {
        Unknown,
        None,
        Here
    };
    Open m_open = Open::Unknown;
    AcDbEntity* m_polyline = nullptr;

    std::vector<Item> m_items;
    std::vector<NamedLayer> m_namedLayers;
    std::string m_names;
    std::vector<AcGeVector3d> m_polylineNormals; // of each OpensPolyline item
    EntityTally m_tally;                         // of the items whose layer is known
    std::size_t m_next = 0;
    std::size_t m_nextNamed = 0;
    std::size_t m_nextNormal = 0;
};

} // namespace dxf::detail
