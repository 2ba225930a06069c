// The table of values kept beside objects.
#include "SideValues.h"

#include <cassert>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace cad::detail {
namespace {

struct Table
{
    std::mutex mutex;
    std::unordered_map<const AcDbObject*, SideValue> values;
};

// Made on first use and never destroyed, as the objects' own storage: an object destroyed
// during static destruction still finds its value.
Table& table()
{
    static Table* s_table = new Table;
    return *s_table;
}

} // namespace

bool SideValue::isDefault() const
{
    return widthFactor == 1.0 && isPositiveZero(alignment.x) && isPositiveZero(alignment.y) &&
           isPositiveZero(alignment.z) && isPositiveZero(rotation);
}

bool SideValues::put(const AcDbObject& object, const SideValue& value)
{
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    if (value.isDefault()) {
        t.values.erase(&object);
        return false;
    }
    t.values.insert_or_assign(&object, value);
    return true;
}

SideValue SideValues::get(const AcDbObject& object)
{
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    const auto found = t.values.find(&object);
    assert(found != t.values.end() && "no side value for the object");
    return found->second;
}

void SideValues::erase(const AcDbObject& object)
{
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    t.values.erase(&object);
}

} // namespace cad::detail
