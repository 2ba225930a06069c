// Library-internal access to the bookkeeping fields of database objects.
#pragma once

#include "HandleTable.h"
#include "dbdatabase.h"

namespace cad::detail {

struct ObjectAccess
{
    // Puts the object into db (null: into none). An entity keeps its layer only when the
    // layer is one of db's; the callers see to that.
    static void attach(AcDbObject& object, AcDbDatabase* db, Adesk::UInt32 index)
    {
        object.m_inDatabase = db != nullptr;
        if (db)
            object.m_databaseSerial = serial(*db);
        object.m_index = index;
    }
    static bool inDatabase(const AcDbObject& object) { return object.m_inDatabase; }
    static Adesk::UInt32 databaseSerial(const AcDbObject& object)
    {
        return object.m_databaseSerial;
    }
    static void setLayerDatabase(AcDbEntity& entity, Adesk::UInt32 serial)
    {
        entity.m_databaseSerial = serial;
    }
    static Adesk::UInt16& readers(AcDbObject& object) { return object.m_readers; }
    static bool writeOpen(const AcDbObject& object) { return object.m_writeOpen; }
    static void setWriteOpen(AcDbObject& object, bool open) { object.m_writeOpen = open; }
    static void setSpace(AcDbEntity& entity, cad::Space space)
    {
        entity.m_space = Adesk::UInt16(space);
    }
    static Adesk::UInt32 layerSlot(const AcDbEntity& entity) { return entity.m_layerIndex; }
    static const std::vector<std::unique_ptr<AcDbObject>>& objects(const AcDbDatabase& db)
    {
        return db.m_objects;
    }
    static const std::map<std::string, std::string, std::less<>>& header(const AcDbDatabase& db)
    {
        return db.m_header;
    }
    static const std::string& version(const AcDbDatabase& db) { return db.m_version; }
    static const std::string& codePage(const AcDbDatabase& db) { return db.m_codePage; }
    static const std::string& fileName(const AcDbDatabase& db) { return db.m_fileName; }
    static Adesk::UInt32 serial(const AcDbDatabase& db) { return db.m_serial; }
    static const HandleTable& handles(const AcDbDatabase& db) { return *db.m_handles; }
    static std::uint64_t& blockChanges(AcDbDatabase& db) { return db.m_blockChanges; }
    static std::uint64_t blockChanges(const AcDbDatabase& db) { return db.m_blockChanges; }
    static std::uint64_t& changes(AcDbDatabase& db) { return db.m_changes; }
    static std::uint64_t changes(const AcDbDatabase& db) { return db.m_changes; }
    static Adesk::UInt32& writersOpen(AcDbDatabase& db) { return db.m_writersOpen; }
    static Adesk::UInt32 writersOpen(const AcDbDatabase& db) { return db.m_writersOpen; }
    static std::unique_ptr<SpatialIndex>& spatialIndex(const AcDbDatabase& db)
    {
        return db.m_spatialIndex;
    }
};

// Block content is attached to the database with this slot: it has no object id.
constexpr Adesk::UInt32 kNoSlot = 0xffffffffu;

// Slot serial - 1 holds the live database with that serial, or null once it is destroyed.
// Inline, so that turning an id into its object (once or twice per object of a pick) makes no
// call for it.
inline std::vector<AcDbDatabase*>& databases()
{
    static std::vector<AcDbDatabase*> s_databases;
    return s_databases;
}

// The live database with that serial, or null.
inline AcDbDatabase* databaseWithSerial(Adesk::UInt32 serial)
{
    const std::vector<AcDbDatabase*>& all = databases();
    return serial >= 1 && serial <= all.size() ? all[serial - 1] : nullptr;
}

// The object an id names, or null (the null id, a database that is gone, a slot past the table).
inline AcDbObject* objectNamed(AcDbObjectId id)
{
    const AcDbDatabase* db = id.isNull() ? nullptr : databaseWithSerial(id.databaseSerial());
    if (!db)
        return nullptr;
    const auto& table = ObjectAccess::objects(*db);
    return id.index() < table.size() ? table[id.index()].get() : nullptr;
}

// The layer record of an entity, or null (no layer or the layer's database is gone).
const AcDbLayerTableRecord* layerOf(const AcDbEntity& entity);

} // namespace cad::detail
