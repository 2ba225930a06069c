// What the builder functions ask of whoever builds entities: decoded texts, points, the open
// polyline, block references and the warnings. The drawing's builder answers all of it in file
// order; a reading thread's builder answers what needs no state of the drawing, ahead of its
// turn, and gives up on the rest.
#pragma once

#include "dxf/Record.h"
#include "dxf/Warnings.h"

#include <dbents.h>
#include <memory>
#include <string_view>

namespace dxf::detail {

class BuildContext
{
public:
    // Thrown by a context that cannot answer ahead of the record's turn: the record is built
    // again in file order, and nothing of the attempt is kept.
    struct Deferred
    {
    };

    // The UTF-8 text of a string value (of a Record or a SelectedRecord, as below).
    template <typename R, typename G> std::string_view text(const R& record, const G& group)
    {
        return decoded(record.text(group), record.positionKind(), record.valuePosition(group));
    }
    // The UTF-8 text of raw bytes joined from several values, the first of them at group.
    template <typename R, typename G>
    std::string_view text(const R& record, const G& group, std::string_view raw)
    {
        return decoded(raw, record.positionKind(), record.valuePosition(group));
    }
    // How a builder takes a point that is absent (x and y both missing; one without the other
    // is always an error).
    enum class Absent
    {
        Fails,    // the point is all the entity holds (POINT)
        IsOrigin, // (0,0,0), counted as an entity without a point it needs
        IsQuiet   // (0,0,0), as the format defines it (a BLOCK's base point)
    };
    // The point of groups xCode, xCode + 10, xCode + 20 (z 0 when absent).
    template <typename R>
    AcGePoint3d point(const R& record, int xCode, Absent absent = Absent::IsOrigin);
    // The extrusion (210/220/230), (0, 0, 1) when absent.
    template <typename R> AcGeVector3d extrusion(const R& record) const;
    // Object coordinates of an entity with that extrusion into world coordinates.
    static AcGePoint3d toWorld(const AcGePoint3d& point, const AcGeVector3d& normal);
    // The polyline that VERTEX records are being added to, if any.
    virtual AcDbEntity* openPolyline() = 0;
    // The extrusion of that polyline: its 2D vertices are in its object coordinates.
    AcGeVector3d& polylineNormal() { return m_polylineNormal; }
    // Points insert at the block named by group 2 of its record, now or once the drawing is read.
    virtual void referToBlock(AcDbBlockReference& insert, const Record& record,
                              const RecordGroup& name) = 0;
    Warnings& warnings() { return *m_warnings; }

    // Where a built entity goes, from the groups every entity has.
    struct Placement
    {
        cad::Space space = cad::Space::Model;
        Adesk::UInt64 handle = 0;
        std::uint64_t position = 0; // of the record, for messages
    };
    // Gives a built entity its layer (unless null) and colour, and tells where it goes.
    template <typename R> Placement settle(AcDbEntity& entity, const R& record, AcDbObjectId layer);
    // The raw name of the entity's layer (group 8) without blanks; empty (and counted) when it
    // has none, which puts it on layer "0".
    template <typename R> std::string_view layerName(const R& record);

protected:
    // warnings: where they go until setWarnings says otherwise.
    explicit BuildContext(Warnings* warnings) : m_warnings(warnings) {}
    ~BuildContext() = default;
    BuildContext(const BuildContext&) = delete;
    BuildContext& operator=(const BuildContext&) = delete;
    void setWarnings(Warnings& warnings) { m_warnings = &warnings; }
    // The UTF-8 text of raw bytes of a value at that place.
    virtual std::string_view decoded(std::string_view raw, PositionKind kind,
                                     std::uint64_t valuePosition) = 0;

    AcGeVector3d m_polylineNormal{0, 0, 1};

private:
    template <typename R> Adesk::UInt64 handleOf(const R& record);

    Warnings* m_warnings;
};

// Makes the entity of one record, or null when the record holds nothing to keep.
using BuildFunction = std::unique_ptr<AcDbEntity> (*)(BuildContext& builder, const Record& record);
using SelectedBuildFunction = std::unique_ptr<AcDbEntity> (*)(BuildContext& builder,
                                                              const SelectedRecord& record);

// The builder of a DXF entity type, and for a type whose builder reads only the first group of
// a few codes, those and the builder of its SelectedRecord.
struct Builder
{
    BuildFunction build = nullptr; // null when the type is not read
    const CodeSelection* reads = nullptr;
    SelectedBuildFunction buildSelected = nullptr;
};
Builder findBuilder(std::string_view type);

} // namespace dxf::detail
