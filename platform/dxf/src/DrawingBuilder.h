// Builds a cad database from the structure layer's records: header variables, layers, blocks
// and entities, each entity type by its own builder function.
#pragma once

#include "BlockReferences.h"
#include "BuildContext.h"
#include "EntityTally.h"
#include "RecentNames.h"
#include "dxf/Encoding.h"
#include "dxf/Reader.h"
#include "dxf/Structure.h"

#include <array>
#include <cad/DatabaseBuilder.h>
#include <dbents.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace dxf::detail {

class KnownNames;

class DrawingBuilder final : public StructureSink, public BuildContext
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
    const CodeSelection* firstGroupsOf(std::string_view type) override;
    void selectedEntity(const SelectedRecord& entity) override;
    bool buildsEntitiesAhead() const override { return true; }
    std::unique_ptr<EntityStretch> entityStretch() override;

    // Where the ENTITIES section first uses a handle, if that can be told (the drawing is read
    // again for it).
    using FirstUse = std::function<std::optional<std::uint64_t>(Adesk::UInt64 handle)>;
    // Completes what the last records left open and counts the drawing-wide warnings; firstUse
    // places the first use of a repeated handle.
    void finish(const FirstUse& firstUse);
    std::vector<EntityCount> entityCounts() const;

    // --- Services for the builder functions ---------------------------------------------
    AcDbEntity* openPolyline() override { return m_polyline.get(); }
    void referToBlock(AcDbBlockReference& insert, const Record& record,
                      const RecordGroup& name) override;

private:
    // What a stretch built ahead takes its turn through.
    friend class StretchBuilder;
    using Pending = Placement;

    std::string_view decoded(std::string_view raw, PositionKind kind,
                             std::uint64_t valuePosition) override;
    void configureText();
    template <typename R> AcDbObjectId layerOf(const R& record);
    // The layer of a raw name, which the record at those places names.
    AcDbObjectId layerNamed(std::string_view raw, PositionKind kind, std::uint64_t position,
                            std::uint64_t valuePosition);
    void count(std::uint32_t type, AcDbObjectId layer, std::uint64_t n = 1);
    template <typename R>
    void build(const R& record, bool inBlock, std::uint32_t type, AcDbObjectId layer);
    // The turn of an entity built ahead (null if its record made none) for model or paper
    // space; normal is given for a polyline that later VERTEX records may go on filling.
    void appendBuilt(std::unique_ptr<AcDbEntity> entity, bool vertex, const Pending& where,
                     const AcGeVector3d* normal);
    void place(std::unique_ptr<AcDbEntity> entity, const Pending& where, bool inBlock);
    void flushPolyline();
    void addLayer(const Record& record);

    AcDbDatabase& m_database;
    cad::DatabaseBuilder m_build;
    Warnings& m_warnings;
    const ReadOptions& m_options;
    TextDecoder m_decoder;
    bool m_textConfigured = false;
    std::string m_acadver;
    std::string m_codepage;
    PositionKind m_codepageKind = PositionKind::None; // where the drawing declares it
    std::uint64_t m_codepagePosition = 0;
    bool m_inEntities = false;

    AcDbBlockTableRecord* m_block = nullptr;
    BlockReferences m_references;

    std::unique_ptr<AcDbEntity> m_polyline;
    Pending m_polylineWhere;
    bool m_polylineInBlock = false;

    // The layers and blocks the ENTITIES section began with, for the stretches built ahead.
    std::shared_ptr<const KnownNames> m_knownNames;

    // Entity types seen so far, with their builder.
    std::uint32_t typeOf(std::string_view type);
    RecentNames<Builder> m_types;
    // Of the type keepsGroupsOf() or firstGroupsOf() was last asked about.
    std::uint32_t m_askedType = 0;

    // Layer lookups by the raw group-8 bytes, so that most entities need no decoding.
    RecentNames<AcDbObjectId> m_layers;

    EntityTally m_tally;

    // Handles seen, for the duplicate count: rising handles as runs of consecutive values (a
    // drawing's handles mostly are), the others one by one with the place of their record.
    void noteHandle(Adesk::UInt64 handle, PositionKind kind, std::uint64_t position);
    void countDuplicateHandles(const FirstUse& firstUse);
    struct NotedHandle
    {
        Adesk::UInt64 handle = 0;
        std::uint64_t position = 0;
    };
    std::vector<std::pair<Adesk::UInt64, Adesk::UInt64>> m_handleRuns;
    std::vector<NotedHandle> m_otherHandles;
    PositionKind m_otherHandlesKind = PositionKind::None; // a drawing's places are of one kind
};

} // namespace dxf::detail
