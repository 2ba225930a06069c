// The text of one coordinate as the host's conversion writes it, for the list and the export.
#pragma once

#include <afxwin.h>
#include <arxHeaders.h>

// One coordinate through acdbRToS; the text is whole for any value, huge, tiny or negative.
CString CoordinateToString(double value, int unit, int precision);
