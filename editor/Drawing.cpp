// Opening drawings: the DXF reader's outer open function and its messages.
#include "Drawing.h"

#include <arxHeaders.h>
#include <dxf/Reader.h>

namespace cadhost {

DrawingResult readDrawing(const std::string& path, const std::string& codepage)
{
    dxf::ReadOptions options;
    options.codepage = codepage;
    dxf::Drawing drawing = dxf::openDrawing(path, options);
    DrawingResult result;
    if (drawing.error || !drawing.database) {
        result.error = drawing.error ? drawing.error->message() : path + ": cannot be read";
        return result;
    }
    result.database = std::move(drawing.database);
    result.warnings = drawing.warnings.summary();
    return result;
}

std::unique_ptr<AcDbDatabase> newDrawing()
{
    return std::make_unique<AcDbDatabase>(true, false);
}

} // namespace cadhost
