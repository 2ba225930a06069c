// The table of values kept beside objects.
#include "SideValues.h"

#include <cassert>
#include <mutex>
#include <unordered_map>

namespace cad::detail {
namespace {

struct Table
{
    std::mutex mutex;
    std::unordered_map<const AcDbObject*, double> values;
};

// Made on first use and never destroyed, as the objects' own storage: an object destroyed
// during static destruction still finds its value.
Table& table()
{
    static Table* s_table = new Table;
    return *s_table;
}

} // namespace

void SideValues::set(const AcDbObject& object, double value)
{
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    t.values.insert_or_assign(&object, value);
}

double SideValues::get(const AcDbObject& object)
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
