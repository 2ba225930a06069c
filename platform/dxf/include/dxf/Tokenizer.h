// The lowest layer of the reader: (group code, raw value, position) pairs from ASCII or binary
// DXF, behind one interface. It knows nothing of sections or entities.
#pragma once

#include "dxf/Error.h"
#include "dxf/Input.h"
#include "dxf/Warnings.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace dxf {

// What a value holds. ASCII values are always Text; binary files also carry numbers and chunks.
enum class ValueKind : std::uint8_t
{
    Text,
    Real,
    Integer,
    Chunk
};

struct Group
{
    int code = 0;
    ValueKind kind = ValueKind::Text;
    std::string_view text; // ASCII: the value line without its line end; binary: string/chunk bytes
    double real = 0;
    std::int64_t integer = 0;
    std::uint64_t position = 0; // line of the group code (ASCII) or byte offset of it (binary)
};

class Tokenizer
{
public:
    virtual ~Tokenizer() = default;

    // The next pair; false at the end of the input. The value stays valid until the next call.
    // Comments (999) are skipped. Throws ReadFailure.
    bool next(Group& group)
    {
        if (!advance())
            return false;
        group = m_last;
        return true;
    }
    // As next(), leaving the pair in current(), without copying it.
    bool advance()
    {
        if (m_unread) {
            m_unread = false;
            return true;
        }
        do {
            if (!readPair(m_last))
                return false;
        } while (m_last.code == 999);
        return true;
    }
    const Group& current() const { return m_last; }
    // Hands the pair last returned by next() out once more.
    void unread() { m_unread = true; }
    // Whether the next pair is the one unread() handed back.
    bool hasUnread() const { return m_unread; }

    virtual PositionKind positionKind() const = 0;
    // Position just past the last pair read, for errors at the end of the input.
    virtual std::uint64_t endPosition() const = 0;
    // Whether anything but blanks and line ends follows the current position (junk after EOF).
    virtual bool hasMoreData() = 0;
    // After a pair that could not be read: moves past the next "0 ENDSEC" that is followed by a
    // section or the end of the file, if no section starts before it. False, and the position
    // undefined, when there is no such place.
    virtual bool skipToSectionEnd() { return false; }

protected:
    virtual bool readPair(Group& group) = 0;
    // Hands group out next, as a pair read and then unread.
    void putBack(const Group& group)
    {
        m_last = group;
        m_unread = true;
    }

private:
    Group m_last;
    bool m_unread = false;
};

// Chooses the tokenizer from the first bytes: binary after the binary sentinel, else ASCII.
// Throws ReadFailure for an empty input, a damaged sentinel or a DWG file.
std::unique_ptr<Tokenizer> makeTokenizer(InputBuffer& input, Warnings& warnings);

// Value types of group codes, as the binary form stores them.
enum class BinaryType
{
    String,
    Real,
    Int16,
    Int32,
    Int64,
    Bool,
    Chunk,
    Unknown
};
BinaryType binaryType(int code);

} // namespace dxf
