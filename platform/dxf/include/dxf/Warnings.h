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

// The kinds of oddity the reader reads through; each is one row of the quirks table
// (dxf/Quirks.h), which says what it looks like, who writes it and what the reader does.
enum class Warning
{
    JunkAfterEof,
    MissingEof,
    MissingFinalNewline,
    BlanksAroundCode,
    GroupsOutsideSection,
    SectionWithoutStart,
    UnclosedStructure,
    NoHeader,
    HeaderAfterEndsec,
    SeveralEntitySections,
    RecordOutsideTable,
    UnreadableStretch,
    EmptyHandle,
    DuplicateHandle,
    UndeclaredCodepage,
    UnknownCodepage,
    Utf8Text,
    ReplacedBytes,
    IntegerWrittenAsReal,
    MissingPoint,
    JustifiedTextWithoutAlignment,
    JustificationOutOfRange,
    LayerNotInTable,
    EntityWithoutLayer,
    BadHeaderValue,
    UnknownEntity, // counted per type as well
    Count_
};

class Warnings
{
public:
    // value: what the first one held, where the kind alone does not say it (the unknown code
    // page's name), shown beside its place.
    void add(Warning kind, PositionKind where = PositionKind::None, std::uint64_t position = 0,
             std::uint64_t n = 1, std::string_view value = {});
    void addUnknownEntity(std::string_view type, PositionKind where, std::uint64_t position);

    // Adds those of a later stretch of the drawing whose lines were counted from lines + 1.
    void merge(const Warnings& later, std::uint64_t lines);

    std::uint64_t count(Warning kind) const { return m_counts[index(kind)].n; }
    bool empty() const { return m_empty; }

    // One line per kind that occurred, e.g. "3 justified TEXT without group 11, alignment point
    // taken from group 10 (first at line 120)".
    std::vector<std::string> summary() const;

private:
    struct Tally
    {
        std::uint64_t n = 0;
        PositionKind where = PositionKind::None;
        std::uint64_t first = 0;
        std::string value;
    };
    static std::size_t index(Warning kind) { return static_cast<std::size_t>(kind); }
    static void merge(Tally& into, const Tally& later, std::uint64_t lines);

    std::array<Tally, static_cast<std::size_t>(Warning::Count_)> m_counts{};
    std::map<std::string, Tally, std::less<>> m_unknown;
    // No kind counted yet: threads ask for every record they read.
    bool m_empty = true;
};

} // namespace dxf
