// A neutral record of the structure layer: one header variable, table record, block or entity,
// as the groups that belong to it, with typed access that reports bad values with their place.
#pragma once

#include "dxf/Tokenizer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dxf {

struct RecordGroup
{
    int code = 0;
    ValueKind kind = ValueKind::Text;
    // Kind Text: the union holds the value, read ahead by the thread that read the record: real
    // for the codes of reals, integer for those of integers and for handles (group 5).
    bool parsed = false;
    std::uint32_t offset = 0; // of the text in the record's text store
    std::uint32_t size = 0;
    union {
        double real;          // kind Real, or parsed
        std::int64_t integer; // kind Integer
    };
    std::uint64_t position = 0;
};

// Locale-free number parsing of DXF values: blanks around and a leading '+' are accepted.
bool parseReal(std::string_view text, double& value);
bool parseInteger(std::string_view text, std::int64_t& value);
// A handle: hexadecimal digits, blanks around them accepted.
bool parseHandle(std::string_view text, std::uint64_t& handle);

// Why a text value of group code is not a number of the kind a builder asks for.
std::string notANumber(std::string_view text, int code);
std::string notAnInteger(std::string_view text, int code);
// A text value of group code as a number; throws ReadFailure at valuePosition when it is none.
// An integer written as a real ("0.0") is counted in warnings, if given.
double realOfText(std::string_view text, int code, PositionKind kind, std::uint64_t valuePosition);
std::int64_t integerOfText(std::string_view text, int code, PositionKind kind,
                           std::uint64_t valuePosition, Warnings* warnings);

class Record
{
    friend class RecordBatch;

public:
    // Tolerated oddities in the values (an integer written as "0.0") are counted in warnings.
    explicit Record(Warnings* warnings = nullptr) : m_warnings(warnings) {}

    // Starts a new record; storage is kept, so reading a million records allocates little.
    void reset(std::string_view type, std::uint64_t position, PositionKind kind);
    // Keeps the group, unless it is extended data (1000 and up) or belongs to an embedded object
    // (after group 101): nothing reads those, so a record holds only its own groups.
    void add(const Group& group);
    // add() for a text value (the values of ASCII DXF).
    void addText(int code, std::string_view text, std::uint64_t position)
    {
        append(code, text, position);
    }
    // addText() for a value in memory that outlasts the use of the record (a drawing read
    // from memory): the record refers to it instead of keeping a copy. A record's values are
    // all added the one way or all the other.
    void addInPlace(int code, std::string_view text, std::uint64_t position)
    {
        RecordGroup* added = slot(code, position);
        if (!added)
            return;
        if (m_count == 1)
            m_textBase = text.data();
        const auto offset = static_cast<std::size_t>(text.data() - m_textBase);
        if (offset + text.size() > 0xffffffffu)
            fail("record is larger than 4 GiB");
        added->offset = static_cast<std::uint32_t>(offset);
        added->size = static_cast<std::uint32_t>(text.size());
        m_textSize = offset + text.size();
    }
    // Takes the groups of a record read elsewhere, their lines moved on by lines; the text
    // stays where it is and must outlive the use of this record.
    void assign(std::string_view type, std::uint64_t position, std::span<const RecordGroup> groups,
                const char* text, std::uint64_t lines);

    const std::string& type() const { return m_type; }
    std::uint64_t position() const { return m_position; }
    PositionKind positionKind() const { return m_kind; }

    std::span<const RecordGroup> groups() const { return {m_groups.data(), m_count}; }
    std::string_view text(const RecordGroup& group) const
    {
        return std::string_view(m_textBase + group.offset, group.size);
    }

    // The first group with this code.
    const RecordGroup* find(int code) const
    {
        if (code >= 0 && code < kIndexed) {
            const std::uint16_t first = m_first[static_cast<std::size_t>(code)];
            if (first != 0)
                return &m_groups[first - 1u];
            if (m_count < 0xffff)
                return nullptr;
        }
        return findAmongAll(code);
    }
    // The handle of a group 5, if read ahead with the record.
    static bool handleReadAhead(const RecordGroup& group, std::uint64_t& handle)
    {
        handle = static_cast<std::uint64_t>(group.integer);
        return group.parsed && group.code == 5;
    }
    // How many groups the record holds, all of them its own.
    std::size_t ownCount() const { return m_count; }

    // Typed values; throw ReadFailure naming the value's line or offset when the value does
    // not have the type.
    double real(const RecordGroup& group) const
    {
        // ASCII values not read ahead, the bulk of a drawing read on one thread, need no switch.
        double value = 0;
        if (group.kind == ValueKind::Text && !group.parsed && parseReal(text(group), value))
            return value;
        return realOfAnyKind(group);
    }
    std::int64_t integer(const RecordGroup& group) const;
    double realOr(int code, double fallback) const;
    std::int64_t integerOr(int code, std::int64_t fallback) const;
    // The text of the first group with this code, blanks around it removed; empty if absent.
    std::string_view name(int code) const;

    // Where a value sits, for messages: the value line in ASCII, the group's offset in binary.
    std::uint64_t valuePosition(const RecordGroup& group) const;
    [[noreturn]] void fail(const RecordGroup& group, const std::string& cause) const;
    [[noreturn]] void fail(const std::string& cause) const;

private:
    double realOfAnyKind(const RecordGroup& group) const;

    std::string m_type;
    std::uint64_t m_position = 0;
    PositionKind m_kind = PositionKind::Line;
    [[gnu::noinline]] void growText(std::size_t needed);
    // Which values a reading thread parses ahead, by group code.
    enum class ReadAhead
    {
        None,
        Real,
        Integer,
        Handle
    };
    static ReadAhead readAhead(int code);
    [[gnu::noinline]] void growGroups();
    // The group that a value of that code and position fills, its text not yet set; null when
    // the value is not kept.
    RecordGroup* slot(int code, std::uint64_t position)
    {
        if (code == 101 || code >= 1000)
            m_ownEnded = true;
        if (m_ownEnded)
            return nullptr;
        if (code >= 0 && code < kIndexed && m_first[static_cast<std::size_t>(code)] == 0 &&
            m_count < 0xffff)
            m_first[static_cast<std::size_t>(code)] = static_cast<std::uint16_t>(m_count + 1);
        if (m_count == m_groups.size())
            growGroups();
        RecordGroup& added = m_groups[m_count++];
        added.code = code;
        added.kind = ValueKind::Text;
        added.parsed = false;
        added.integer = 0;
        added.position = position;
        return &added;
    }
    // Keeps a copy of a text value as add() does; null when it is not kept. The caller may make
    // it a value of another kind.
    RecordGroup* append(int code, std::string_view text, std::uint64_t position)
    {
        RecordGroup* added = slot(code, position);
        if (!added)
            return nullptr;
        if (m_textSize + text.size() > m_textCapacity)
            growText(m_textSize + text.size());
        added->offset = static_cast<std::uint32_t>(m_textSize);
        added->size = static_cast<std::uint32_t>(text.size());
        if (!text.empty())
            std::memcpy(m_text.get() + m_textSize, text.data(), text.size());
        m_textSize += text.size();
        return added;
    }
    // find() for codes the index does not hold, or all codes in a record too large for it.
    const RecordGroup* findAmongAll(int code) const;

    std::vector<RecordGroup> m_groups; // m_count of them in use; the rest is spare room
    std::size_t m_count = 0;
    // The values' bytes, one after the other (a plain buffer: appending is the hot path).
    std::unique_ptr<char[]> m_text;
    const char* m_textBase = nullptr; // m_text, or the text of an assigned record
    std::size_t m_textSize = 0;
    std::size_t m_textCapacity = 0;
    bool m_ownEnded = false; // extended data or an embedded object has begun
    Warnings* m_warnings;
    // Index + 1 of the first own group of each code below kIndexed, 0 when there is none; the
    // builders look most groups up by code several times.
    static constexpr int kIndexed = 300;
    std::array<std::uint16_t, kIndexed> m_first{};
};

// A few group codes below 300, each with its place among them (1 to kMaxCodes), for a builder
// that reads only the first group of each.
class CodeSelection
{
public:
    static constexpr unsigned kMaxCodes = 31;
    // The place of a code that ends a record's own groups: extended data and embedded objects
    // (101) follow them.
    static constexpr unsigned kEndsOwnGroups = 0xff;

    constexpr CodeSelection(std::initializer_list<int> codes)
    {
        m_places[101] = kEndsOwnGroups;
        for (const int code : codes) {
            if (code < 0 || code >= kCodeLimit || m_places[code] != 0 || m_size == kMaxCodes)
                throw std::logic_error("a selection holds distinct codes below 300");
            m_codes[m_size++] = code;
            m_places[code] = static_cast<std::uint8_t>(m_size);
        }
    }
    // The place of code; 0 when it is not selected.
    unsigned placeOf(int code) const
    {
        if (static_cast<unsigned>(code) < kCodeLimit)
            return m_places[code];
        return code >= 1000 ? kEndsOwnGroups : 0u;
    }
    int codeAt(unsigned place) const { return m_codes[place - 1]; }

private:
    static constexpr int kCodeLimit = 300;
    std::array<std::uint8_t, kCodeLimit> m_places{};
    std::array<int, kMaxCodes> m_codes{};
    unsigned m_size = 0;
};

// The record of an entity whose builder reads only the first group of each code of a
// selection, filled straight from an ASCII drawing's pairs with just those: the values stay in
// the drawing's memory. Typed access as Record's, with the same messages.
class SelectedRecord
{
public:
    struct Group
    {
        std::string_view text;
        std::uint64_t position = 0; // of the group code's line
    };

    explicit SelectedRecord(Warnings* warnings = nullptr) : m_warnings(warnings) {}

    // Starts a record; type stays in memory as the values do.
    void reset(std::string_view type, std::uint64_t position, const CodeSelection& selection)
    {
        m_type = type;
        m_position = position;
        m_selection = &selection;
        m_found = 0;
        m_ownEnded = false;
    }
    // Keeps the value if its code is selected and not found yet, as Record::add keeps a
    // record's own groups only.
    void add(int code, std::string_view text, std::uint64_t position)
    {
        const unsigned place = m_selection->placeOf(code);
        if (place == 0 || m_ownEnded)
            return;
        if (place == CodeSelection::kEndsOwnGroups) {
            m_ownEnded = true;
            return;
        }
        if ((m_found >> place & 1u) != 0)
            return;
        m_found |= 1u << place;
        m_values[place] = {text, position};
    }

    // Takes the values of a record read elsewhere, its lines moved on by lines; its warnings
    // still go where this record's go.
    void assign(const SelectedRecord& read, std::uint64_t lines)
    {
        Warnings* const warnings = m_warnings;
        *this = read;
        m_warnings = warnings;
        m_position += lines;
        for (Group& value : m_values)
            value.position += lines;
    }

    std::string_view type() const { return m_type; }
    std::uint64_t position() const { return m_position; }
    PositionKind positionKind() const { return PositionKind::Line; }

    const Group* find(int code) const
    {
        const unsigned place = m_selection->placeOf(code);
        return place < 32 && (m_found >> place & 1u) != 0 ? &m_values[place] : nullptr;
    }
    std::string_view text(const Group& group) const { return group.text; }
    static bool handleReadAhead(const Group&, std::uint64_t&) { return false; }

    double real(const Group& group) const
    {
        double value = 0;
        if (parseReal(group.text, value))
            return value;
        return realOfText(group.text, codeOf(group), PositionKind::Line, valuePosition(group));
    }
    std::int64_t integer(const Group& group) const
    {
        return integerOfText(group.text, codeOf(group), PositionKind::Line, valuePosition(group),
                             m_warnings);
    }
    double realOr(int code, double fallback) const
    {
        const Group* group = find(code);
        return group ? real(*group) : fallback;
    }
    std::int64_t integerOr(int code, std::int64_t fallback) const
    {
        const Group* group = find(code);
        return group ? integer(*group) : fallback;
    }

    std::uint64_t valuePosition(const Group& group) const { return group.position + 1; }
    [[noreturn]] void fail(const Group& group, const std::string& cause) const
    {
        throw ReadFailure(PositionKind::Line, valuePosition(group), cause);
    }
    [[noreturn]] void fail(const std::string& cause) const
    {
        throw ReadFailure(PositionKind::Line, m_position, cause);
    }

private:
    int codeOf(const Group& group) const
    {
        return m_selection->codeAt(static_cast<unsigned>(&group - m_values.data()));
    }

    Warnings* m_warnings;
    std::string_view m_type;
    std::uint64_t m_position = 0;
    const CodeSelection* m_selection = nullptr;
    std::uint32_t m_found = 0; // bit place for each code found
    bool m_ownEnded = false;
    std::array<Group, CodeSelection::kMaxCodes + 1> m_values{}; // by place; those found are set
};

// Records stored one after the other, for a thread that reads them ahead of their use.
class RecordBatch
{
public:
    void append(const Record& record);
    std::size_t size() const { return m_entries.size(); }
    // Empties it, keeping its storage.
    void clear();
    // Fills record with the one at index, its lines moved on by lines. The record's text stays
    // in the batch.
    void load(std::size_t index, Record& record, std::uint64_t lines) const;

private:
    struct Entry
    {
        std::uint64_t position = 0;
        std::size_t firstGroup = 0;
        std::size_t groupCount = 0;
        std::size_t text = 0; // the type, then the groups' text
        std::size_t typeSize = 0;
    };
    std::vector<Entry> m_entries;
    std::vector<RecordGroup> m_groups;
    std::vector<char> m_text;
};

} // namespace dxf
