// The drawing database: its object table, model and paper space, layer and block tables, and
// the header variables; with the construction calls a drawing reader uses.
#pragma once

#include "dbsymtb.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Every object has a slot in the database's object table; its id is (database serial, slot).
// Entities of model and paper space sit in the table in drawing order (the order of appending),
// so walking the table is walking the drawing. Objects live until the database is destroyed;
// erasing only marks them.
class CAD_API AcDbDatabase
{
public:
    // A new drawing with layer "0" and the header defaults ($LUNITS 2, $LUPREC 4, ...).
    explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    virtual ~AcDbDatabase();
    AcDbDatabase(const AcDbDatabase&) = delete;
    AcDbDatabase& operator=(const AcDbDatabase&) = delete;

    // Opens the layer table: eOk with table set, or the open status.
    Acad::ErrorStatus getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getSymbolTable(AcDbLayerTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getSymbolTable(AcDbBlockTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
    AcDbObjectId layerTableId() const { return m_layerTable; }
    AcDbObjectId blockTableId() const { return m_blockTable; }
    // Layer "0".
    AcDbObjectId layerZero() const { return m_layerZero; }

    // Header variables. dimzin() without a stored value follows $MEASUREMENT: 8 metric, 0 imperial.
    Adesk::Int16 lunits() const { return m_lunits; }
    Acad::ErrorStatus setLunits(Adesk::Int16 value); // 1..5, else eInvalidInput
    Adesk::Int16 luprec() const { return m_luprec; }
    Acad::ErrorStatus setLuprec(Adesk::Int16 value); // 0..8, else eInvalidInput
    Adesk::UInt8 dimzin() const;
    Acad::ErrorStatus setDimzin(Adesk::UInt8 value); // 0..15, else eInvalidInput
    Adesk::Int16 unitmode() const { return m_unitmode; }
    Acad::ErrorStatus setUnitmode(Adesk::Int16 value); // 0 or 1, else eInvalidInput
    AcDb::UnitsValue insunits() const { return m_insunits; }
    Acad::ErrorStatus setInsunits(AcDb::UnitsValue value);
    AcDb::MeasurementValue measurement() const { return m_measurement; }
    Acad::ErrorStatus setMeasurement(AcDb::MeasurementValue value);
    // $ACADVER as read ("AC1015"); "AC1015" for a new drawing.
    const std::string& cadVersion() const { return m_version; }
    void cadSetVersion(std::string version) { m_version = std::move(version); }
    // $DWGCODEPAGE as read ("ANSI_1252" for a new drawing).
    const std::string& cadCodePage() const { return m_codePage; }
    void cadSetCodePage(std::string codePage) { m_codePage = std::move(codePage); }
    // Any other header variable as text, by its name with the "$".
    void cadSetHeaderValue(std::string_view name, std::string value);
    const std::string* cadHeaderValue(std::string_view name) const;
    // Where the drawing was read from ("" for a new one).
    const std::string& cadFileName() const { return m_fileName; }
    void cadSetFileName(std::string fileName) { m_fileName = std::move(fileName); }

    // --- Construction (used by a drawing reader) -------------------------------------------
    // Adds a layer: eOk with id; eDuplicateRecordName with id of the existing layer of that name
    // (compared without regard to case); eInvalidSymbolTableName for an empty name. A negative
    // colour means the layer is off; flags are DXF group 70.
    Acad::ErrorStatus cadAddLayer(std::string_view name, AcDbObjectId& id, Adesk::Int16 color = 7,
                                  Adesk::UInt16 flags = 0);
    // The layer of that name (without regard to case), or the null id.
    AcDbObjectId cadLayerId(std::string_view name) const;
    // The layer of that name, added with the defaults when missing.
    AcDbObjectId cadEnsureLayer(std::string_view name);
    // Adds a block definition; results as cadAddLayer. The record is returned for filling.
    Acad::ErrorStatus cadAddBlock(std::string_view name, AcDbObjectId& id,
                                  AcDbBlockTableRecord** record = nullptr);
    AcDbObjectId cadBlockId(std::string_view name) const;
    // Appends an entity to model or paper space at the end of the drawing order. An entity
    // without a layer goes on layer "0"; a layer of another database is refused. Returns the new
    // id, or the null id (and the entity is destroyed) for a null entity, an entity already in a
    // database, Space::Block, or a foreign layer.
    AcDbObjectId cadAppendEntity(std::unique_ptr<AcDbEntity> entity,
                                 cad::Space space = cad::Space::Model, Adesk::UInt64 handle = 0);
    // Room for that many more objects, for readers that know the count.
    void cadReserve(std::size_t objects);

    // --- Access -----------------------------------------------------------------------------
    Adesk::UInt32 cadSerial() const { return m_serial; }
    std::size_t cadObjectCount() const { return m_objects.size(); }
    // The object in slot index, or null; no opening (the caller only reads).
    AcDbObject* cadObjectAt(std::size_t index) const
    {
        return index < m_objects.size() ? m_objects[index].get() : nullptr;
    }
    AcDbObject* cadObject(AcDbObjectId id) const;
    // Calls f(const AcDbEntity&) for each entity of that space that is not erased, in drawing
    // order.
    template <typename F> void cadForEachEntity(cad::Space space, F&& f) const;
    // Number of entities of that space, erased ones not counted.
    std::size_t cadEntityCount(cad::Space space) const;
    // Extents of the entities of a space; eInvalidExtents when none has extents.
    Acad::ErrorStatus cadExtents(cad::Space space, AcDbExtents& extents) const;

    // The live database with that serial, or null.
    static AcDbDatabase* cadFromSerial(Adesk::UInt32 serial);

private:
    friend struct cad::detail::ObjectAccess;
    AcDbObjectId addObject(std::unique_ptr<AcDbObject> object, Adesk::UInt64 handle);
    Acad::ErrorStatus addRecord(AcDbObjectId table, std::unique_ptr<AcDbSymbolTableRecord> record,
                                std::string_view name, AcDbObjectId& id);
    AcDbSymbolTable* table(AcDbObjectId id) const;

    std::vector<std::unique_ptr<AcDbObject>> m_objects;
    std::map<std::string, std::string, std::less<>> m_header;
    std::string m_version = "AC1015";
    std::string m_codePage = "ANSI_1252";
    std::string m_fileName;
    AcDbObjectId m_layerTable;
    AcDbObjectId m_blockTable;
    AcDbObjectId m_layerZero;
    Adesk::UInt32 m_serial = 0;
    std::uint64_t m_blockChanges = 1; // counts changes to any block, for the blocks' extents
    Adesk::Int16 m_lunits = 2;
    Adesk::Int16 m_luprec = 4;
    Adesk::Int16 m_dimzin = -1; // -1: not stored, follow $MEASUREMENT
    Adesk::Int16 m_unitmode = 0;
    AcDb::UnitsValue m_insunits = AcDb::kUnitsUndefined;
    AcDb::MeasurementValue m_measurement = AcDb::kEnglish;
};

template <typename F> void AcDbDatabase::cadForEachEntity(cad::Space space, F&& f) const
{
    for (const auto& object : m_objects) {
        if (object->isErased())
            continue;
        const AcDbEntity* entity = AcDbEntity::cast(object.get());
        if (entity && entity->space() == space)
            f(*entity);
    }
}
