// The host's 256-colour index (ACI): the RGB value each colour number stands for on screen.
#pragma once

#include <QColor>

namespace cadhost {

// The screen colour of index 1..255. Colour 7 is white on the dark drawing background; 0
// (by block) and 256 (by layer) must be resolved by the caller and give colour 7 here.
QRgb aciColor(int index);

} // namespace cadhost
