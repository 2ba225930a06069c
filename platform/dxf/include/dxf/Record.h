// A neutral record of the structure layer: one header variable, table record, block or entity,
// as the groups that belong to it, with typed access that reports bad values with their place.
#pragma once

#include "dxf/Tokenizer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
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
