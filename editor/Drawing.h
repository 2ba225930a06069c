// Opening drawings for the host: a DXF file through the reader, or a new empty drawing.
#pragma once

#include <memory>
#include <string>
#include <vector>

class AcDbDatabase;

namespace cadhost {

struct DrawingResult
{
    std::unique_ptr<AcDbDatabase> database; // null when the file could not be read
    std::string error;                      // the reader's message: file, line or offset, cause
    std::vector<std::string> warnings;      // the reader's summary of what it tolerated, by kind
};

// codepage, when not empty, is read in place of the drawing's own $DWGCODEPAGE.
DrawingResult readDrawing(const std::string& path, const std::string& codepage = {});
// A drawing holding only layer "0".
std::unique_ptr<AcDbDatabase> newDrawing();

} // namespace cadhost
