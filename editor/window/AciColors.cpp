// The 256-colour index, computed from its well-known definition: nine named colours, 24 hues in
// steps of 15 degrees with five brightness levels at full and at half saturation, six greys.
#include "AciColors.h"

#include <array>
#include <cmath>

namespace cadhost {

namespace {

// Hue in degrees, saturation and value in 0..1, as HSV; channels truncated as the table has them.
QRgb fromHsv(double hue, double saturation, double value)
{
    const double max = value * 255.0;
    const double min = max * (1.0 - saturation);
    const double sector = hue / 60.0;
    const int index = static_cast<int>(sector) % 6;
    const double rise = min + (max - min) * (sector - std::floor(sector));
    const double fall = max - (max - min) * (sector - std::floor(sector));
    double r = 0, g = 0, b = 0;
    switch (index) {
    case 0:
        r = max, g = rise, b = min;
        break;
    case 1:
        r = fall, g = max, b = min;
        break;
    case 2:
        r = min, g = max, b = rise;
        break;
    case 3:
        r = min, g = fall, b = max;
        break;
    case 4:
        r = rise, g = min, b = max;
        break;
    case 5:
        r = max, g = min, b = fall;
        break;
    }
    return qRgb(int(r), int(g), int(b));
}

std::array<QRgb, 256> buildTable()
{
    std::array<QRgb, 256> table{};
    const QRgb named[10] = {qRgb(255, 255, 255), qRgb(255, 0, 0),     qRgb(255, 255, 0),
                            qRgb(0, 255, 0),     qRgb(0, 255, 255),   qRgb(0, 0, 255),
                            qRgb(255, 0, 255),   qRgb(255, 255, 255), qRgb(128, 128, 128),
                            qRgb(192, 192, 192)};
    for (int i = 0; i < 10; ++i)
        table[i] = named[i];
    constexpr double kValues[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
    for (int i = 10; i < 250; ++i) {
        const double hue = ((i - 10) / 10) * 15.0;
        const int step = i % 10;
        table[i] = fromHsv(hue, step % 2 == 0 ? 1.0 : 0.5, kValues[step / 2]);
    }
    constexpr int kGreys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i)
        table[250 + i] = qRgb(kGreys[i], kGreys[i], kGreys[i]);
    return table;
}

} // namespace

QRgb aciColor(int index)
{
    static const std::array<QRgb, 256> table = buildTable();
    if (index < 1 || index > 255)
        return table[7];
    return table[index];
}

} // namespace cadhost
