// The drawing database: its object table, model and paper space, layer and block tables, and
// the header variables. A reader fills it through cad::DatabaseBuilder; the host's own queries
// are the free functions of cad/DatabaseQueries.h.
#pragma once

#include "dbsymtb.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cad {
class DatabaseBuilder;
namespace detail {
class HandleTable;
class SpatialIndex;
} // namespace detail
} // namespace cad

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
    Acad::ErrorStatus setInsunits(AcDb::UnitsValue value);
    Acad::ErrorStatus setMeasurement(AcDb::MeasurementValue value);

private:
    friend class cad::DatabaseBuilder;
    friend struct cad::detail::ObjectAccess;
    AcDbObjectId addObject(std::unique_ptr<AcDbObject> object, Adesk::UInt64 handle);
    Acad::ErrorStatus addRecord(AcDbObjectId table, std::unique_ptr<AcDbSymbolTableRecord> record,
                                std::string_view name, AcDbObjectId& id);
    AcDbSymbolTable* table(AcDbObjectId id) const;

    std::vector<std::unique_ptr<AcDbObject>> m_objects;
    std::unique_ptr<cad::detail::HandleTable> m_handles; // by slot, as m_objects
    std::map<std::string, std::string, std::less<>> m_header;
    std::string m_version = "AC1015";
    std::string m_codePage = "ANSI_1252";
    std::string m_fileName;
    AcDbObjectId m_layerTable;
    AcDbObjectId m_blockTable;
    AcDbObjectId m_layerZero;
    Adesk::UInt32 m_serial = 0;
    std::uint64_t m_blockChanges = 1; // counts changes to any block, for the blocks' extents
    std::uint64_t m_changes = 0;      // counts appends and closings after a write, for the index
    Adesk::UInt32 m_writersOpen = 0;  // objects open for write now
    mutable std::unique_ptr<cad::detail::SpatialIndex> m_spatialIndex; // built by the first pick
    Adesk::Int16 m_lunits = 2;
    Adesk::Int16 m_luprec = 4;
    Adesk::Int16 m_dimzin = -1; // -1: not stored, follow $MEASUREMENT
    Adesk::Int16 m_unitmode = 0;
    AcDb::UnitsValue m_insunits = AcDb::kUnitsUndefined;
    AcDb::MeasurementValue m_measurement = AcDb::kEnglish;
};
