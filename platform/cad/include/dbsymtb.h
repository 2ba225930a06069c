// Symbol tables and their records: the layer table and the block table, with iterators.
#pragma once

#include "dbmain.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cad::detail {
class BlockExtents;
}

// A named record. Names keep their spelling and compare without regard to case.
class CAD_API AcDbSymbolTableRecord : public AcDbObject
{
public:
    ACRX_DECLARE_MEMBERS(AcDbSymbolTableRecord);
    ~AcDbSymbolTableRecord() override;

    // A copy (acutNewString) of the name, freed with acutDelString.
    Acad::ErrorStatus getName(ACHAR*& name) const;
    // The name itself, valid while the record lives and is not renamed.
    Acad::ErrorStatus getName(const ACHAR*& name) const;
    std::string_view cadName() const { return m_name; }

protected:
    AcDbSymbolTableRecord() = default;

private:
    friend class AcDbDatabase;
    std::string m_name;
};

class CAD_API AcDbLayerTableRecord : public AcDbSymbolTableRecord
{
public:
    ACRX_DECLARE_MEMBERS(AcDbLayerTableRecord);
    AcDbLayerTableRecord() = default;
    ~AcDbLayerTableRecord() override;

    // Colour index 1..255 (the sign of DXF group 62 is the off flag, kept apart here).
    Adesk::UInt16 colorIndex() const { return m_colorIndex; }
    void setColorIndex(Adesk::UInt16 color) { m_colorIndex = color; }
    bool isOff() const { return m_off; }
    void setIsOff(bool off) { m_off = off; }
    bool isFrozen() const { return (m_flags & 1) != 0; }
    bool isLocked() const { return (m_flags & 4) != 0; }
    void cadSetFlags(Adesk::UInt16 flags) { m_flags = flags; }

protected:
    bool canBeErased() const override;

private:
    Adesk::UInt16 m_colorIndex = 7;
    Adesk::UInt16 m_flags = 0;
    bool m_off = false;
};

// A block definition: its base point and the entities it holds (owned, not in model space and
// never in a selection set).
class CAD_API AcDbBlockTableRecord : public AcDbSymbolTableRecord
{
public:
    ACRX_DECLARE_MEMBERS(AcDbBlockTableRecord);
    AcDbBlockTableRecord();
    ~AcDbBlockTableRecord() override;

    AcGePoint3d origin() const { return m_origin; }
    void setOrigin(const AcGePoint3d& origin);

    // Takes an entity into the block (it gets no object id of its own).
    void cadAppendEntity(std::unique_ptr<AcDbEntity> entity);
    std::size_t cadEntityCount() const { return m_entities.size(); }
    const AcDbEntity* cadEntityAt(std::size_t index) const { return m_entities.at(index).get(); }

    // References nest at most this many levels deep (a block holding no reference is one level).
    static constexpr int kCadMaxNesting = 64;
    // The box of the content in the block's own coordinates, nested references included: eOk, or
    // eInvalidExtents when nothing in it has extents, when it contains itself (directly or
    // through other blocks) or nests deeper than kCadMaxNesting. Worked out once and kept until
    // a block of the database changes, so that a reference costs the same at any depth.
    Acad::ErrorStatus cadContentExtents(AcDbExtents& extents) const;

private:
    friend class cad::detail::BlockExtents;
    std::vector<std::unique_ptr<AcDbEntity>> m_entities;
    AcGePoint3d m_origin;
    // What cadContentExtents worked out, valid while m_extentsStamp is the database's count of
    // block changes.
    struct ExtentsCache
    {
        std::uint64_t stamp = 0; // 0: never worked out
        AcDbExtents box;
        int depth = 0;     // levels of nesting, the block's own included
        bool bad = false;  // contains itself, or nests too deep
        bool busy = false; // being worked out (a reference back to it closes a cycle)
    };
    mutable ExtentsCache m_extents;
};

class AcDbSymbolTableIterator;
class AcDbLayerTableIterator;
class AcDbBlockTableIterator;

// A table of records in the order they were added, found by name without regard to case.
class CAD_API AcDbSymbolTable : public AcDbObject
{
public:
    ACRX_DECLARE_MEMBERS(AcDbSymbolTable);
    ~AcDbSymbolTable() override;

    // eOk; eKeyNotFound; eWasErased for an erased record unless getErased.
    Acad::ErrorStatus getAt(const ACHAR* name, AcDbObjectId& id, bool getErased = false) const;
    Acad::ErrorStatus getAt(const ACHAR* name, AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                            bool openErased = false) const;
    bool has(const ACHAR* name) const;
    bool has(AcDbObjectId id) const;
    // A new iterator (deleted by the caller), at the first (or last) record.
    Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;

    // Stand-in access: record ids in table order, erased ones included.
    const std::vector<AcDbObjectId>& cadRecordIds() const { return m_records; }

protected:
    AcDbSymbolTable() = default;

private:
    friend class AcDbDatabase;
    std::vector<AcDbObjectId> m_records;
    std::map<std::string, AcDbObjectId, std::less<>> m_byName; // upper-case name -> record
};

class CAD_API AcDbLayerTable : public AcDbSymbolTable
{
public:
    ACRX_DECLARE_MEMBERS(AcDbLayerTable);
    AcDbLayerTable() = default;
    ~AcDbLayerTable() override;

    using AcDbSymbolTable::getAt;
    Acad::ErrorStatus getAt(const ACHAR* name, AcDbLayerTableRecord*& record, AcDb::OpenMode mode,
                            bool openErased = false) const;
    using AcDbSymbolTable::newIterator;
    Acad::ErrorStatus newIterator(AcDbLayerTableIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;
};

class CAD_API AcDbBlockTable : public AcDbSymbolTable
{
public:
    ACRX_DECLARE_MEMBERS(AcDbBlockTable);
    AcDbBlockTable() = default;
    ~AcDbBlockTable() override;

    using AcDbSymbolTable::getAt;
    Acad::ErrorStatus getAt(const ACHAR* name, AcDbBlockTableRecord*& record, AcDb::OpenMode mode,
                            bool openErased = false) const;
    using AcDbSymbolTable::newIterator;
    Acad::ErrorStatus newIterator(AcDbBlockTableIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;
};

// Walks a table's records in table order. Records added after it was made are seen too.
class CAD_API AcDbSymbolTableIterator
{
public:
    explicit AcDbSymbolTableIterator(const AcDbSymbolTable& table, bool atBeginning,
                                     bool skipDeleted);
    virtual ~AcDbSymbolTableIterator();

    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    Acad::ErrorStatus getRecordId(AcDbObjectId& id) const;
    Acad::ErrorStatus getRecord(AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                bool openErased = false) const;

private:
    void skip(bool forward);

    AcDbObjectId m_table;
    long m_position = 0;
};

class CAD_API AcDbLayerTableIterator : public AcDbSymbolTableIterator
{
public:
    using AcDbSymbolTableIterator::AcDbSymbolTableIterator;
    using AcDbSymbolTableIterator::getRecord;
    Acad::ErrorStatus getRecord(AcDbLayerTableRecord*& record, AcDb::OpenMode mode,
                                bool openErased = false) const;
};

class CAD_API AcDbBlockTableIterator : public AcDbSymbolTableIterator
{
public:
    using AcDbSymbolTableIterator::AcDbSymbolTableIterator;
    using AcDbSymbolTableIterator::getRecord;
    Acad::ErrorStatus getRecord(AcDbBlockTableRecord*& record, AcDb::OpenMode mode,
                                bool openErased = false) const;
};
