// Opening drawings: the DXF reader's outer open function, its error handed on as it is.
#include "Drawing.h"

#include <arxHeaders.h>

namespace cadhost {

Result<OpenedDrawing, dxf::DxfError> readDrawing(const std::string& path,
                                                 const dxf::ReadOptions& options)
{
    dxf::Drawing drawing = dxf::openDrawing(path, options);
    if (!drawing.database)
        return failure(drawing.error.value_or(
            dxf::DxfError{path, dxf::PositionKind::None, 0, "cannot be read"}));
    return OpenedDrawing{std::move(drawing.database), drawing.warnings.summary()};
}

std::unique_ptr<AcDbDatabase> newDrawing()
{
    return std::make_unique<AcDbDatabase>(true, false);
}

} // namespace cadhost
