// Filling a drawing database: header values as read, layers, blocks and entities.
#include "cad/DatabaseBuilder.h"

#include "ChangeGate.h"
#include "ObjectAccess.h"
#include "cad/DatabaseQueries.h"
#include "dbents.h"

namespace cad {

// Fills a database held by reference, which must outlive the builder. The setters overwrite plain
// values, while layers and blocks go in through addRecord and entities through addObject, both of
// which take over the object. A layer has to exist before an entity that names it, because
// appendEntity refuses a layer id that does not resolve here.
DatabaseBuilder::DatabaseBuilder(AcDbDatabase& database) : m_db(database)
{
    detail::beforeChange();
}

void DatabaseBuilder::setVersion(std::string version)
{
    m_db.m_version = std::move(version);
}

void DatabaseBuilder::setCodePage(std::string codePage)
{
    m_db.m_codePage = std::move(codePage);
}

void DatabaseBuilder::setHeaderValue(std::string_view name, std::string value)
{
    m_db.m_header.insert_or_assign(std::string(name), std::move(value));
}

void DatabaseBuilder::setFileName(std::string fileName)
{
    m_db.m_fileName = std::move(fileName);
}

Acad::ErrorStatus DatabaseBuilder::addLayer(std::string_view name, AcDbObjectId& id,
                                            Adesk::Int16 color, Adesk::UInt16 flags)
{
    auto record = std::make_unique<AcDbLayerTableRecord>();
    record->setIsOff(color < 0);
    // A colour of -3 gives a layer that is off with colour 3, while 0 or 256 falls back to 7.
    // Negating as int keeps -32768 from overflowing.
    const int magnitude = color < 0 ? -int(color) : int(color);
    record->setColorIndex(Adesk::UInt16(magnitude >= 1 && magnitude <= 255 ? magnitude : 7));
    record->cadSetFlags(flags);
    return m_db.addRecord(m_db.m_layerTable, std::move(record), name, id);
}

AcDbObjectId DatabaseBuilder::ensureLayer(std::string_view name)
{
    AcDbObjectId id;
    addLayer(name, id);
    return id;
}

Acad::ErrorStatus DatabaseBuilder::addBlock(std::string_view name, AcDbObjectId& id,
                                            AcDbBlockTableRecord** record)
{
    const Acad::ErrorStatus es =
        m_db.addRecord(m_db.m_blockTable, std::make_unique<AcDbBlockTableRecord>(), name, id);
    // The lookup runs whatever the status was, so the caller should test the pointer as well.
    if (record)
        *record = AcDbBlockTableRecord::cast(object(m_db, id));
    return es;
}

AcDbObjectId DatabaseBuilder::appendEntity(std::unique_ptr<AcDbEntity> entity, Space space,
                                           Adesk::UInt64 handle)
{
    // A refused entity is destroyed along with its unique_ptr, here and at the layer check below.
    if (!entity || entity->database() || space == Space::Block)
        return AcDbObjectId::kNull;
    if (entity->layerId().isNull())
        entity->setLayer(m_db.m_layerZero);
    const AcDbObjectId layer = entity->layerId();
    if (layer.databaseSerial() != m_db.m_serial || !AcDbLayerTableRecord::cast(object(m_db, layer)))
        return AcDbObjectId::kNull;
    detail::ObjectAccess::setSpace(*entity, space);
    return m_db.addObject(std::move(entity), handle);
}

void DatabaseBuilder::reserve(std::size_t objects)
{
    m_db.m_objects.reserve(m_db.m_objects.size() + objects);
}

void DatabaseBuilder::releaseUnusedRoom()
{
    auto& table = m_db.m_objects;
    // With 800 objects, a capacity of 900 is left alone and 901 is shrunk, so small savings do not
    // cost a reallocation.
    if (table.capacity() - table.size() > table.size() / 8)
        table.shrink_to_fit();
}

} // namespace cad
