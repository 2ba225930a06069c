// libFuzzer entry for the DXF reader: any bytes must give a drawing or one clear error, never a
// crash, a leak or a hang, and the same outcome on several threads as on one. Found cases are
// kept in fuzz-regressions/ and read by the unit tests.
#include "dxf/Reader.h"

#include <cad/DatabaseQueries.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// What a read gave, in a form to compare.
std::string outcome(const dxf::Drawing& drawing)
{
    std::string text = drawing.error ? drawing.error->message() : "read";
    for (const std::string& line : drawing.warnings.summary())
        text += '\n' + line;
    for (const dxf::EntityCount& count : drawing.entityCounts)
        text += '\n' + count.type + ' ' + count.layer + ' ' + std::to_string(count.count);
    if (drawing.database)
        text += '\n' + std::to_string(cad::objectCount(*drawing.database));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    dxf::ReadOptions oneThread;
    oneThread.threads = 1;
    const dxf::Drawing drawing = dxf::readDrawing(bytes, "fuzz.dxf", oneThread);
    if (drawing.ok() == drawing.error.has_value())
        __builtin_trap(); // exactly one of the two must be there
    if (drawing.error && drawing.error->message().empty())
        __builtin_trap();
    for (const std::string& line : drawing.warnings.summary()) {
        if (line.empty())
            __builtin_trap();
    }
    // Chunks of a few records each put cuts all over the ENTITIES section.
    dxf::ReadOptions threads;
    threads.threads = 2;
    threads.chunkBytes = 64;
    if (outcome(dxf::readDrawing(bytes, "fuzz.dxf", threads)) != outcome(drawing))
        __builtin_trap();
    return 0;
}
