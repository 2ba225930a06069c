// Fills a drawing database beside the host's own interface: what a drawing reader does, and a
// test or benchmark that makes a drawing in memory.
#pragma once

#include "../dbdatabase.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace cad {

class CAD_API DatabaseBuilder
{
public:
    // Filling a database is a change to it: a reading pass that runs ends first.
    explicit DatabaseBuilder(AcDbDatabase& database);

    // $ACADVER and $DWGCODEPAGE as read.
    void setVersion(std::string version);
    void setCodePage(std::string codePage);
    // Any other header variable as text, by its name with the "$".
    void setHeaderValue(std::string_view name, std::string value);
    // Where the drawing was read from.
    void setFileName(std::string fileName);

    // Adds a layer: eOk with id; eDuplicateRecordName with id of the existing layer of that name
    // (compared without regard to case); eInvalidSymbolTableName for an empty name. A negative
    // colour means the layer is off; flags are DXF group 70.
    Acad::ErrorStatus addLayer(std::string_view name, AcDbObjectId& id, Adesk::Int16 color = 7,
                               Adesk::UInt16 flags = 0);
    // The layer of that name, added with the defaults when missing.
    AcDbObjectId ensureLayer(std::string_view name);
    // Adds a block definition; results as addLayer. The record is returned for filling.
    Acad::ErrorStatus addBlock(std::string_view name, AcDbObjectId& id,
                               AcDbBlockTableRecord** record = nullptr);
    // Appends an entity to model or paper space at the end of the drawing order. An entity
    // without a layer goes on layer "0"; a layer of another database is refused. Returns the new
    // id, or the null id (and the entity is destroyed) for a null entity, an entity already in a
    // database, Space::Block, or a foreign layer.
    AcDbObjectId appendEntity(std::unique_ptr<AcDbEntity> entity,
                              cad::Space space = cad::Space::Model, Adesk::UInt64 handle = 0);
    // Room for that many more objects, for readers that know the count.
    void reserve(std::size_t objects);
    // Gives back room reserved beyond the objects appended, once it is worth a copy of the
    // table (an eighth of it), for readers that reserved by an estimate.
    void releaseUnusedRoom();

private:
    AcDbDatabase& m_db;
};

} // namespace cad
