// Database objects and entities: ids, opening and closing, erasing, layers, extents.
#include "ChangeGate.h"
#include "ObjectAccess.h"
#include "acutads.h"
#include "cad/DatabaseQueries.h"
#include "cad/Host.h"
#include "dbcurves.h"
#include "dbents.h"

#include <cstdio>
#include <limits>

using cad::detail::ObjectAccess;

// Resolves object ids, keeps the open state of objects, and handles their erasing, layers and
// extents. An id is a database serial with a slot index, looked up anew at each use. Opening
// admits many readers or a single writer, and close() undoes one opening; erasing needs the object
// open for write. The database's count of open writers is raised on opening and lowered on
// closing, where its change count also goes up.
AcGeTol AcGeContext::gTol;

// --- Ids and handles -------------------------------------------------------------------------

AcDbDatabase* AcDbObjectId::database() const
{
    return isNull() ? nullptr : cad::detail::databaseWithSerial(databaseSerial());
}

bool AcDbObjectId::isValid() const
{
    return cad::detail::objectNamed(*this) != nullptr;
}

bool AcDbObjectId::isErased() const
{
    const AcDbObject* object = cad::detail::objectNamed(*this);
    // An id that names no object gives false here, so false alone does not prove that the object
    // exists.
    return object && object->isErased();
}

void AcDbHandle::getIntoAsciiBuffer(ACHAR* buffer) const
{
    // The buffer must hold 17 characters: up to 16 hexadecimal digits and the terminator. A value
    // of 255 is written as FF.
    std::snprintf(buffer, 17, "%llX", static_cast<unsigned long long>(m_value));
}

// --- Extents ---------------------------------------------------------------------------------

AcDbExtents::AcDbExtents()
    : m_min(std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
            std::numeric_limits<double>::max()),
      m_max(-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
            -std::numeric_limits<double>::max())
{
}

AcDbExtents::AcDbExtents(const AcGePoint3d& min, const AcGePoint3d& max) : AcDbExtents()
{
    // Adding the corners to empty extents sorts them per axis, so (5,0,0) and (1,2,0) give the
    // minimum (1,0,0) and the maximum (5,2,0).
    addPoint(min);
    addPoint(max);
}

void AcDbExtents::set(const AcGePoint3d& min, const AcGePoint3d& max)
{
    *this = AcDbExtents(min, max);
}

void AcDbExtents::addPoint(const AcGePoint3d& p)
{
    m_min.set(std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z));
    m_max.set(std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z));
}

void AcDbExtents::addExt(const AcDbExtents& other)
{
    // Empty extents hold the largest double as minimum and its negative as maximum; adding those
    // as points would stretch this box over the whole range.
    if (other.isEmpty())
        return;
    addPoint(other.m_min);
    addPoint(other.m_max);
}

// --- AcDbObject ------------------------------------------------------------------------------

ACRX_DEFINE_MEMBERS(AcDbObject, AcRxObject)
ACRX_DEFINE_MEMBERS(AcDbEntity, AcDbObject)

AcDbObject::~AcDbObject() = default;

AcDbObjectId AcDbObject::objectId() const
{
    if (!m_inDatabase || m_index == cad::detail::kNoSlot)
        return AcDbObjectId::kNull;
    return AcDbObjectId::fromParts(m_databaseSerial, m_index);
}

AcDbDatabase* AcDbObject::database() const
{
    return m_inDatabase ? cad::detail::databaseWithSerial(m_databaseSerial) : nullptr;
}

AcDbHandle AcDbObject::handle() const
{
    // The slot index also addresses the handle table, which asserts that the slot exists, so an
    // object without a slot or database gets a default handle.
    const AcDbDatabase* db = m_index == cad::detail::kNoSlot ? nullptr : database();
    return db ? AcDbHandle(ObjectAccess::handles(*db).at(m_index)) : AcDbHandle();
}

Acad::ErrorStatus AcDbObject::close()
{
    // A writer excludes readers, so the flag alone tells which kind of opening this call ends.
    if (m_writeOpen) {
        m_writeOpen = false;
        // The object may have changed in any way: what was worked out from the drawing is stale.
        if (AcDbDatabase* db = database()) {
            // Balances the increment in acdbOpenAcDbObject; each close after writing counts as a
            // change, even if nothing was modified.
            --ObjectAccess::writersOpen(*db);
            ++ObjectAccess::changes(*db);
        }
        return Acad::eOk;
    }
    // Without this check the unsigned count would wrap below zero and block later opening for
    // write.
    if (m_readers == 0)
        return Acad::eNotOpenForRead;
    --m_readers;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::erase(bool erasing)
{
    if (!m_writeOpen)
        return Acad::eNotOpenForWrite;
    if (erasing && m_erased)
        return Acad::eWasErased;
    if (!erasing && !m_erased)
        return Acad::eWasNotErased;
    if (erasing && !canBeErased())
        return Acad::eCannotBeErasedByCaller;
    // Only the flag changes, so the object can still be opened with openErased and brought back by
    // erase(false).
    m_erased = erasing;
    return Acad::eOk;
}

// --- AcDbEntity ------------------------------------------------------------------------------

AcDbEntity::~AcDbEntity() = default;

namespace cad::detail {

const AcDbLayerTableRecord* layerOf(const AcDbEntity& entity)
{
    const Adesk::UInt32 slot = ObjectAccess::layerSlot(entity);
    // The stored layer slot is the index plus one, which leaves 0 for no layer: a stored 8 means
    // slot 7.
    if (slot == 0)
        return nullptr;
    return AcDbLayerTableRecord::cast(cad::detail::objectNamed(
        AcDbObjectId::fromParts(ObjectAccess::databaseSerial(entity), slot - 1)));
}

} // namespace cad::detail

AcDbObjectId AcDbEntity::layerId() const
{
    if (m_layerIndex == 0)
        return AcDbObjectId::kNull;
    return AcDbObjectId::fromParts(ObjectAccess::databaseSerial(*this), m_layerIndex - 1);
}

ACHAR* AcDbEntity::layer() const
{
    const AcDbLayerTableRecord* record = cad::detail::layerOf(*this);
    // The caller owns the returned copy and has to free it.
    return record ? acutNewString(std::string(record->cadName()).c_str()) : nullptr;
}

Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId id)
{
    if (id.isNull())
        return Acad::eNullObjectId;
    if (ObjectAccess::inDatabase(*this)) {
        // Only the index is kept, with the serial taken from the entity, so an id from another
        // database would name the wrong object here. An entity not yet in a database takes over
        // the serial of the id instead.
        if (id.databaseSerial() != ObjectAccess::databaseSerial(*this))
            return Acad::eWrongDatabase;
    } else {
        ObjectAccess::setLayerDatabase(*this, id.databaseSerial());
    }
    m_layerIndex = id.index() + 1;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* layerName)
{
    if (!layerName)
        return Acad::eInvalidInput;
    // An entity outside any database has its layer name looked up in the working database.
    const AcDbDatabase* db = database() ? database() : cad::workingDatabase();
    const AcDbObjectId id = db ? cad::layerId(*db, layerName) : AcDbObjectId::kNull;
    if (id.isNull())
        return Acad::eKeyNotFound;
    return setLayer(id);
}

Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::UInt16 color)
{
    if (color > 256)
        return Acad::eInvalidInput;
    m_colorIndex = color;
    return Acad::eOk;
}

bool AcDbEntity::cadIsInsideBox(const AcGePoint2d& min, const AcGePoint2d& max) const
{
    AcDbExtents extents;
    // Without extents the entity counts as not inside. The comparison ignores z, and touching the
    // border still counts as inside.
    if (getGeomExtents(extents) != Acad::eOk)
        return false;
    return extents.minPoint().x >= min.x && extents.maxPoint().x <= max.x &&
           extents.minPoint().y >= min.y && extents.maxPoint().y <= max.y;
}

bool AcDbEntity::cadCrossesBox(const AcGePoint2d& min, const AcGePoint2d& max) const
{
    AcDbExtents extents;
    if (getGeomExtents(extents) != Acad::eOk)
        return false;
    // Compares extents rather than the shape itself: a diagonal line from (0,0) to (10,10) passes
    // for a box from (8,0) to (9,1).
    return extents.minPoint().x <= max.x && extents.maxPoint().x >= min.x &&
           extents.minPoint().y <= max.y && extents.maxPoint().y >= min.y;
}

// --- Opening ---------------------------------------------------------------------------------

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased)
{
    // Cleared before any check, so a refused opening leaves no stale pointer with the caller.
    obj = nullptr;
    if (id.isNull())
        return Acad::eNullObjectId;
    AcDbObject* object = cad::detail::objectNamed(id);
    if (!object)
        return Acad::eInvalidInput;
    if (object->isErased() && !openErased)
        return Acad::eWasErased;
    if (ObjectAccess::writeOpen(*object))
        return Acad::eWasOpenForWrite;
    Adesk::UInt16& readers = ObjectAccess::readers(*object);
    if (mode == AcDb::kForWrite) {
        if (readers > 0)
            return Acad::eWasOpenForRead;
        // Called after every refusal but before the object is marked for writing, so a failed
        // opening does not trigger it.
        cad::detail::beforeChange();
        ObjectAccess::setWriteOpen(*object, true);
        ++ObjectAccess::writersOpen(*id.database());
    } else {
        // One more reader would wrap the count to 0 and let a writer in beside the readers.
        if (readers == std::numeric_limits<Adesk::UInt16>::max())
            return Acad::eAtMaxReaders;
        ++readers;
    }
    obj = object;
    return Acad::eOk;
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased)
{
    ent = nullptr;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus es = acdbOpenAcDbObject(object, id, mode, openErased);
    if (es != Acad::eOk)
        return es;
    ent = AcDbEntity::cast(object);
    if (ent)
        return Acad::eOk;
    // The opening succeeded though the type does not fit, so it must be undone here; the caller
    // gets no pointer to close.
    object->close();
    return Acad::eNotAnEntity;
}

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name)
{
    id.setNull();
    if (!name || name[0] <= 0 || name[1] <= 0)
        return Acad::eInvalidAdsName;
    // The name holds the index plus one, then the serial: {5, 2} is slot 4 of database 2.
    // Requiring both to be positive keeps the subtraction from wrapping.
    const AcDbObjectId candidate =
        AcDbObjectId::fromParts(Adesk::UInt32(name[1]), Adesk::UInt32(name[0]) - 1);
    if (!candidate.isValid())
        return Acad::eInvalidAdsName;
    id = candidate;
    return Acad::eOk;
}

Acad::ErrorStatus acdbGetAdsName(ads_name& name, AcDbObjectId id)
{
    // Zeroed first, so after a failure the name is one that acdbGetObjectId rejects.
    name[0] = name[1] = 0;
    if (id.isNull())
        return Acad::eNullObjectId;
    if (!id.isValid())
        return Acad::eInvalidInput;
    name[0] = Adesk::Int32(id.index() + 1);
    name[1] = Adesk::Int32(id.databaseSerial());
    return Acad::eOk;
}
