// Values that nearly every object of a kind leaves at their default (a text's width factor),
// kept beside the objects by address instead of in each of the millions a drawing holds.
#pragma once

class AcDbObject;

namespace cad::detail {

// One value per object. Objects are made and filled on the reader's threads as well as the
// main one, so every call takes one lock; an object asks only while its flag says it has a
// value (AcDbObject::hasSideValue), so objects at the default never come here.
struct SideValues
{
    static void set(const AcDbObject& object, double value);
    // The value set for the object; it must have one.
    static double get(const AcDbObject& object);
    static void erase(const AcDbObject& object);
};

} // namespace cad::detail
