// Symbol tables and records: the layer table, the block table, and their iterators.
#include "BlockExtents.h"
#include "ObjectAccess.h"
#include "acutads.h"
#include "cad/AsciiText.h"
#include "cad/DatabaseQueries.h"

// Implements the named records, the tables that hold them and the iterators that walk them. A
// lookup by name goes through AcDbSymbolTable::getAt, which yields an id, and openRecordByName
// then opens that id as the record class asked for. An iterator holds the table's id and a
// position, and fetches the record list anew whenever it needs it, so it is simply done when the
// table cannot be found. Changes to a block's origin or entities are reported to BlockExtents.
ACRX_DEFINE_MEMBERS(AcDbSymbolTableRecord, AcDbObject)
ACRX_DEFINE_MEMBERS_DXF(AcDbLayerTableRecord, AcDbSymbolTableRecord, "LAYER")
ACRX_DEFINE_MEMBERS_DXF(AcDbBlockTableRecord, AcDbSymbolTableRecord, "BLOCK_RECORD")
ACRX_DEFINE_MEMBERS(AcDbSymbolTable, AcDbObject)
ACRX_DEFINE_MEMBERS_DXF(AcDbLayerTable, AcDbSymbolTable, "TABLE")
ACRX_DEFINE_MEMBERS_DXF(AcDbBlockTable, AcDbSymbolTable, "TABLE")

// --- Records ---------------------------------------------------------------------------------

AcDbSymbolTableRecord::~AcDbSymbolTableRecord() = default;

// Hands out a copy, which the caller must free with acutDelString.
Acad::ErrorStatus AcDbSymbolTableRecord::getName(ACHAR*& name) const
{
    name = acutNewString(m_name.c_str());
    return Acad::eOk;
}

// Points into the record itself: the caller must not free it, and it holds only while the record
// lives and its name is unchanged.
Acad::ErrorStatus AcDbSymbolTableRecord::getName(const ACHAR*& name) const
{
    name = m_name.c_str();
    return Acad::eOk;
}

AcDbLayerTableRecord::~AcDbLayerTableRecord() = default;

bool AcDbLayerTableRecord::canBeErased() const
{
    // Layer "0" must stay, since cadAppendEntity falls back on it for entities without a usable
    // layer.
    return cadName() != "0";
}

AcDbBlockTableRecord::AcDbBlockTableRecord() = default;
AcDbBlockTableRecord::~AcDbBlockTableRecord() = default;

void AcDbBlockTableRecord::setOrigin(const AcGePoint3d& origin)
{
    m_origin = origin;
    // References to this block inside other blocks move with it.
    cad::detail::BlockExtents::blockChanged(database());
}

// Takes ownership of the entity; a null one is ignored. In a record without a database the entity
// is attached to none and keeps the layer it has.
void AcDbBlockTableRecord::cadAppendEntity(std::unique_ptr<AcDbEntity> entity)
{
    if (!entity)
        return;
    AcDbDatabase* db = database();
    // An entity takes its layers from its own database: a layer from another gives way to "0".
    const bool ownLayer =
        db && !entity->layerId().isNull() && entity->layerId().databaseSerial() == cad::serial(*db);
    cad::detail::ObjectAccess::attach(*entity, db, cad::detail::kNoSlot);
    cad::detail::ObjectAccess::setSpace(*entity, cad::Space::Block);
    if (db && !ownLayer)
        entity->setLayer(db->layerZero());
    m_entities.push_back(std::move(entity));
    cad::detail::BlockExtents::blockChanged(db);
}

// --- Tables ----------------------------------------------------------------------------------

AcDbSymbolTable::~AcDbSymbolTable() = default;
AcDbLayerTable::~AcDbLayerTable() = default;
AcDbBlockTable::~AcDbBlockTable() = default;

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbObjectId& id, bool getErased) const
{
    // Nulled first, so every failure below leaves a null id.
    id.setNull();
    if (!name)
        return Acad::eInvalidInput;
    // The name is folded to upper case, so "Walls" and "WALLS" find the same record; a key stored
    // in any other form would not be found.
    auto it = m_byName.find(cad::asciiUpper(name));
    if (it == m_byName.end())
        return Acad::eKeyNotFound;
    // An erased record keeps its entry, which lets the caller tell a name that was erased from one
    // that was not found.
    if (it->second.isErased() && !getErased)
        return Acad::eWasErased;
    id = it->second;
    return Acad::eOk;
}

// Finds the record of that name and opens it as the table's own record class.
template <class Record>
static Acad::ErrorStatus openRecordByName(const AcDbSymbolTable& table, const ACHAR* name,
                                          Record*& record, AcDb::OpenMode mode, bool openErased)
{
    record = nullptr;
    AcDbObjectId id;
    const Acad::ErrorStatus es = table.getAt(name, id, openErased);
    // openErased goes to both the lookup and the opening, since the lookup alone would already
    // turn an erased record away.
    return es != Acad::eOk ? es : acdbOpenObject(record, id, mode, openErased);
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbSymbolTableRecord*& record,
                                         AcDb::OpenMode mode, bool openErased) const
{
    return openRecordByName(*this, name, record, mode, openErased);
}

bool AcDbSymbolTable::has(const ACHAR* name) const
{
    AcDbObjectId id;
    return getAt(name, id) == Acad::eOk;
}

// Searches the records one by one, so the cost grows with the table. An erased record counts as
// absent.
bool AcDbSymbolTable::has(AcDbObjectId id) const
{
    for (const AcDbObjectId& record : m_records) {
        if (record == id)
            return !id.isErased();
    }
    return false;
}

// The caller owns the new iterator and must delete it.
Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                               bool skipDeleted) const
{
    iterator = new AcDbSymbolTableIterator(*this, atBeginning, skipDeleted);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLayerTable::getAt(const ACHAR* name, AcDbLayerTableRecord*& record,
                                        AcDb::OpenMode mode, bool openErased) const
{
    return openRecordByName(*this, name, record, mode, openErased);
}

Acad::ErrorStatus AcDbLayerTable::newIterator(AcDbLayerTableIterator*& iterator, bool atBeginning,
                                              bool skipDeleted) const
{
    iterator = new AcDbLayerTableIterator(*this, atBeginning, skipDeleted);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTable::getAt(const ACHAR* name, AcDbBlockTableRecord*& record,
                                        AcDb::OpenMode mode, bool openErased) const
{
    return openRecordByName(*this, name, record, mode, openErased);
}

Acad::ErrorStatus AcDbBlockTable::newIterator(AcDbBlockTableIterator*& iterator, bool atBeginning,
                                              bool skipDeleted) const
{
    iterator = new AcDbBlockTableIterator(*this, atBeginning, skipDeleted);
    return Acad::eOk;
}

// --- Iterators -------------------------------------------------------------------------------

namespace {

// Gives null when the id has no database or the object it names is not a symbol table; the
// iterators take that as the end of the walk.
const std::vector<AcDbObjectId>* recordsOf(AcDbObjectId table)
{
    const AcDbDatabase* db = table.database();
    const auto* t = db ? AcDbSymbolTable::cast(cad::objectAt(*db, table.index())) : nullptr;
    return t ? &t->cadRecordIds() : nullptr;
}

} // namespace

// A table whose id has no database gives an iterator that is done from the start.
AcDbSymbolTableIterator::AcDbSymbolTableIterator(const AcDbSymbolTable& table, bool atBeginning,
                                                 bool skipDeleted)
    : m_table(table.objectId())
{
    start(atBeginning, skipDeleted);
}

AcDbSymbolTableIterator::~AcDbSymbolTableIterator() = default;

void AcDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted)
{
    const auto* records = recordsOf(m_table);
    // From the end, three records start at position 2, and an empty table starts at -1, which
    // done() takes as finished.
    m_position = atBeginning || !records ? 0 : long(records->size()) - 1;
    // Skips in the direction of the walk: forwards from the beginning, backwards from the end.
    if (skipDeleted)
        skip(atBeginning);
}

bool AcDbSymbolTableIterator::done() const
{
    const auto* records = recordsOf(m_table);
    // Both ends are tested because a backward walk finishes at -1, which is also why the position
    // is signed.
    return !records || m_position < 0 || m_position >= long(records->size());
}

void AcDbSymbolTableIterator::step(bool forward, bool skipDeleted)
{
    // A finished iterator does not move, so stepping backwards from past the end does not return
    // to the last record; start() is needed.
    if (done())
        return;
    m_position += forward ? 1 : -1;
    if (skipDeleted)
        skip(forward);
}

void AcDbSymbolTableIterator::skip(bool forward)
{
    const auto* records = recordsOf(m_table);
    // done() must come first, as it guards against a null list and a position outside it. With
    // records 1 and 2 of four erased, a forward step from 0 lands on 1 and goes on to 3; if all
    // the rest are erased, the loop stops past the end.
    while (!done() && (*records)[std::size_t(m_position)].isErased())
        m_position += forward ? 1 : -1;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const
{
    id.setNull();
    // A finished iterator gives a null id and eInvalidIndex.
    if (done())
        return Acad::eInvalidIndex;
    id = (*recordsOf(m_table))[std::size_t(m_position)];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& record,
                                                     AcDb::OpenMode mode, bool openErased) const
{
    record = nullptr;
    AcDbObjectId id;
    const Acad::ErrorStatus es = getRecordId(id);
    // openErased matters when the walk did not skip erased records, since the position may then
    // rest on one.
    return es != Acad::eOk ? es : acdbOpenObject(record, id, mode, openErased);
}

// Repeats the base version with its own pointer type, so the record is opened as a layer record
// and the caller needs no cast.
Acad::ErrorStatus AcDbLayerTableIterator::getRecord(AcDbLayerTableRecord*& record,
                                                    AcDb::OpenMode mode, bool openErased) const
{
    record = nullptr;
    AcDbObjectId id;
    const Acad::ErrorStatus es = getRecordId(id);
    return es != Acad::eOk ? es : acdbOpenObject(record, id, mode, openErased);
}

Acad::ErrorStatus AcDbBlockTableIterator::getRecord(AcDbBlockTableRecord*& record,
                                                    AcDb::OpenMode mode, bool openErased) const
{
    // Nulled before the id is fetched, so a finished iterator leaves the caller a null pointer.
    record = nullptr;
    AcDbObjectId id;
    const Acad::ErrorStatus es = getRecordId(id);
    return es != Acad::eOk ? es : acdbOpenObject(record, id, mode, openErased);
}
