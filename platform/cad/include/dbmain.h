// Database objects: AcDbObject, AcDbEntity, extents, and opening objects by id.
#pragma once

#include "adscodes.h"
#include "dbid.h"
#include "gegeom.h"
#include "rxobject.h"

#include <cstddef>

namespace AcDb {
enum OpenMode : int
{
    kForRead = 0,
    kForWrite = 1,
    kForNotify = 2
};
enum TextHorzMode : int
{
    kTextLeft = 0,
    kTextCenter = 1,
    kTextRight = 2,
    kTextAlign = 3,
    kTextMid = 4,
    kTextFit = 5
};
enum TextVertMode : int
{
    kTextBase = 0,
    kTextBottom = 1,
    kTextVertMid = 2,
    kTextTop = 3
};
enum UnitsValue : int
{
    kUnitsUndefined = 0,
    kUnitsInches = 1,
    kUnitsFeet = 2,
    kUnitsMiles = 3,
    kUnitsMillimeters = 4,
    kUnitsCentimeters = 5,
    kUnitsMeters = 6,
    kUnitsKilometers = 7
};
enum MeasurementValue : int
{
    kEnglish = 0,
    kMetric = 1
};
} // namespace AcDb

namespace cad {
namespace detail {
struct ObjectAccess;
}
// Which space an entity lives in. Block content is neither: it sits in its block record.
enum class Space : Adesk::UInt8
{
    Model = 0,
    Paper = 1,
    Block = 2
};
} // namespace cad

// An axis-aligned box; empty (min > max) until a point is added.
class CAD_API AcDbExtents
{
public:
    AcDbExtents();
    AcDbExtents(const AcGePoint3d& min, const AcGePoint3d& max);

    const AcGePoint3d& minPoint() const { return m_min; }
    const AcGePoint3d& maxPoint() const { return m_max; }
    void set(const AcGePoint3d& min, const AcGePoint3d& max);
    void addPoint(const AcGePoint3d& point);
    void addExt(const AcDbExtents& other);
    bool isEmpty() const { return m_min.x > m_max.x; }

private:
    AcGePoint3d m_min;
    AcGePoint3d m_max;
};

// Base of everything a database holds. Objects are owned by their database; a module opens
// them by id and closes them, never deletes them.
class CAD_API AcDbObject : public AcRxObject
{
public:
    ACRX_DECLARE_MEMBERS(AcDbObject);
    ~AcDbObject() override;

    // Objects come by the million and live as long as their drawing: they are carved from large
    // blocks by size, without the general allocator's header and rounding on each one.
    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size) noexcept;

    AcDbObjectId objectId() const;
    AcDbDatabase* database() const;
    AcDbHandle handle() const;

    // Ends one opening: eOk, or eNotOpenForRead when the object is not open.
    Acad::ErrorStatus close();
    // Erases (or with false unerases) a database object opened for write: eOk; eNotOpenForWrite;
    // eWasErased / eWasNotErased when it already is / is not; eCannotBeErasedByCaller for layer
    // "0".
    Acad::ErrorStatus erase(bool erasing = true);
    bool isErased() const { return m_erased; }
    int readerCount() const { return m_readers; }

protected:
    AcDbObject() = default;
    virtual bool canBeErased() const { return true; }

    // True while the object has a value kept beside it (cad::detail::SideValues), which its
    // class removes when the value returns to its default and when the object is destroyed.
    bool hasSideValue() const { return m_hasSideValue; }
    void setHasSideValue(bool has) { m_hasSideValue = has; }

private:
    friend class AcDbDatabase;
    friend struct cad::detail::ObjectAccess;

    // Packed into 10 bytes after the vtable pointer, so that an entity's own members end at 24
    // bytes and a point takes 48. The handle is the database's to keep, by slot.
    Adesk::UInt32 m_index = 0;
    // The serial of the database the object is in; before an entity joins one, that of the
    // database its layer belongs to (an entity takes its layers from its own database). A
    // database's serial stays below 2^28 (AcDbDatabase's constructor checks).
    Adesk::UInt32 m_databaseSerial : 28 = 0;
    bool m_inDatabase : 1 = false;
    bool m_writeOpen : 1 = false;
    bool m_erased : 1 = false;
    bool m_hasSideValue : 1 = false;
    Adesk::UInt16 m_readers = 0;
};

// Base of graphical objects: layer, colour, space, extents and the picking tests.
class CAD_API AcDbEntity : public AcDbObject
{
public:
    ACRX_DECLARE_MEMBERS(AcDbEntity);
    ~AcDbEntity() override;

    // The layer record's id (null until the entity is given a layer or appended: appending puts
    // an entity without a layer on layer "0").
    AcDbObjectId layerId() const;
    // A copy (acutNewString) of the layer's name, freed with acutDelString; null when there is
    // none.
    ACHAR* layer() const;
    // Sets the layer by id: eOk; eNullObjectId; eWrongDatabase when the entity is in a database
    // and the layer is not one of its layers.
    Acad::ErrorStatus setLayer(AcDbObjectId layerId);
    // Sets the layer by name, looked up in the entity's database or, before it has one, in the
    // working database: eOk, eInvalidInput (null name), eKeyNotFound (no such layer).
    Acad::ErrorStatus setLayer(const ACHAR* layerName);

    // Colour index: 0 BYBLOCK, 256 BYLAYER (the default), 1..255.
    Adesk::UInt16 colorIndex() const { return m_colorIndex; }
    Acad::ErrorStatus setColorIndex(Adesk::UInt16 color);
    cad::Space space() const { return cad::Space(m_space); }

    // The entity's bounding box in world coordinates: eOk, or eInvalidExtents when it has none.
    virtual Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const = 0;
    // Picking: true when the entity lies wholly inside the box (window).
    virtual bool cadIsInsideBox(const AcGePoint2d& min, const AcGePoint2d& max) const;
    // Picking: true when the entity lies inside or touches the box (crossing, point pick).
    virtual bool cadCrossesBox(const AcGePoint2d& min, const AcGePoint2d& max) const;

protected:
    AcDbEntity() = default;

    // Colour (0..256), space and five bits a kind of entity uses for small values of its own (a
    // text's justification) share the two bytes the object's members leave before the layer's
    // slot.
    Adesk::UInt16 m_kindBits : 5 = 0;

private:
    friend class AcDbDatabase;
    friend struct cad::detail::ObjectAccess;
    Adesk::UInt16 m_colorIndex : 9 = 256;
    Adesk::UInt16 m_space : 2 = Adesk::UInt16(cad::Space::Model);
    // Slot + 1 of the layer record in the database the object's serial names; 0 = none.
    Adesk::UInt32 m_layerIndex = 0;
};

// Opens an object of the working database or any other live one. eOk with obj set; otherwise
// obj is null and the status says why: eNullObjectId, eInvalidInput (the id names no object),
// eWasErased (erased and openErased false), eWasOpenForWrite (already open for write),
// eWasOpenForRead (open for read and write asked), eAtMaxReaders (65535 readers).
CAD_API Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                             bool openErased = false);
// As acdbOpenAcDbObject; eNotAnEntity when the object is not an entity (nothing stays open).
CAD_API Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, AcDbObjectId id, AcDb::OpenMode mode,
                                             bool openErased = false);
// Opens and tests the class: eNotThatKindOfClass when the object is not a T (nothing stays open).
template <typename T>
Acad::ErrorStatus acdbOpenObject(T*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                 bool openErased = false)
{
    obj = nullptr;
    AcDbObject* any = nullptr;
    const Acad::ErrorStatus es = acdbOpenAcDbObject(any, id, mode, openErased);
    if (es != Acad::eOk)
        return es;
    obj = T::cast(any);
    if (obj)
        return Acad::eOk;
    any->close();
    return Acad::eNotThatKindOfClass;
}

// Entity name (from a selection set) to object id: eOk; eInvalidAdsName for a name that names
// no object of a live database.
CAD_API Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);
// Object id to entity name: eOk; eNullObjectId; eInvalidInput.
CAD_API Acad::ErrorStatus acdbGetAdsName(ads_name& name, AcDbObjectId id);
