// The drawing database: object table, layer and block tables, header variables, the registry of
// live databases, and the working database.
#include "ObjectAccess.h"
#include "accmd.h"
#include "acdocman.h"
#include "aced.h"
#include "cad/Host.h"
#include "dbapserv.h"
#include "dbcurves.h"
#include "dbents.h"

#include <cassert>
#include <limits>

using cad::detail::ObjectAccess;

namespace cad::detail {

std::string upperName(std::string_view name);

// Slot serial - 1 holds the live database with that serial, or null once it is destroyed.
static std::vector<AcDbDatabase*>& databases()
{
    static std::vector<AcDbDatabase*> s_databases;
    return s_databases;
}

} // namespace cad::detail

AcDbDatabase* AcDbDatabase::cadFromSerial(Adesk::UInt32 serial)
{
    const auto& all = cad::detail::databases();
    return serial >= 1 && serial <= all.size() ? all[serial - 1] : nullptr;
}

AcDbDatabase::AcDbDatabase(bool, bool)
{
    auto& all = cad::detail::databases();
    all.push_back(this);
    m_serial = Adesk::UInt32(all.size());
    m_layerTable = addObject(std::make_unique<AcDbLayerTable>(), 0);
    m_blockTable = addObject(std::make_unique<AcDbBlockTable>(), 0);
    cadAddLayer("0", m_layerZero);
}

AcDbDatabase::~AcDbDatabase()
{
    cad::detail::databases()[m_serial - 1] = nullptr;
    if (acdbHostApplicationServices()->workingDatabase() == this)
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

AcDbObjectId AcDbDatabase::addObject(std::unique_ptr<AcDbObject> object, Adesk::UInt64 handle)
{
    assert(m_objects.size() < std::numeric_limits<Adesk::UInt32>::max() - 1 && "object table full");
    const auto index = Adesk::UInt32(m_objects.size());
    ObjectAccess::attach(*object, this, index, handle);
    m_objects.push_back(std::move(object));
    return AcDbObjectId::fromParts(m_serial, index);
}

AcDbObject* AcDbDatabase::cadObject(AcDbObjectId id) const
{
    return id.databaseSerial() == m_serial && !id.isNull() ? cadObjectAt(id.index()) : nullptr;
}

AcDbSymbolTable* AcDbDatabase::table(AcDbObjectId id) const
{
    return AcDbSymbolTable::cast(cadObject(id));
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

Acad::ErrorStatus AcDbDatabase::getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode)
{
    return openTable(m_blockTable, table, mode);
}

Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbBlockTable*& table, AcDb::OpenMode mode)
{
    return openTable(m_blockTable, table, mode);
}

// --- Header variables ------------------------------------------------------------------------

Adesk::UInt8 AcDbDatabase::dimzin() const
{
    if (m_dimzin >= 0)
        return Adesk::UInt8(m_dimzin);
    return m_measurement == AcDb::kMetric ? 8 : 0;
}

Acad::ErrorStatus AcDbDatabase::setLunits(Adesk::Int16 value)
{
    if (value < 1 || value > 5)
        return Acad::eInvalidInput;
    m_lunits = value;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setLuprec(Adesk::Int16 value)
{
    if (value < 0 || value > 8)
        return Acad::eInvalidInput;
    m_luprec = value;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setDimzin(Adesk::UInt8 value)
{
    if (value > 15)
        return Acad::eInvalidInput;
    m_dimzin = value;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setUnitmode(Adesk::Int16 value)
{
    if (value != 0 && value != 1)
        return Acad::eInvalidInput;
    m_unitmode = value;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setInsunits(AcDb::UnitsValue value)
{
    if (value < 0 || value > 24)
        return Acad::eInvalidInput;
    m_insunits = value;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setMeasurement(AcDb::MeasurementValue value)
{
    if (value != AcDb::kEnglish && value != AcDb::kMetric)
        return Acad::eInvalidInput;
    m_measurement = value;
    return Acad::eOk;
}

void AcDbDatabase::cadSetHeaderValue(std::string_view name, std::string value)
{
    m_header.insert_or_assign(std::string(name), std::move(value));
}

const std::string* AcDbDatabase::cadHeaderValue(std::string_view name) const
{
    auto it = m_header.find(name);
    return it == m_header.end() ? nullptr : &it->second;
}

// --- Construction ------------------------------------------------------------------------------

Acad::ErrorStatus AcDbDatabase::addRecord(AcDbObjectId tableId,
                                          std::unique_ptr<AcDbSymbolTableRecord> record,
                                          std::string_view name, AcDbObjectId& id)
{
    id.setNull();
    if (name.empty())
        return Acad::eInvalidSymbolTableName;
    AcDbSymbolTable* t = table(tableId);
    std::string key = cad::detail::upperName(name);
    auto it = t->m_byName.find(key);
    if (it != t->m_byName.end() && !it->second.isErased()) {
        id = it->second;
        return Acad::eDuplicateRecordName;
    }
    record->m_name = std::string(name);
    id = addObject(std::move(record), 0);
    t->m_records.push_back(id);
    t->m_byName.insert_or_assign(std::move(key), id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::cadAddLayer(std::string_view name, AcDbObjectId& id,
                                            Adesk::Int16 color, Adesk::UInt16 flags)
{
    auto record = std::make_unique<AcDbLayerTableRecord>();
    record->setIsOff(color < 0);
    const int magnitude = color < 0 ? -int(color) : int(color);
    record->setColorIndex(Adesk::UInt16(magnitude >= 1 && magnitude <= 255 ? magnitude : 7));
    record->cadSetFlags(flags);
    return addRecord(m_layerTable, std::move(record), name, id);
}

AcDbObjectId AcDbDatabase::cadLayerId(std::string_view name) const
{
    AcDbObjectId id;
    table(m_layerTable)->getAt(std::string(name).c_str(), id);
    return id;
}

AcDbObjectId AcDbDatabase::cadEnsureLayer(std::string_view name)
{
    AcDbObjectId id;
    cadAddLayer(name, id);
    return id;
}

Acad::ErrorStatus AcDbDatabase::cadAddBlock(std::string_view name, AcDbObjectId& id,
                                            AcDbBlockTableRecord** record)
{
    const Acad::ErrorStatus es =
        addRecord(m_blockTable, std::make_unique<AcDbBlockTableRecord>(), name, id);
    if (record)
        *record = AcDbBlockTableRecord::cast(cadObject(id));
    return es;
}

AcDbObjectId AcDbDatabase::cadBlockId(std::string_view name) const
{
    AcDbObjectId id;
    table(m_blockTable)->getAt(std::string(name).c_str(), id);
    return id;
}

AcDbObjectId AcDbDatabase::cadAppendEntity(std::unique_ptr<AcDbEntity> entity, cad::Space space,
                                           Adesk::UInt64 handle)
{
    if (!entity || entity->database() || space == cad::Space::Block)
        return AcDbObjectId::kNull;
    if (entity->layerId().isNull())
        entity->setLayer(m_layerZero);
    const AcDbObjectId layer = entity->layerId();
    if (layer.databaseSerial() != m_serial || !AcDbLayerTableRecord::cast(cadObject(layer)))
        return AcDbObjectId::kNull;
    ObjectAccess::setSpace(*entity, space);
    return addObject(std::move(entity), handle);
}

void AcDbDatabase::cadReserve(std::size_t objects)
{
    m_objects.reserve(m_objects.size() + objects);
}

std::size_t AcDbDatabase::cadEntityCount(cad::Space space) const
{
    std::size_t n = 0;
    cadForEachEntity(space, [&n](const AcDbEntity&) { ++n; });
    return n;
}

Acad::ErrorStatus AcDbDatabase::cadExtents(cad::Space space, AcDbExtents& extents) const
{
    extents = AcDbExtents();
    cadForEachEntity(space, [&extents](const AcDbEntity& entity) {
        AcDbExtents part;
        if (entity.getGeomExtents(part) == Acad::eOk)
            extents.addExt(part);
    });
    return extents.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}

// --- Working database ---------------------------------------------------------------------------

namespace {

AcDbDatabase*& workingPointer()
{
    static AcDbDatabase* s_working = nullptr;
    return s_working;
}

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
    std::unique_ptr<AcDbDatabase> old = std::move(ownedWorking());
    ownedWorking() = std::move(db);
    workingPointer() = raw;
    old.reset();
}

AcDbDatabase* workingDatabase()
{
    return workingPointer();
}

namespace detail {

// Enters every class of the library in the class dictionary, parents first.
void registerBuiltinClasses()
{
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
