// The name -> builder table of the entity types the reader builds.
#include "BuilderFunctions.h"

#include <algorithm>
#include <utility>

namespace dxf::detail {

// Finds the builder of an entity type by binary search in a table fixed at compile time. A name
// not in the table gives a Builder with a null build, which callers test for.
Builder findBuilder(std::string_view type)
{
    // Sorted by name for the binary search.
    static constexpr std::pair<std::string_view, Builder> kBuilders[] = {
        {"ARC", {buildArc}},
        {"ATTDEF", {buildAttributeDefinition}},
        {"ATTRIB", {buildAttribute}},
        {"CIRCLE", {buildCircle}},
        {"INSERT", {buildInsert}},
        {"LINE", {buildLine}},
        {"LWPOLYLINE", {buildLwPolyline}},
        {"MTEXT", {buildMText}},
        {"POINT", {buildPoint<Record>, &kPointGroups, buildPoint<SelectedRecord>}},
        {"POLYLINE", {buildPolyline}},
        {"TEXT", {buildText<Record>, &kTextGroups, buildText<SelectedRecord>}},
        {"VERTEX", {buildVertex}},
    };
    // An entry out of order stops the compilation; the search could otherwise miss names that are
    // there.
    static_assert(std::is_sorted(std::begin(kBuilders), std::end(kBuilders),
                                 [](const auto& a, const auto& b) { return a.first < b.first; }));
    const auto it = std::lower_bound(
        std::begin(kBuilders), std::end(kBuilders), type,
        [](const auto& entry, std::string_view name) { return entry.first < name; });
    // The search stops at the first entry not below the name: "ELLIPSE" lands on INSERT, and this
    // comparison turns it away.
    return it != std::end(kBuilders) && it->first == type ? it->second : Builder{};
}

} // namespace dxf::detail
