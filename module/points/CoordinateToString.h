// The position text "(x, y, z)" of a location, each coordinate as the host's conversion writes it.
#pragma once

#include <afxwin.h>
#include <arxHeaders.h>

// One coordinate through acdbRToS; the text is whole for any value, huge, tiny or negative.
CString CoordinateToString(double value, int unit, int precision);

// Writes "(x, y, z)" into text and returns its characters; -1 for unit and precision take the
// drawing's current linear units and precision.
LPCTSTR PointToString(const AcGePoint3d& point, CString& text, int unit, int precision);
