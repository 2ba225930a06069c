// AcDbObjectId (the name of a database object), AcDbHandle, and the id array.
#pragma once

#include "acarray.h"
#include "adesk.h"

#include <cstddef>
#include <functional>

class AcDbDatabase;

// Names one object of one database: the database's serial number and the object's slot in
// its object table. Ids of a database that no longer exists name nothing (opening them fails),
// so a stale id never reaches freed memory.
class CAD_API AcDbObjectId
{
public:
    constexpr AcDbObjectId() = default;

    constexpr bool isNull() const { return m_value == 0; }
    constexpr void setNull() { m_value = 0; }
    // The database the id belongs to; null for the null id or a database that is gone.
    AcDbDatabase* database() const;
    // True when the id names an erased object.
    bool isErased() const;
    // True when the id names a live object.
    bool isValid() const;
    constexpr Adesk::UInt64 asOldId() const { return m_value; }

    constexpr bool operator==(const AcDbObjectId&) const = default;
    constexpr auto operator<=>(const AcDbObjectId&) const = default;

    static const AcDbObjectId kNull;

    // Stand-in construction: serial of the database (from 1) and slot in its object table.
    static constexpr AcDbObjectId fromParts(Adesk::UInt32 databaseSerial, Adesk::UInt32 index)
    {
        AcDbObjectId id;
        id.m_value = (Adesk::UInt64(databaseSerial) << 32) | (Adesk::UInt64(index) + 1);
        return id;
    }
    constexpr Adesk::UInt32 databaseSerial() const { return Adesk::UInt32(m_value >> 32); }
    // Slot in the database's object table; meaningless for the null id.
    constexpr Adesk::UInt32 index() const { return Adesk::UInt32(m_value & 0xffffffffu) - 1; }

private:
    Adesk::UInt64 m_value = 0;
};

inline constexpr AcDbObjectId AcDbObjectId::kNull{};

template <> struct std::hash<AcDbObjectId>
{
    std::size_t operator()(const AcDbObjectId& id) const noexcept
    {
        return std::hash<Adesk::UInt64>()(id.asOldId());
    }
};

// An object's handle as written in DXF group 5 (0 = none).
class AcDbHandle
{
public:
    constexpr AcDbHandle() = default;
    constexpr AcDbHandle(Adesk::UInt64 value) : m_value(value) {}
    constexpr bool isNull() const { return m_value == 0; }
    constexpr Adesk::UInt64 value() const { return m_value; }
    // Upper-case hex without leading zeros into buffer (at least 17 bytes).
    CAD_API void getIntoAsciiBuffer(ACHAR* buffer) const;
    constexpr bool operator==(const AcDbHandle&) const = default;

private:
    Adesk::UInt64 m_value = 0;
};

using AcDbObjectIdArray = AcArray<AcDbObjectId>;
