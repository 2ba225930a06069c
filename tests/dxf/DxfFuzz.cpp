// libFuzzer entry for the DXF reader: any bytes must give a drawing or one clear error, never a
// crash, a leak or a hang. Found cases are kept in fuzz-regressions/ and read by the unit tests.
#include "dxf/Reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const dxf::Drawing drawing = dxf::readDrawing(bytes, "fuzz.dxf");
    if (drawing.ok() == drawing.error.has_value())
        __builtin_trap(); // exactly one of the two must be there
    if (drawing.error && drawing.error->message().empty())
        __builtin_trap();
    for (const std::string& line : drawing.warnings.summary()) {
        if (line.empty())
            __builtin_trap();
    }
    return 0;
}
