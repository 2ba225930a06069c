// What the host and the reader ask of a drawing database beyond the platform's own interface:
// header values as read, names to ids, the object table in drawing order, counts and extents.
#pragma once

#include "../dbdatabase.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace cad {

// $ACADVER as read ("AC1015" for a new drawing).
CAD_API const std::string& version(const AcDbDatabase& db);
// $DWGCODEPAGE as read ("ANSI_1252" for a new drawing).
CAD_API const std::string& codePage(const AcDbDatabase& db);
// Any other header variable as text, by its name with the "$"; null when not held.
CAD_API const std::string* headerValue(const AcDbDatabase& db, std::string_view name);
// Where the drawing was read from ("" for a new one).
CAD_API const std::string& fileName(const AcDbDatabase& db);

// The layer or block of that name (without regard to case), or the null id.
CAD_API AcDbObjectId layerId(const AcDbDatabase& db, std::string_view name);
CAD_API AcDbObjectId blockId(const AcDbDatabase& db, std::string_view name);

// The serial in the database's object ids; the live database with a serial, or null.
CAD_API Adesk::UInt32 serial(const AcDbDatabase& db);
CAD_API AcDbDatabase* databaseFromSerial(Adesk::UInt32 serial);

// The object table in slot order, which is drawing order for entities. No opening: the caller
// only reads.
CAD_API std::span<const std::unique_ptr<AcDbObject>> objects(const AcDbDatabase& db);
inline std::size_t objectCount(const AcDbDatabase& db)
{
    return objects(db).size();
}
// The object in slot index, or null.
inline AcDbObject* objectAt(const AcDbDatabase& db, std::size_t index)
{
    const auto table = objects(db);
    return index < table.size() ? table[index].get() : nullptr;
}
// The object with that id of this database, or null.
CAD_API AcDbObject* object(const AcDbDatabase& db, AcDbObjectId id);

// Calls f(const AcDbEntity&) for each entity of that space that is not erased, in drawing order.
template <typename F> void forEachEntity(const AcDbDatabase& db, Space space, F&& f)
{
    for (const auto& object : objects(db)) {
        if (object->isErased())
            continue;
        const AcDbEntity* entity = AcDbEntity::cast(object.get());
        if (entity && entity->space() == space)
            f(*entity);
    }
}
// Number of entities of that space, erased ones not counted.
CAD_API std::size_t entityCount(const AcDbDatabase& db, Space space);
// Extents of the entities of a space; eInvalidExtents when none has extents.
CAD_API Acad::ErrorStatus extents(const AcDbDatabase& db, Space space, AcDbExtents& extents);

} // namespace cad
