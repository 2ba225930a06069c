// Test drawings in every encoding from one list of groups.
#include "DxfText.h"

#include "dxf/Record.h"
#include "dxf/Tokenizer.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace dxftest {

// Turns lists of code and value groups into the bytes of a drawing. drawing() sets the caller's
// groups into a fixed frame of sections, and encode() writes any list in the requested form. The
// ASCII forms copy each value as text, while the binary forms pass groups through putBinary(),
// which parses numbers; a malformed number therefore throws there but goes unnoticed in ASCII.
const char* formName(Form form)
{
    switch (form) {
    case Form::Lf:
        return "LF";
    case Form::Crlf:
        return "CRLF";
    case Form::Binary:
        return "binary";
    case Form::BinaryR12:
        return "binary R12";
    }
    return "?";
}

// T alone sets how many bytes are written, so callers cast to the exact width first; the bytes go
// out in the host's order.
template <typename T> static void put(std::string& out, T value)
{
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

static void putBinary(std::string& out, const G& group, bool r12)
{
    // In the R12 form a code below 255 takes one byte, so 70 becomes 46 hex. From 255 on, an ff
    // byte announces a two-byte code: 1000 becomes ff e8 03 on a little-endian host.
    if (r12 && group.code < 255) {
        out += static_cast<char>(group.code);
    } else {
        if (r12)
            out += '\xff';
        put<std::int16_t>(out, static_cast<std::int16_t>(group.code));
    }
    double real = 0;
    std::int64_t integer = 0;
    switch (dxf::binaryType(group.code)) {
    case dxf::BinaryType::String:
        out += group.value;
        out += '\0';
        return;
    case dxf::BinaryType::Real:
        if (!dxf::parseReal(group.value, real))
            throw std::invalid_argument("not a real: " + group.value);
        put(out, real);
        return;
    case dxf::BinaryType::Int16:
    case dxf::BinaryType::Int32:
    case dxf::BinaryType::Int64:
    case dxf::BinaryType::Bool:
        // One 64-bit parse serves all four integer types; the inner switch then narrows the
        // result, so the value must fit its type.
        if (!dxf::parseInteger(group.value, integer))
            throw std::invalid_argument("not an integer: " + group.value);
        switch (dxf::binaryType(group.code)) {
        case dxf::BinaryType::Int16:
            put(out, static_cast<std::int16_t>(integer));
            break;
        case dxf::BinaryType::Int32:
            put(out, static_cast<std::int32_t>(integer));
            break;
        case dxf::BinaryType::Int64:
            put(out, integer);
            break;
        default:
            out += static_cast<char>(integer);
            break;
        }
        return;
    case dxf::BinaryType::Chunk:
        // The length takes a single byte, so a chunk can hold at most 255 bytes; no terminator
        // follows.
        out += static_cast<char>(group.value.size());
        out += group.value;
        return;
    case dxf::BinaryType::Unknown:
        break;
    }
    throw std::invalid_argument("no binary type for code " + std::to_string(group.code));
}

std::string encode(const Groups& groups, Form form)
{
    std::string out;
    if (form == Form::Binary || form == Form::BinaryR12) {
        // The explicit count of 22 keeps the closing zero byte, which assigning the literal
        // without a count would drop.
        out.assign("AutoCAD Binary DXF\r\n\x1a\0", 22);
        for (const G& group : groups) {
            if (group.code != 999) // binary DXF has no comments
                putBinary(out, group, form == Form::BinaryR12);
        }
        return out;
    }
    const char* eol = form == Form::Crlf ? "\r\n" : "\n";
    for (const G& group : groups) {
        std::string code = std::to_string(group.code);
        if (code.size() < 3)
            code.insert(0, 3 - code.size(), ' ');
        out += code + eol + group.value + eol;
    }
    return out;
}

Groups drawing(std::string_view acadver, const Groups& entities, const Groups& layers,
               const Groups& blocks)
{
    Groups all = {{0, "SECTION"}, {2, "HEADER"},  {9, "$ACADVER"}, {1, std::string(acadver)},
                  {9, "$LUNITS"}, {70, "2"},      {9, "$LUPREC"},  {70, "3"},
                  {0, "ENDSEC"},  {0, "SECTION"}, {2, "TABLES"},   {0, "TABLE"},
                  {2, "LAYER"},   {70, "2"}};
    // These land inside the still open LAYER table, so they must be whole table entries.
    all.insert(all.end(), layers.begin(), layers.end());
    all.insert(all.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}});
    // Without blocks the section is left out altogether, not written empty.
    if (!blocks.empty()) {
        all.insert(all.end(), {{0, "SECTION"}, {2, "BLOCKS"}});
        all.insert(all.end(), blocks.begin(), blocks.end());
        all.push_back({0, "ENDSEC"});
    }
    all.insert(all.end(), {{0, "SECTION"}, {2, "ENTITIES"}});
    all.insert(all.end(), entities.begin(), entities.end());
    all.push_back({0, "ENDSEC"});
    all.push_back({0, "EOF"});
    return all;
}

} // namespace dxftest
