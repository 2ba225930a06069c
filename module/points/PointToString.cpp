// The position text "(x, y, z)" of a location, each coordinate as the host's conversion writes it.
#include "PointToString.h"

#include <cad/RToS.h>

// The host's conversion takes no buffer length, but its longest text is bounded (huge values
// come out in scientific form), so a buffer of the documented size holds every text whole.
static_assert(cad::kRToSBufferSize > cad::kRToSMaxLength, "the buffer holds the longest text and its end");

CString CoordinateToString(double value, int unit, int precision)
{
    ACHAR buffer[cad::kRToSBufferSize] = {};
    acdbRToS(value, unit, precision, buffer);
    return CString(buffer);
}

LPCTSTR PointToString(const AcGePoint3d& point, CString& text, int unit, int precision)
{
    const CString x = CoordinateToString(point.x, unit, precision);
    const CString y = CoordinateToString(point.y, unit, precision);
    const CString z = CoordinateToString(point.z, unit, precision);
    text = _T("(") + x + _T(", ") + y + _T(", ") + z + _T(")");
    return text;
}
