// The reader's tolerances as one table: every oddity of real drawings that it reads through
// instead of refusing the drawing, with the warning kind it is counted as. KNOWN_LIMITS.md shows
// the same table to users; a test keeps the two alike and holds a fixture for every row.
#pragma once

#include "dxf/Warnings.h"

#include <span>
#include <string_view>

namespace dxf {

struct Quirk
{
    Warning kind;
    std::string_view looksLike; // the oddity, as a user would find it in the file
    std::string_view writtenBy; // programs or corpus files known to write it
    std::string_view readAs;    // what the reader does instead of refusing the drawing
    std::string_view summary;   // the warning's line after a count of more than one
    std::string_view one;       // the warning's line for one, its count left out where a
                                // drawing can have the oddity only once
};

// Every row, in the order of the Warning kinds.
std::span<const Quirk> quirks();
const Quirk& quirk(Warning kind);

} // namespace dxf
