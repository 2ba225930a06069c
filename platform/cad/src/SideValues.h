// Values that most texts leave at their default (a width factor other than 1; the alignment
// point and rotation of a text not made justified or turned), kept beside the objects by
// address instead of in each of the millions a drawing holds.
#pragma once

#include "gegeom.h"

#include <bit>
#include <cstdint>

class AcDbObject;

namespace cad::detail {

// A default value to the bit: +0 is the default, -0 is a value of its own.
inline bool isPositiveZero(double value)
{
    return std::bit_cast<std::uint64_t>(value) == 0;
}

struct SideValue
{
    double widthFactor = 1.0;
    AcGePoint3d alignment;
    double rotation = 0.0;

    // True when nothing needs keeping: the factor 1, the origin and no rotation, to the bit
    // (a -0 is kept).
    bool isDefault() const;
};

// One value per object. Objects are made and filled on the reader's threads as well as the
// main one, so every call takes one lock; an object asks only while its flag says it has a
// value (AcDbObject::hasSideValue), so objects at the default never come here.
struct SideValues
{
    // Keeps value for the object, or drops what was kept when value is the default; true when
    // a value is kept.
    static bool put(const AcDbObject& object, const SideValue& value);
    // The value kept for the object; it must have one.
    static SideValue get(const AcDbObject& object);
    static void erase(const AcDbObject& object);
};

} // namespace cad::detail
