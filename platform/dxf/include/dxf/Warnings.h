// Oddities the reader tolerated, counted by kind and reported once as a summary.
#pragma once

#include "dxf/Error.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dxf {

enum class Warning
{
    JunkAfterEof,          // bytes after "0 EOF" (ezdxf-R12_with_trash_beyond_EOF)
    MissingEof,            // the file ends after a section without "0 EOF" (ezdxf-recover01)
    MissingFinalNewline,   // the last line has no line end (ezdxf-Minimal_DXF_AC1009)
    BlanksAroundCode,      // group-code lines with trailing blanks or tabs (inkscape-dxf12-output)
    GroupsOutsideSection,  // groups between sections (ezdxf-recover01)
    NoHeader,              // no HEADER section (gdal-entities_only)
    SeveralEntitySections, // more than one ENTITIES section (ezdxf-recover01)
    EmptyHandle,           // group 5 present but empty (ezdxf-empty_handles)
    DuplicateHandle,       // two entities with one handle (ezdxf-duplicate_handles)
    UndeclaredCodepage,    // no $DWGCODEPAGE before AC1021: the default code page was used
    UnknownCodepage,       // a $DWGCODEPAGE this system cannot convert: the default was used
    ReplacedBytes,         // bytes that could not be converted, replaced by U+FFFD
    JustifiedTextWithoutAlignment, // TEXT with 72/73 non-zero but no group 11
    LayerNotInTable,               // a layer used by an entity but missing from the LAYER table
    EntityWithoutLayer,            // an entity without group 8, put on layer "0"
    BadHeaderValue,                // a unit variable out of its range: the default is kept
    UnknownEntity,                 // entity types the reader does not build (counted per type)
    Count_
};

class Warnings
{
public:
    void add(Warning kind, PositionKind where = PositionKind::None, std::uint64_t position = 0,
             std::uint64_t n = 1);
    void addUnknownEntity(std::string_view type, PositionKind where, std::uint64_t position);

    std::uint64_t count(Warning kind) const { return m_counts[index(kind)].n; }
    std::uint64_t unknownEntities(std::string_view type) const;
    bool empty() const;

    // One line per kind that occurred, e.g. "3 justified TEXT without group 11, alignment point
    // taken from group 10 (first at line 120)".
    std::vector<std::string> summary() const;

private:
    struct Tally
    {
        std::uint64_t n = 0;
        PositionKind where = PositionKind::None;
        std::uint64_t first = 0;
    };
    static std::size_t index(Warning kind) { return static_cast<std::size_t>(kind); }

    std::array<Tally, static_cast<std::size_t>(Warning::Count_)> m_counts{};
    std::map<std::string, Tally, std::less<>> m_unknown;
};

} // namespace dxf
