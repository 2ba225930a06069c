// The one error value of the DXF reader: which drawing, where in it, and why it could not be read.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dxf {

// How a position in a drawing is counted: ASCII files by line (1-based), binary files by byte.
enum class PositionKind
{
    None,
    Line,
    Offset
};

struct DxfError
{
    std::string path; // as the caller named the drawing, and as messages show it
    PositionKind kind = PositionKind::None;
    std::uint64_t position = 0;
    std::string cause;

    // "../plan/survey.dxf:1042: cause", "survey.dxf: byte 18: cause" or "survey.dxf: cause",
    // with the path as given, so that the user finds the drawing meant among others of its name.
    std::string message() const;
};

// Thrown inside the reader and caught by the outer read functions, which hand on a DxfError;
// never crosses the library's public read functions. Bytes of the cause that are control bytes
// or 0x80 and above are escaped as \xNN.
class ReadFailure : public std::runtime_error
{
public:
    ReadFailure(PositionKind kind, std::uint64_t position, const std::string& cause);
    const DxfError& error() const { return m_error; }

private:
    DxfError m_error;
};

// Quotes a value for a message: at most 40 bytes, control bytes and bytes of 0x80 and above
// written as \xNN.
std::string quoted(std::string_view value);

} // namespace dxf
