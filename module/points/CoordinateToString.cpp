// The position text "(x, y, z)" of a location, each coordinate as the host's conversion writes it.
#include "PointToString.h"

#include <cad/RToS.h>
#include <string>
#include <string_view>

// The host's conversion takes no buffer length, but its longest text is bounded (huge values
// come out in scientific form), so a buffer of the documented size holds every text whole.
static_assert(cad::kRToSBufferSize > cad::kRToSMaxLength,
              "the buffer holds the longest text and its end");

// Appends the text of one coordinate; the buffer holds the longest text the conversion writes.
static void AppendCoordinate(std::string& text, double value, int unit, int precision)
{
    ACHAR buffer[cad::kRToSBufferSize] = {};
    acdbRToS(value, unit, precision, buffer);
    text += buffer;
}

CString CoordinateToString(double value, int unit, int precision)
{
    std::string text;
    AppendCoordinate(text, value, unit, precision);
    return CString(std::string_view(text));
}

LPCTSTR PointToString(const AcGePoint3d& point, CString& text, int unit, int precision)
{
    // Made in one piece: this runs once for every point object of a pick.
    std::string position;
    position.reserve(3 * cad::kRToSBufferSize + 8);
    position += '(';
    AppendCoordinate(position, point.x, unit, precision);
    position += ", ";
    AppendCoordinate(position, point.y, unit, precision);
    position += ", ";
    AppendCoordinate(position, point.z, unit, precision);
    position += ')';
    text = CString(std::string_view(position));
    return text;
}
