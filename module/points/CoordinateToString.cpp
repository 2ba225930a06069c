// The text of one coordinate as the host's conversion writes it, for the list and the export.
#include "CoordinateToString.h"

#include <cad/RToS.h>

// The host's conversion takes no buffer length, but its longest text is bounded (huge values
// come out in scientific form), so a buffer of the documented size holds every text whole.
static_assert(cad::kRToSBufferSize > cad::kRToSMaxLength,
              "the buffer holds the longest text and its end");

CString CoordinateToString(double value, int unit, int precision)
{
    ACHAR buffer[cad::kRToSBufferSize] = {};
    acdbRToS(value, unit, precision, buffer);
    return CString(buffer);
}
