// Formatting of reader errors.
#include "dxf/Error.h"

#include <string>

namespace dxf {

static std::string_view baseName(std::string_view path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string DxfError::message() const
{
    std::string text(baseName(path));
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

ReadFailure::ReadFailure(PositionKind kind, std::uint64_t position, std::string cause)
    : std::runtime_error(cause), m_error{{}, kind, position, std::move(cause)}
{
}

std::string quoted(std::string_view value)
{
    static constexpr std::size_t kShown = 40;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "\"";
    for (const char c : value.substr(0, kShown)) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            text += "\\x";
            text += kHex[u >> 4];
            text += kHex[u & 15];
        } else {
            text += c;
        }
    }
    if (value.size() > kShown)
        text += "...";
    return text + '"';
}

} // namespace dxf
