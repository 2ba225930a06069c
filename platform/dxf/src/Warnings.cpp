// Counting and summarising the oddities a drawing had.
#include "dxf/Warnings.h"

#include "dxf/Quirks.h"

#include <string>

namespace dxf {

// Where the first one was; "first" only when there were more.
static std::string place(PositionKind kind, std::uint64_t position, std::uint64_t n)
{
    const std::string first = n == 1 ? "at " : "first at ";
    switch (kind) {
    case PositionKind::None:
        return {};
    case PositionKind::Line:
        return first + "line " + std::to_string(position);
    case PositionKind::Offset:
        return first + "byte " + std::to_string(position);
    }
    return {};
}

// The first one's place and value in brackets, "(first at line 80: handle 1F)".
static std::string where(PositionKind kind, std::uint64_t position, std::uint64_t n,
                         const std::string& value)
{
    const std::string at = place(kind, position, n);
    if (at.empty() && value.empty())
        return {};
    return " (" + at + (at.empty() || value.empty() ? "" : ": ") + value + ")";
}

void Warnings::add(Warning kind, PositionKind where, std::uint64_t position, std::uint64_t n,
                   std::string_view value)
{
    Tally& tally = m_counts[index(kind)];
    // Only the call that finds the tally at zero sets place and value; later ones just raise the
    // number. A call with n 0 leaves the tally at zero, so the next call sets them afresh.
    if (tally.n == 0) {
        tally.where = where;
        tally.first = position;
        tally.value = value;
    }
    tally.n += n;
    m_empty = m_empty && n == 0;
}

void Warnings::addUnknownEntity(std::string_view type, PositionKind where, std::uint64_t position)
{
    // Counted twice on purpose: here under the general kind, which also clears m_empty, and below
    // under its own type.
    add(Warning::UnknownEntity, where, position);
    auto it = m_unknown.find(type);
    // A new type starts at zero with this place, so the increment below serves new and known types
    // alike.
    if (it == m_unknown.end())
        it = m_unknown.emplace(std::string(type), Tally{0, where, position, {}}).first;
    ++it->second.n;
}

void Warnings::merge(Tally& into, const Tally& later, std::uint64_t lines)
{
    if (later.n == 0)
        return;
    if (into.n == 0) {
        into.where = later.where;
        into.first = later.where == PositionKind::Line ? later.first + lines : later.first;
        into.value = later.value;
    }
    into.n += later.n;
}

// Merge in the order of the drawing: a tally that already counts something keeps its place, so
// merging a later part first would report the wrong one as first.
void Warnings::merge(const Warnings& later, std::uint64_t lines)
{
    if (later.m_empty)
        return;
    m_empty = false;
    for (std::size_t i = 0; i < m_counts.size(); ++i)
        merge(m_counts[i], later.m_counts[i], lines);
    // For a type not seen so far, operator[] makes a zero tally, which merge() then fills with the
    // later place.
    for (const auto& [type, tally] : later.m_unknown)
        merge(m_unknown[type], tally, lines);
}

std::vector<std::string> Warnings::summary() const
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < m_counts.size(); ++i) {
        const Tally& tally = m_counts[i];
        // Unknown entities are listed by type in the loop below; a line for the total would report
        // them again.
        if (tally.n == 0 || static_cast<Warning>(i) == Warning::UnknownEntity)
            continue;
        const Quirk& row = quirk(static_cast<Warning>(i));
        const std::string text = tally.n == 1
                                     ? std::string(row.one)
                                     : std::to_string(tally.n) + ' ' + std::string(row.summary);
        lines.push_back(text + where(tally.where, tally.first, tally.n, tally.value));
    }
    for (const auto& [type, tally] : m_unknown) {
        const std::string counted =
            tally.n == 1 ? "1 entity" : std::to_string(tally.n) + " entities";
        lines.push_back(counted + " of type " + type + " not read" +
                        where(tally.where, tally.first, tally.n, tally.value));
    }
    return lines;
}

} // namespace dxf
