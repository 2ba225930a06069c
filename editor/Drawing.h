// Opening drawings for the host: a DXF file through the reader, or a new empty drawing.
#pragma once

#include "Result.h"

#include <dxf/Reader.h>
#include <memory>
#include <string>
#include <vector>

class AcDbDatabase;

namespace cadhost {

struct OpenedDrawing
{
    std::unique_ptr<AcDbDatabase> database;
    std::vector<std::string> warnings; // the reader's summary of what it tolerated, by kind
};

// On failure, the reader's error as it gave it: file, line or offset, cause.
Result<OpenedDrawing, dxf::DxfError> readDrawing(const std::string& path,
                                                 const dxf::ReadOptions& options = {});
// A drawing holding only layer "0".
std::unique_ptr<AcDbDatabase> newDrawing();

} // namespace cadhost
