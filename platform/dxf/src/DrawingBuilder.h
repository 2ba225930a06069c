// Builds a cad database from the structure layer's records: header variables, layers, blocks
// and entities, each entity type by its own builder function.
#pragma once

#include "BlockReferences.h"
#include "RecentNames.h"
#include "dxf/Encoding.h"
#include "dxf/Reader.h"
#include "dxf/Structure.h"

#include <array>
#include <cad/DatabaseBuilder.h>
#include <dbents.h>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dxf::detail {

class DrawingBuilder;

// Makes the entity of one record, or null when the record holds nothing to keep.
using BuildFunction = std::unique_ptr<AcDbEntity> (*)(DrawingBuilder& builder,
                                                      const Record& record);

// The builder of a DXF entity type, or null when the type is not read.
BuildFunction findBuilder(std::string_view type);

class DrawingBuilder final : public StructureSink
{
public:
    DrawingBuilder(AcDbDatabase& database, Warnings& warnings, const ReadOptions& options);

    void sectionBegin(std::string_view name) override;
    void headerVariable(const Record& variable) override;
    void tableRecord(std::string_view table, const Record& record) override;
    void blockBegin(const Record& block) override;
    void blockEntity(const Record& entity) override;
    void blockEnd() override;
    void entity(const Record& entity) override;
    bool keepsGroupsOf(std::string_view type) override;
    GroupsFilter concurrentGroupsFilter() const override;

    // Completes what the last records left open and counts the drawing-wide warnings.
    void finish();
    std::vector<EntityCount> entityCounts() const;

    // --- Services for the builder functions ---------------------------------------------
    // The UTF-8 text of a string value.
    std::string_view text(const Record& record, const RecordGroup& group);
    // The UTF-8 text of raw bytes joined from several values, the first of them at group.
    std::string_view text(const Record& record, const RecordGroup& group, std::string_view raw);
    // How a builder takes a point that is absent (x and y both missing; one without the other
    // is always an error).
    enum class Absent
    {
        Fails,    // the point is all the entity holds (POINT)
        IsOrigin, // (0,0,0), counted as an entity without a point it needs
        IsQuiet   // (0,0,0), as the format defines it (a BLOCK's base point)
    };
    // The point of groups xCode, xCode + 10, xCode + 20 (z 0 when absent).
    AcGePoint3d point(const Record& record, int xCode, Absent absent = Absent::IsOrigin);
    // The extrusion (210/220/230), (0, 0, 1) when absent.
    AcGeVector3d extrusion(const Record& record) const;
    // Object coordinates of an entity with that extrusion into world coordinates.
    static AcGePoint3d toWorld(const AcGePoint3d& point, const AcGeVector3d& normal);
    // The polyline that VERTEX records are being added to, if any.
    AcDbEntity* openPolyline() { return m_polyline.get(); }
    // The extrusion of that polyline: its 2D vertices are in its object coordinates.
    AcGeVector3d& polylineNormal() { return m_polylineNormal; }
    Warnings& warnings() { return m_warnings; }
    AcDbDatabase& database() { return m_database; }
    // Points insert at the block named by group 2 of its record, now or once the drawing is read.
    void referToBlock(AcDbBlockReference& insert, const Record& record, const RecordGroup& name);

private:
    struct Pending
    {
        cad::Space space = cad::Space::Model;
        Adesk::UInt64 handle = 0;
    };

    void configureText();
    AcDbObjectId layerOf(const Record& record);
    void count(std::uint32_t type, AcDbObjectId layer);
    void build(const Record& record, bool inBlock, std::uint32_t type, AcDbObjectId layer);
    void place(std::unique_ptr<AcDbEntity> entity, const Pending& where, bool inBlock);
    void flushPolyline();
    Adesk::UInt64 handleOf(const Record& record);
    void addLayer(const Record& record);

    AcDbDatabase& m_database;
    cad::DatabaseBuilder m_build;
    Warnings& m_warnings;
    const ReadOptions& m_options;
    TextDecoder m_decoder;
    bool m_textConfigured = false;
    std::string m_acadver;
    std::string m_codepage;
    bool m_inEntities = false;

    AcDbBlockTableRecord* m_block = nullptr;
    BlockReferences m_references;

    std::unique_ptr<AcDbEntity> m_polyline;
    Pending m_polylineWhere;
    AcGeVector3d m_polylineNormal{0, 0, 1};
    bool m_polylineInBlock = false;

    // Entity types seen so far, with their builder.
    std::uint32_t typeOf(std::string_view type);
    RecentNames<BuildFunction> m_types;
    std::uint32_t m_currentType = 0;

    // Layer lookups by the raw group-8 bytes, so that most entities need no decoding.
    RecentNames<AcDbObjectId> m_layers;

    // Entity counts by type and layer id.
    struct Tally
    {
        std::uint32_t type = 0;
        AcDbObjectId layer;
        std::uint64_t count = 0;
    };
    std::unordered_map<std::uint64_t, std::size_t> m_tallyIndex;
    std::vector<Tally> m_tallies;
    // The last keys counted, with their tally; no type is 0, so the slots start unused.
    std::array<std::pair<std::uint64_t, std::size_t>, 4> m_recentTallies{};

    // Handles seen, for the duplicate count: rising handles as runs of consecutive values (a
    // drawing's handles mostly are), the others one by one.
    void noteHandle(Adesk::UInt64 handle);
    std::vector<std::pair<Adesk::UInt64, Adesk::UInt64>> m_handleRuns;
    std::vector<Adesk::UInt64> m_otherHandles;
};

} // namespace dxf::detail
