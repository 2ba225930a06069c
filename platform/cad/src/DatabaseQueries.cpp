// The host's and the reader's queries of a drawing database.
#include "cad/DatabaseQueries.h"

#include "ObjectAccess.h"

namespace cad {

using detail::ObjectAccess;

// Answers questions about a drawing database without making its callers friends of it: stored
// values come through ObjectAccess, names are resolved in the symbol tables, and entityCount and
// extents walk one space with forEachEntity. Strings are returned by reference into the database,
// not as copies.
const std::string& version(const AcDbDatabase& db)
{
    return ObjectAccess::version(db);
}

const std::string& codePage(const AcDbDatabase& db)
{
    return ObjectAccess::codePage(db);
}

const std::string* headerValue(const AcDbDatabase& db, std::string_view name)
{
    const auto& header = ObjectAccess::header(db);
    auto it = header.find(name);
    // The pointer leads to the map's own value and is good no longer than that entry.
    return it == header.end() ? nullptr : &it->second;
}

const std::string& fileName(const AcDbDatabase& db)
{
    return ObjectAccess::fileName(db);
}

namespace {

AcDbObjectId recordId(const AcDbDatabase& db, AcDbObjectId tableId, std::string_view name)
{
    AcDbObjectId id;
    // The name is copied because getAt needs a terminating null, which a string_view does not
    // promise.
    AcDbSymbolTable::cast(object(db, tableId))->getAt(std::string(name).c_str(), id);
    return id;
}

} // namespace

AcDbObjectId layerId(const AcDbDatabase& db, std::string_view name)
{
    return recordId(db, db.layerTableId(), name);
}

AcDbObjectId blockId(const AcDbDatabase& db, std::string_view name)
{
    return recordId(db, db.blockTableId(), name);
}

Adesk::UInt32 serial(const AcDbDatabase& db)
{
    return ObjectAccess::serial(db);
}

AcDbDatabase* databaseFromSerial(Adesk::UInt32 serial)
{
    return detail::databaseWithSerial(serial);
}

std::span<const std::unique_ptr<AcDbObject>> objects(const AcDbDatabase& db)
{
    return ObjectAccess::objects(db);
}

AcDbObject* object(const AcDbDatabase& db, AcDbObjectId id)
{
    // Without the serial check, an id from another database would index this one's table and yield
    // an unrelated object.
    return id.databaseSerial() == serial(db) && !id.isNull() ? objectAt(db, id.index()) : nullptr;
}

std::size_t entityCount(const AcDbDatabase& db, Space space)
{
    std::size_t n = 0;
    forEachEntity(db, space, [&n](const AcDbEntity&) { ++n; });
    return n;
}

Acad::ErrorStatus extents(const AcDbDatabase& db, Space space, AcDbExtents& extents)
{
    extents = AcDbExtents();
    forEachEntity(db, space, [&extents](const AcDbEntity& entity) {
        AcDbExtents part;
        // An entity without extents, such as a reference to an empty block, is skipped and does
        // not fail the whole query.
        if (entity.getGeomExtents(part) == Acad::eOk)
            extents.addExt(part);
    });
    return extents.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}

} // namespace cad
