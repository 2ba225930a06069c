// Real-to-string conversion with the host's five unit forms, for callers that want the length.
#pragma once

#include "../adesk.h"

#include <cstddef>
#include <span>
#include <string>

class AcDbDatabase;

namespace cad {

// The longest text acdbRToS produces, terminator not counted, and the buffer that always holds it.
// Values whose plain form would need more than 16 integer digits (|v| >= 1e16) are written in
// scientific form; digits beyond 16 significant ones are not produced (precisions above that
// give fewer decimals, never noise).
constexpr std::size_t kRToSMaxLength = 48;
constexpr std::size_t kRToSBufferSize = 64;

// The drawing settings that shape the text.
struct UnitSettings
{
    int lunits = 2;   // $LUNITS 1..5
    int luprec = 4;   // $LUPREC 0..8
    int dimzin = 0;   // $DIMZIN: 0..3 feet/inch zeros, +4 no leading zero, +8 no trailing zeros
    int unitmode = 0; // $UNITMODE 0 report form, 1 input form
};
// The settings of a drawing (the defaults for null).
CAD_API UnitSettings unitSettings(const AcDbDatabase* db);

// Formats value: unit and prec as acdbRToS (-1 takes settings.lunits / settings.luprec).
// RTNORM with text; RTERROR with text empty for a bad unit or precision, or "nan"/"inf"/"-inf".
CAD_API int formatReal(double value, int unit, int prec, const UnitSettings& settings,
                       std::string& text);
// As formatReal into out, always terminated, truncated to out.size() - 1 bytes (RTINPUTTRUNCATED
// then). An empty span gives RTERROR.
CAD_API int formatReal(double value, int unit, int prec, const UnitSettings& settings,
                       std::span<char> out);

} // namespace cad
