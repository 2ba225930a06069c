// The drawing database: object table, layer and block tables, header variables, the registry of
// live databases, and the working database.
#include "ChangeGate.h"
#include "ObjectAccess.h"
#include "SpatialIndex.h"
#include "accmd.h"
#include "acdocman.h"
#include "aced.h"
#include "cad/AsciiText.h"
#include "cad/DatabaseBuilder.h"
#include "cad/DatabaseQueries.h"
#include "cad/Host.h"
#include "dbapserv.h"
#include "dbcurves.h"
#include "dbents.h"

#include <cassert>
#include <limits>

using cad::detail::ObjectAccess;

// Holds a drawing's objects in one table and names each by its database's serial and its index
// there. The constructor enters the database in the process-wide list, makes the layer and block
// tables and adds layer "0"; later symbol records go through addRecord, which ends in addObject.
// The constructor, the destructor and addObject call beforeChange first, so that a running reading
// pass is waited for. The working database is a plain pointer with a separate owner beside it.
AcDbDatabase::AcDbDatabase(bool, bool) : m_handles(std::make_unique<cad::detail::HandleTable>())
{
    cad::detail::beforeChange();
    auto& all = cad::detail::databases();
    all.push_back(this);
    // Taken after the push, so serials start at 1 and serial s has slot s - 1 in the list.
    m_serial = Adesk::UInt32(all.size());
    // An object keeps its database's serial in 28 bits.
    assert(m_serial < (1u << 28) && "too many databases made");
    // The tables come first, at indexes 0 and 1, because layer "0" needs a layer table to go into.
    m_layerTable = addObject(std::make_unique<AcDbLayerTable>(), 0);
    m_blockTable = addObject(std::make_unique<AcDbBlockTable>(), 0);
    cad::DatabaseBuilder(*this).addLayer("0", m_layerZero);
}

AcDbDatabase::~AcDbDatabase()
{
    cad::detail::beforeChange();
    // The slot is emptied, not erased, so other databases' serials still fit their slots and none
    // is used again: when the second of three goes, the next one made gets serial 4.
    cad::detail::databases()[m_serial - 1] = nullptr;
    // Keeps the working pointer from outliving the database it points to.
    if (acdbHostApplicationServices()->workingDatabase() == this)
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

// Takes ownership of the object and returns its id. The index is the table's size before the push,
// so objects must be added only at the end.
AcDbObjectId AcDbDatabase::addObject(std::unique_ptr<AcDbObject> object, Adesk::UInt64 handle)
{
    assert(m_objects.size() < std::numeric_limits<Adesk::UInt32>::max() - 1 && "object table full");
    cad::detail::beforeChange();
    const auto index = Adesk::UInt32(m_objects.size());
    // Must come before the move below, which leaves object null.
    ObjectAccess::attach(*object, this, index);
    // One handle is appended for each object, which keeps the handle table in step with the object
    // table.
    m_handles->append(handle);
    m_objects.push_back(std::move(object));
    ++m_changes;
    return AcDbObjectId::fromParts(m_serial, index);
}

// Gives null when the id names an object that is not a symbol table.
AcDbSymbolTable* AcDbDatabase::table(AcDbObjectId id) const
{
    return AcDbSymbolTable::cast(cad::object(*this, id));
}

namespace {

template <typename Table>
Acad::ErrorStatus openTable(AcDbObjectId id, Table*& table, AcDb::OpenMode mode)
{
    return acdbOpenObject(table, id, mode);
}

} // namespace

Acad::ErrorStatus AcDbDatabase::getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode)
{
    return openTable(m_layerTable, table, mode);
}

Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbLayerTable*& table, AcDb::OpenMode mode)
{
    return openTable(m_layerTable, table, mode);
}

// The type of the caller's pointer picks the overload, and with it the layer or the block table.
Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbBlockTable*& table, AcDb::OpenMode mode)
{
    return openTable(m_blockTable, table, mode);
}

// --- Header variables ------------------------------------------------------------------------

Adesk::UInt8 AcDbDatabase::dimzin() const
{
    // A negative field means that no value was set. The answer then follows the measurement, 8 for
    // metric and otherwise 0, and changes with it; an explicit 0 stays 0 in a metric drawing.
    if (m_dimzin >= 0)
        return Adesk::UInt8(m_dimzin);
    return m_measurement == AcDb::kMetric ? 8 : 0;
}

namespace {

// Stores value when it lies in [low, high], as each header variable's setter checks it.
template <typename Field, typename Value>
Acad::ErrorStatus setInRange(Field& field, Value value, Value low, Value high)
{
    // Both bounds are allowed; a refused value leaves the field as it was.
    if (value < low || value > high)
        return Acad::eInvalidInput;
    field = value;
    return Acad::eOk;
}

} // namespace

Acad::ErrorStatus AcDbDatabase::setLunits(Adesk::Int16 value)
{
    return setInRange(m_lunits, value, Adesk::Int16(1), Adesk::Int16(5));
}

Acad::ErrorStatus AcDbDatabase::setLuprec(Adesk::Int16 value)
{
    return setInRange(m_luprec, value, Adesk::Int16(0), Adesk::Int16(8));
}

Acad::ErrorStatus AcDbDatabase::setDimzin(Adesk::UInt8 value)
{
    // The lowest value is 0, so once set, the variable cannot go back to following the
    // measurement.
    return setInRange(m_dimzin, value, Adesk::UInt8(0), Adesk::UInt8(15));
}

Acad::ErrorStatus AcDbDatabase::setUnitmode(Adesk::Int16 value)
{
    return setInRange(m_unitmode, value, Adesk::Int16(0), Adesk::Int16(1));
}

Acad::ErrorStatus AcDbDatabase::setInsunits(AcDb::UnitsValue value)
{
    return setInRange(m_insunits, value, AcDb::kUnitsUndefined, AcDb::UnitsValue(24));
}

Acad::ErrorStatus AcDbDatabase::setMeasurement(AcDb::MeasurementValue value)
{
    return setInRange(m_measurement, value, AcDb::kEnglish, AcDb::kMetric);
}

// --- Symbol table records, for the builder ----------------------------------------------------

Acad::ErrorStatus AcDbDatabase::addRecord(AcDbObjectId tableId,
                                          std::unique_ptr<AcDbSymbolTableRecord> record,
                                          std::string_view name, AcDbObjectId& id)
{
    // Null is what the caller sees on an empty name; a duplicate name returns the existing
    // record's id instead.
    id.setNull();
    if (name.empty())
        return Acad::eInvalidSymbolTableName;
    // The result is used unchecked, so tableId must name a symbol table of this database.
    AcDbSymbolTable* t = table(tableId);
    // Only the key is upper-cased: "Walls" and "WALLS" collide, while the record keeps the
    // spelling given.
    std::string key = cad::asciiUpper(name);
    auto it = t->m_byName.find(key);
    // An erased record no longer holds its name, so the name can be used again.
    if (it != t->m_byName.end() && !it->second.isErased()) {
        id = it->second;
        return Acad::eDuplicateRecordName;
    }
    // Set while record still owns the object; addObject takes it on the next line.
    record->m_name = std::string(name);
    id = addObject(std::move(record), 0);
    t->m_records.push_back(id);
    // Assigns over an existing key, since an erased record's id may still be there; a plain insert
    // would keep that old id.
    t->m_byName.insert_or_assign(std::move(key), id);
    return Acad::eOk;
}

// --- Working database ---------------------------------------------------------------------------

namespace {

AcDbDatabase*& workingPointer()
{
    static AcDbDatabase* s_working = nullptr;
    return s_working;
}

// Owns only what cad::setWorkingDatabase was given. The pointer above can be set alone through the
// host services, so the two may name different databases.
std::unique_ptr<AcDbDatabase>& ownedWorking()
{
    static std::unique_ptr<AcDbDatabase> s_owned;
    return s_owned;
}

} // namespace

AcDbHostApplicationServices::~AcDbHostApplicationServices() = default;

AcDbDatabase* AcDbHostApplicationServices::workingDatabase() const
{
    return workingPointer();
}

// Takes no ownership: the caller keeps db alive, and an owned working database is not deleted
// here.
void AcDbHostApplicationServices::setWorkingDatabase(AcDbDatabase* db)
{
    workingPointer() = db;
}

AcDbHostApplicationServices* acdbHostApplicationServices()
{
    static AcDbHostApplicationServices s_services;
    return &s_services;
}

namespace cad {

void setWorkingDatabase(std::unique_ptr<AcDbDatabase> db)
{
    AcDbDatabase* raw = db.get();
    // The old database is set aside until the new one is in place. Its destructor then finds
    // another working pointer and leaves it alone, and code run meanwhile already sees the new
    // database.
    std::unique_ptr<AcDbDatabase> old = std::move(ownedWorking());
    ownedWorking() = std::move(db);
    workingPointer() = raw;
    old.reset();
}

AcDbDatabase* workingDatabase()
{
    return workingPointer();
}

// Hands ownership to the caller and leaves no working database. The result is null when the
// working one was set only by pointer.
std::unique_ptr<AcDbDatabase> takeWorkingDatabase()
{
    workingPointer() = nullptr;
    return std::move(ownedWorking());
}

namespace detail {

// Enters every class of the library in the class dictionary, parents first.
void registerBuiltinClasses()
{
    // The array exists for its calls: each desc() makes its class record on first use. A braced
    // list is evaluated left to right, which keeps parents ahead of derived classes.
    const AcRxClass* classes[] = {
        AcRxObject::desc(),
        AcRxClass::desc(),
        AcRxDictionary::desc(),
        AcRxDictionaryIterator::desc(),
        AcRxService::desc(),
        AcRxDynamicLinker::desc(),
        AcEdCommand::desc(),
        AcEdCommandStack::desc(),
        AcEdUIContext::desc(),
        AcApDocument::desc(),
        AcApDocManager::desc(),
        AcDbObject::desc(),
        AcDbEntity::desc(),
        AcDbPoint::desc(),
        AcDbText::desc(),
        AcDbAttribute::desc(),
        AcDbAttributeDefinition::desc(),
        AcDbMText::desc(),
        AcDbBlockReference::desc(),
        AcDbCurve::desc(),
        AcDbLine::desc(),
        AcDbCircle::desc(),
        AcDbArc::desc(),
        AcDbPolyline::desc(),
        AcDb2dPolyline::desc(),
        AcDb3dPolyline::desc(),
        AcDbSymbolTableRecord::desc(),
        AcDbLayerTableRecord::desc(),
        AcDbBlockTableRecord::desc(),
        AcDbSymbolTable::desc(),
        AcDbLayerTable::desc(),
        AcDbBlockTable::desc(),
    };
    (void)classes;
}

} // namespace detail
} // namespace cad
