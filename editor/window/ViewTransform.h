// The mapping between drawing coordinates (y up) and the view's pixels (y down).
#pragma once

#include "DrawingIndex.h"

#include <QPointF>
#include <QSize>
#include <algorithm>

namespace cadhost {

struct ViewTransform
{
    double centerX = 0;
    double centerY = 0;
    double scale = 1; // pixels per drawing unit
    QSize size;

    QPointF toScreen(double x, double y) const
    {
        return {size.width() / 2.0 + (x - centerX) * scale,
                size.height() / 2.0 - (y - centerY) * scale};
    }
    QPointF toWorld(const QPointF& p) const
    {
        return {centerX + (p.x() - size.width() / 2.0) / scale,
                centerY - (p.y() - size.height() / 2.0) / scale};
    }
    // The part of the drawing in view.
    WorldRect visible() const
    {
        const QPointF a = toWorld(QPointF(0, size.height()));
        const QPointF b = toWorld(QPointF(size.width(), 0));
        return {a.x(), a.y(), b.x(), b.y()};
    }
    // Fits rect into the view with a small margin; an empty or degenerate rect keeps the scale.
    void fit(const WorldRect& rect)
    {
        if (rect.isEmpty())
            return;
        centerX = (rect.minX + rect.maxX) / 2;
        centerY = (rect.minY + rect.maxY) / 2;
        const double w = rect.maxX - rect.minX;
        const double h = rect.maxY - rect.minY;
        if (w <= 0 && h <= 0)
            return;
        const double sx = w > 0 ? size.width() / w : 1e300;
        const double sy = h > 0 ? size.height() / h : 1e300;
        scale = 0.95 * std::min(sx, sy);
    }
    // Scales by factor keeping the drawing point under `anchor` (pixels) where it is.
    void zoomAt(const QPointF& anchor, double factor)
    {
        const QPointF before = toWorld(anchor);
        scale *= factor;
        const QPointF after = toWorld(anchor);
        centerX += before.x() - after.x();
        centerY += before.y() - after.y();
    }
    void panBy(const QPointF& pixels)
    {
        centerX -= pixels.x() / scale;
        centerY += pixels.y() / scale;
    }
};

} // namespace cadhost
