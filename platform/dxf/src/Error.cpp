// Formatting of reader errors.
#include "dxf/Error.h"

#include <string>

namespace dxf {

std::string DxfError::message() const
{
    std::string text = path;
    switch (kind) {
    case PositionKind::None:
        text += ": ";
        break;
    case PositionKind::Line:
        text += ':' + std::to_string(position) + ": ";
        break;
    case PositionKind::Offset:
        text += ": byte " + std::to_string(position) + ": ";
        break;
    }
    return text + cause;
}

// Control bytes and bytes of 0x80 and above as \xNN: names and values come from the file in
// its own encoding, and a message must be valid UTF-8 whatever that was.
static void appendEscaped(std::string& text, std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f) {
            text += "\\x";
            text += kHex[u >> 4];
            text += kHex[u & 15];
        } else {
            text += c;
        }
    }
}

static std::string escaped(std::string_view bytes)
{
    std::string text;
    appendEscaped(text, bytes);
    return text;
}

ReadFailure::ReadFailure(PositionKind kind, std::uint64_t position, const std::string& cause)
    : std::runtime_error(escaped(cause)), m_error{{}, kind, position, what()}
{
}

std::string quoted(std::string_view value)
{
    static constexpr std::size_t kShown = 40;
    std::string text = "\"";
    appendEscaped(text, value.substr(0, kShown));
    if (value.size() > kShown)
        text += "...";
    return text + '"';
}

} // namespace dxf
