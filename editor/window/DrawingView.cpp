// Drawing, zooming, panning and picking in the drawing view.
#include "DrawingView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <arxHeaders.h>
#include <bit>
#include <cad/Host.h>
#include <cad/Pick.h>
#include <charconv>
#include <cmath>
#include <numbers>

namespace cadhost {

namespace {

const QColor kBackground(33, 40, 48);
const QColor kHighlight(77, 163, 255);
const QColor kWindowBand(0, 120, 255);
const QColor kCrossingBand(0, 200, 0);
// A press and release closer than this (pixels, each axis) is a click, not a drag.
constexpr int kClickSlop = 3;
// Point crosses: arms of this many pixels.
constexpr int kCrossArm = 2;
// The highlight square about a point: this many pixels from its middle to each side.
constexpr int kSquareHalf = 4;
// Highlighted items narrower and lower than this (pixels) are marked with a dot.
constexpr double kStampPixels = 3.0;
// With fewer highlighted entities than one in this many items in view, the highlights are found
// through the entities instead of by asking every item.
constexpr std::size_t kFewHighlightedShare = 8;
// Paths narrower and lower than this (pixels) are drawn straight into the image, line by line;
// at extents those are most of a drawing's paths, and the painter costs far more per path.
constexpr double kStampedPathPixels = 32.0;

// The pixel a coordinate in view falls on, rounded as std::lround does; inline, as a million
// points call it twice each.
int nearestPixel(double v)
{
    return v >= 0.0 ? int(v + 0.5) : -int(0.5 - v);
}

// A one-pixel line from a to b (Bresenham's), into an image whose every pixel the line's box
// covers is inside.
void stampLine(QRgb* bits, qsizetype stride, QPoint a, QPoint b, QRgb color)
{
    const int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
    for (int error = dx + dy;;) {
        bits[a.y() * stride + a.x()] = color;
        if (a == b)
            return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            a.rx() += sx;
        }
        if (twice <= dx) {
            error += dx;
            a.ry() += sy;
        }
    }
}

// A coordinate to a tenth of a pixel at `scale`: precise enough, and short on the command line.
std::string number(double value, double scale)
{
    const int decimals = std::clamp(int(std::ceil(std::log10(std::max(scale, 1e-300)))) + 1, 0, 12);
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    return std::string(buffer, result.ptr);
}

// The share of rect's area that lies in view.
double coverage(const WorldRect& view, const WorldRect& rect)
{
    const double w = std::min(view.maxX, rect.maxX) - std::max(view.minX, rect.minX);
    const double h = std::min(view.maxY, rect.maxY) - std::max(view.minY, rect.minY);
    const double area = (rect.maxX - rect.minX) * (rect.maxY - rect.minY);
    if (w <= 0 || h <= 0 || area <= 0)
        return 0;
    return w * h / area;
}

// The font size whose capital letters are `height` pixels high.
double fontPixelsFor(double height)
{
    static const double ratio = [] {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(100);
        const double cap = QFontMetricsF(font).capHeight();
        return cap > 0 ? 100.0 / cap : 1.4;
    }();
    return height * ratio;
}

} // namespace

DrawingView::DrawingView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMinimumSize(200, 150);
    m_view.size = size();
}

void DrawingView::setDatabase(const AcDbDatabase* db)
{
    m_db = db;
    m_highlighted.clear();
    if (db) {
        m_index.build(*db);
        // The first click then finds what lies under it at once.
        cad::preparePicks(*db);
    } else {
        m_index.clear();
    }
    zoomExtents();
}

void DrawingView::setTransform(const ViewTransform& view)
{
    m_fitOnResize = false;
    m_view = view;
    m_view.size = size();
    invalidate();
}

void DrawingView::zoomExtents()
{
    m_fitOnResize = true;
    m_view.size = size();
    if (m_index.extents().isEmpty()) {
        m_view.centerX = m_view.centerY = 0;
        m_view.scale = std::max(1.0, size().height() / 10.0);
    } else {
        m_view.fit(m_index.extents());
        if (m_view.scale <= 0 || !std::isfinite(m_view.scale))
            m_view.scale = 1;
    }
    invalidate();
}

void DrawingView::setPicking(bool picking)
{
    m_picking = picking;
    m_pressed = false;
    m_boxPending = false;
    update();
}

void DrawingView::setHighlighted(std::span<const AcDbObjectId> ids)
{
    m_highlighted.assign(ids);
    invalidate();
}

bool DrawingView::isHighlighted(const AcDbObjectId& id) const
{
    return m_highlighted.contains(id.index());
}

void DrawingView::invalidate()
{
    m_frameDirty = true;
    update();
}

// --- Drawing -----------------------------------------------------------------------------------

void DrawingView::render(QImage& image) const
{
    image.fill(kBackground);
    if (m_index.items().empty())
        return;
    ViewTransform view = m_view;
    view.size = image.size();
    const WorldRect visible = view.visible();
    // With the whole drawing in view the grid has nothing to leave out: walk the items in order.
    const bool all = visible.contains(m_index.extents());
    if (!all) {
        for (auto& list : m_visibleOfKind)
            list.clear();
        if (coverage(visible, m_index.extents()) > 0.2) {
            // Most of the drawing is in view: a straight scan beats visiting the grid's cells.
            for (int kind = 0; kind < 3; ++kind) {
                for (const std::uint32_t i : m_index.itemsOfKind(DrawingIndex::Kind(kind))) {
                    if (m_index.items()[i].box.intersects(visible))
                        m_visibleOfKind[kind].push_back(i);
                }
            }
        } else {
            m_index.query(visible, m_visible);
            for (const std::uint32_t i : m_visible)
                m_visibleOfKind[int(m_index.items()[i].kind)].push_back(i);
        }
    }
    const std::vector<std::uint32_t> paths =
        stampSmallPaths(image, visibleItems(DrawingIndex::Kind::Path, all));
    QPainter painter(&image);
    drawPaths(painter, paths);
    painter.end();
    drawPoints(image, visibleItems(DrawingIndex::Kind::Point, all));
    painter.begin(&image);
    if (m_index.maxTextHeight() * m_view.scale >= kMinTextPixels)
        drawTexts(painter, visibleItems(DrawingIndex::Kind::Text, all));
    if (m_highlighted.empty())
        return;
    painter.end();
    const std::vector<std::uint32_t> outlined = stampHighlights(image, all);
    painter.begin(&image);
    drawHighlights(painter, outlined);
}

const std::vector<std::uint32_t>& DrawingView::visibleItems(DrawingIndex::Kind kind, bool all) const
{
    return all ? m_index.itemsOfKind(kind) : m_visibleOfKind[int(kind)];
}

// Points are written straight into the image: a million of them cost a few milliseconds.
void DrawingView::drawPoints(QImage& image, const std::vector<std::uint32_t>& items) const
{
    const int width = image.width();
    const int height = image.height();
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const double halfW = width / 2.0 - m_view.centerX * m_view.scale;
    const double halfH = height / 2.0 + m_view.centerY * m_view.scale;
    const double scale = m_view.scale;
    for (const std::uint32_t i : items) {
        const DrawingIndex::Item& item = m_index.items()[i];
        if (item.kind != DrawingIndex::Kind::Point)
            continue;
        const int x = nearestPixel(halfW + item.box.minX * scale);
        const int y = nearestPixel(halfH - item.box.minY * scale);
        const QRgb color = item.color | 0xff000000u;
        for (int d = -kCrossArm; d <= kCrossArm; ++d) {
            if (y >= 0 && y < height && x + d >= 0 && x + d < width)
                bits[y * stride + x + d] = color;
            if (x >= 0 && x < width && y + d >= 0 && y + d < height)
                bits[(y + d) * stride + x] = color;
        }
    }
}

std::vector<std::uint32_t>
DrawingView::stampSmallPaths(QImage& image, const std::vector<std::uint32_t>& items) const
{
    std::vector<std::uint32_t> painted;
    const double right = image.width() - 1, bottom = image.height() - 1;
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (const std::uint32_t i : items) {
        const DrawingIndex::Item& item = m_index.items()[i];
        const QPointF low = m_view.toScreen(item.box.minX, item.box.minY);
        const QPointF high = m_view.toScreen(item.box.maxX, item.box.maxY);
        const bool small =
            high.x() - low.x() < kStampedPathPixels && low.y() - high.y() < kStampedPathPixels;
        // Every vertex lies in the box, and rounds to a pixel of the image when the box is in it.
        if (!small || low.x() < 0 || high.y() < 0 || high.x() > right || low.y() > bottom) {
            painted.push_back(i);
            continue;
        }
        const QRgb color = item.color | 0xff000000u;
        const DrawingIndex::Path& path = m_index.path(item);
        QPoint from =
            m_view.toScreen(m_index.vertices()[path.first].x, m_index.vertices()[path.first].y)
                .toPoint();
        bits[from.y() * stride + from.x()] = color;
        for (std::uint32_t k = 1; k < path.count; ++k) {
            const auto& v = m_index.vertices()[path.first + k];
            const QPoint to = m_view.toScreen(v.x, v.y).toPoint();
            stampLine(bits, stride, from, to, color);
            from = to;
        }
    }
    return painted;
}

void DrawingView::drawPaths(QPainter& painter, const std::vector<std::uint32_t>& items) const
{
    QPolygonF polygon;
    QRgb current = 0;
    bool penSet = false;
    for (const std::uint32_t i : items) {
        const DrawingIndex::Item& item = m_index.items()[i];
        if (item.kind != DrawingIndex::Kind::Path)
            continue;
        if (!penSet || item.color != current) {
            painter.setPen(QPen(QColor::fromRgb(item.color), 0));
            current = item.color;
            penSet = true;
        }
        const DrawingIndex::Path& path = m_index.path(item);
        // Paths smaller than a pixel are a dot.
        if ((item.box.maxX - item.box.minX) * m_view.scale < 1.0 &&
            (item.box.maxY - item.box.minY) * m_view.scale < 1.0) {
            painter.drawPoint(m_view.toScreen(item.box.minX, item.box.minY));
            continue;
        }
        polygon.resize(path.count);
        for (std::uint32_t k = 0; k < path.count; ++k) {
            const auto& v = m_index.vertices()[path.first + k];
            polygon[k] = m_view.toScreen(v.x, v.y);
        }
        painter.drawPolyline(polygon);
    }
}

void DrawingView::drawTexts(QPainter& painter, const std::vector<std::uint32_t>& items) const
{
    QFont font(QStringLiteral("DejaVu Sans"));
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const std::uint32_t i : items) {
        const DrawingIndex::Item& item = m_index.items()[i];
        if (item.kind != DrawingIndex::Kind::Text)
            continue;
        const DrawingIndex::Text& text = m_index.text(item);
        const double pixels = text.height * m_view.scale;
        if (pixels < kMinTextPixels || pixels > 4000)
            continue;
        font.setPixelSize(std::max(1, int(std::lround(fontPixelsFor(pixels)))));
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(item.color));
        const QString string = QString::fromUtf8(text.text.data(), qsizetype(text.text.size()));
        const double advance = QFontMetricsF(font).horizontalAdvance(string);
        const double stretch = advance > 0 ? text.width * m_view.scale / advance : 1.0;
        painter.save();
        painter.translate(m_view.toScreen(text.x, text.y));
        painter.rotate(-text.rotation * 180.0 / std::numbers::pi);
        painter.scale(stretch, 1.0);
        painter.drawText(QPointF(0, 0), string);
        painter.restore();
    }
}

// Inline, so that the pass over every item in view makes no call for it.
inline bool DrawingView::isStamped(const DrawingIndex::Item& item) const
{
    return item.kind == DrawingIndex::Kind::Point ||
           ((item.box.maxX - item.box.minX) * m_view.scale < kStampPixels &&
            (item.box.maxY - item.box.minY) * m_view.scale < kStampPixels);
}

namespace {

// Rows of bits over the image and a margin of kSquareHalf pixels about it: bit x of row y stands
// for pixel (x - kSquareHalf, y - kSquareHalf).
class PixelMarks
{
public:
    PixelMarks(int width, int height)
        : m_width(width + 2 * kSquareHalf), m_height(height + 2 * kSquareHalf),
          m_words(std::size_t(m_width) / 64 + 1), m_bits(m_words * std::size_t(m_height))
    {
    }
    int rows() const { return m_height; }
    std::size_t words() const { return m_words; }
    void mark(int x, int y)
    {
        x += kSquareHalf;
        y += kSquareHalf;
        if (x < 0 || x >= m_width || y < 0 || y >= m_height)
            return;
        m_bits[std::size_t(y) * m_words + std::size_t(x) / 64] |= std::uint64_t(1) << (x % 64);
    }
    const std::uint64_t* row(int y) const { return m_bits.data() + std::size_t(y) * m_words; }

private:
    int m_width, m_height;
    std::size_t m_words;
    std::vector<std::uint64_t> m_bits;
};

// out |= in moved by shift pixels (to the right when positive), words at a time.
void orShifted(std::uint64_t* out, const std::uint64_t* in, std::size_t words, int shift)
{
    for (std::size_t w = 0; w < words; ++w) {
        if (shift == 0)
            out[w] |= in[w];
        else if (shift > 0)
            out[w] |= in[w] << shift | (w > 0 ? in[w - 1] >> (64 - shift) : 0);
        else
            out[w] |= in[w] >> -shift | (w + 1 < words ? in[w + 1] << (64 + shift) : 0);
    }
}

// The columns of the highlight square in each of its rows, from the top: two pixels thick, the
// middle third of each side left open (offsets of at least a third of the half side).
std::vector<std::vector<int>> squarePattern()
{
    std::vector<std::vector<int>> rows;
    for (int dy = -kSquareHalf; dy <= kSquareHalf; ++dy) {
        std::vector<int>& columns = rows.emplace_back();
        const bool edgeRow = std::abs(dy) >= kSquareHalf - 1;
        const bool sideRow = std::abs(dy) * 3 >= kSquareHalf;
        for (int dx = -kSquareHalf; dx <= kSquareHalf; ++dx) {
            const bool edgeColumn = std::abs(dx) >= kSquareHalf - 1;
            if ((edgeRow && std::abs(dx) * 3 >= kSquareHalf) || (sideRow && edgeColumn))
                columns.push_back(dx);
        }
    }
    return rows;
}

// Paints a square about every pixel marked in squares and a dot of two by two from every one in
// dots, row by row: each row of the image is the marks of the rows about it, moved and joined.
void stampMarks(QImage& image, const PixelMarks& squares, const PixelMarks& dots, QRgb color)
{
    const std::vector<std::vector<int>> pattern = squarePattern();
    const int width = image.width();
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const std::size_t words = squares.words();
    std::vector<std::uint64_t> covered(words);
    for (int y = 0; y < image.height(); ++y) {
        const int row = y + kSquareHalf;
        std::fill(covered.begin(), covered.end(), 0);
        for (int dy = -kSquareHalf; dy <= kSquareHalf; ++dy) {
            const int from = row - dy; // squares centred there reach this row with offset dy
            if (from < 0 || from >= squares.rows())
                continue;
            for (const int dx : pattern[std::size_t(dy + kSquareHalf)])
                orShifted(covered.data(), squares.row(from), words, dx);
        }
        for (const int dy : {0, 1}) {
            orShifted(covered.data(), dots.row(row - dy), words, 0);
            orShifted(covered.data(), dots.row(row - dy), words, 1);
        }
        QRgb* line = bits + y * stride;
        for (std::size_t w = 0; w < words; ++w) {
            for (std::uint64_t m = covered[w]; m != 0; m &= m - 1) {
                const int x = int(w * 64) + std::countr_zero(m) - kSquareHalf;
                if (x >= 0 && x < width)
                    line[x] = color;
            }
        }
    }
}

} // namespace

// Points get a dashed square about them (its corners), and whatever is smaller than a few pixels
// a dot of two by two. A million points cover the screen many times over, so the spots are
// marked first, a bit per pixel, and each row of the image is then made from the marks of the
// rows about it, words at a time.
std::vector<std::uint32_t> DrawingView::stampHighlights(QImage& image, bool all) const
{
    std::vector<std::uint32_t> outlined;
    const int width = image.width();
    const int height = image.height();
    const double halfW = width / 2.0 - m_view.centerX * m_view.scale;
    const double halfH = height / 2.0 + m_view.centerY * m_view.scale;
    PixelMarks dots(width, height), squares(width, height);
    const auto stamp = [&](std::uint32_t i) {
        const DrawingIndex::Item& item = m_index.items()[i];
        if (!isStamped(item)) {
            outlined.push_back(i);
            return;
        }
        PixelMarks& marks = item.kind == DrawingIndex::Kind::Point ? squares : dots;
        const double x = std::floor(halfW + item.box.minX * m_view.scale + 0.5);
        const double y = std::floor(halfH - item.box.minY * m_view.scale + 0.5);
        if (std::fabs(x) < 1e9 && std::fabs(y) < 1e9)
            marks.mark(int(x), int(y));
    };
    std::size_t inView = 0;
    for (int kind = 0; kind < 3; ++kind)
        inView += visibleItems(DrawingIndex::Kind(kind), all).size();
    if (m_highlighted.size() * kFewHighlightedShare < inView) {
        // A few highlighted: their items, rather than every item in view.
        ViewTransform view = m_view;
        view.size = image.size();
        const WorldRect visible = view.visible();
        m_highlighted.forEach([&](std::uint32_t slot) {
            const auto [first, end] = m_index.itemsOfEntity(slot);
            for (std::uint32_t i = first; i < end; ++i) {
                if (all || m_index.items()[i].box.intersects(visible))
                    stamp(i);
            }
        });
    } else {
        for (int kind = 0; kind < 3; ++kind) {
            for (const std::uint32_t i : visibleItems(DrawingIndex::Kind(kind), all)) {
                if (m_highlighted.contains(m_index.items()[i].entity))
                    stamp(i);
            }
        }
    }
    stampMarks(image, squares, dots, kHighlight.rgb());
    return outlined;
}

// Larger selected entities: dashed outlines of texts' boxes and of paths, in the highlight colour.
void DrawingView::drawHighlights(QPainter& painter, const std::vector<std::uint32_t>& items) const
{
    QPen pen(kHighlight, 2, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPolygonF polygon;
    for (const std::uint32_t i : items) {
        const DrawingIndex::Item& item = m_index.items()[i];
        if (item.kind == DrawingIndex::Kind::Text) {
            const DrawingIndex::Text& text = m_index.text(item);
            const double c = std::cos(text.rotation), s = std::sin(text.rotation);
            const double w = text.width, h = text.height;
            polygon = {
                m_view.toScreen(text.x, text.y), m_view.toScreen(text.x + w * c, text.y + w * s),
                m_view.toScreen(text.x + w * c - h * s, text.y + w * s + h * c),
                m_view.toScreen(text.x - h * s, text.y + h * c), m_view.toScreen(text.x, text.y)};
        } else {
            const DrawingIndex::Path& path = m_index.path(item);
            polygon.resize(path.count);
            for (std::uint32_t k = 0; k < path.count; ++k) {
                const auto& v = m_index.vertices()[path.first + k];
                polygon[k] = m_view.toScreen(v.x, v.y);
            }
        }
        painter.drawPolyline(polygon);
    }
}

// The window (left to right: solid blue) or crossing (right to left: dashed green) being dragged.
void DrawingView::drawBand(QPainter& painter) const
{
    if (!(m_pressed || m_boxPending) || !m_picking)
        return;
    const QRectF band = QRectF(m_boxStart, m_cursor).normalized();
    if (band.width() < kClickSlop && band.height() < kClickSlop && !m_boxPending)
        return;
    const bool window = m_cursor.x() >= m_boxStart.x();
    const QColor edge = window ? kWindowBand : kCrossingBand;
    QColor fill = edge;
    fill.setAlpha(40);
    painter.setPen(QPen(edge, 1, window ? Qt::SolidLine : Qt::DashLine));
    painter.setBrush(fill);
    painter.drawRect(band);
}

void DrawingView::paintEvent(QPaintEvent*)
{
    if (m_frameDirty || m_frame.size() != size()) {
        m_view.size = size();
        m_frame = QImage(size(), QImage::Format_RGB32);
        render(m_frame);
        m_frameDirty = false;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_frame);
    drawBand(painter);
    if (m_picking && m_cursorInside) {
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(m_cursor.x() - kPickBoxPixels, m_cursor.y() - kPickBoxPixels,
                                2 * kPickBoxPixels, 2 * kPickBoxPixels));
    }
}

void DrawingView::resizeEvent(QResizeEvent*)
{
    if (m_fitOnResize) {
        zoomExtents();
        return;
    }
    m_view.size = size();
    invalidate();
}

// --- Input -------------------------------------------------------------------------------------

QString DrawingView::worldText(const QPointF& screen) const
{
    const QPointF p = m_view.toWorld(screen);
    return QString::fromStdString(number(p.x(), m_view.scale) + "," + number(p.y(), m_view.scale));
}

void DrawingView::mousePressEvent(QMouseEvent* event)
{
    m_cursor = event->position();
    if (event->button() == Qt::MiddleButton) {
        m_panning = true;
        m_panLast = event->position();
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (m_picking) {
            m_boxPending = false;
            emit pickEnded();
        } else {
            emit contextMenuWanted(event->globalPosition().toPoint());
        }
        return;
    }
    if (event->button() == Qt::LeftButton && m_picking && !m_boxPending) {
        m_pressed = true;
        m_boxStart = event->position();
    }
}

void DrawingView::mouseMoveEvent(QMouseEvent* event)
{
    m_cursor = event->position();
    m_cursorInside = true;
    if (m_panning) {
        m_fitOnResize = false;
        m_view.panBy(event->position() - m_panLast);
        m_panLast = event->position();
        invalidate();
    } else {
        update();
    }
    const QPointF world = m_view.toWorld(event->position());
    emit cursorMoved(world.x(), world.y());
}

void DrawingView::mouseReleaseEvent(QMouseEvent* event)
{
    m_cursor = event->position();
    if (event->button() == Qt::MiddleButton) {
        m_panning = false;
        setCursor(Qt::CrossCursor);
        return;
    }
    if (event->button() != Qt::LeftButton || !m_picking)
        return;
    if (m_boxPending) {
        m_boxPending = false;
        finishBox(event->position());
        return;
    }
    if (!m_pressed)
        return;
    m_pressed = false;
    const QPointF moved = event->position() - m_boxStart;
    if (std::abs(moved.x()) <= kClickSlop && std::abs(moved.y()) <= kClickSlop)
        clickAt(m_boxStart);
    else
        finishBox(event->position());
}

// A click on an entity picks it; a click on empty space starts a box that the next click ends,
// as the editor does.
void DrawingView::clickAt(const QPointF& at)
{
    const double halfSide = kPickBoxPixels / m_view.scale;
    cad::setPickBoxSize(halfSide);
    const QPointF world = m_view.toWorld(at);
    if (m_db && cad::entityAtPoint(*m_db, AcGePoint2d(world.x(), world.y()), halfSide).isNull()) {
        m_boxPending = true;
        m_boxStart = at;
        update();
        return;
    }
    emit pickLine(worldText(at));
}

void DrawingView::finishBox(const QPointF& corner)
{
    const bool window = corner.x() >= m_boxStart.x();
    const QString line =
        QString(window ? "W " : "C ") + worldText(m_boxStart) + " " + worldText(corner);
    update();
    emit pickLine(line);
}

void DrawingView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        zoomExtents();
        return;
    }
    // A double click is two clicks to the picking.
    mousePressEvent(event);
}

void DrawingView::wheelEvent(QWheelEvent* event)
{
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0)
        return;
    m_fitOnResize = false;
    m_view.zoomAt(event->position(), std::pow(1.25, steps));
    invalidate();
    event->accept();
}

void DrawingView::keyPressEvent(QKeyEvent* event)
{
    if (!m_keyTarget) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_keyTarget->setFocus();
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
                   event->isAutoRepeat(), ushort(event->count()));
    QCoreApplication::sendEvent(m_keyTarget, &copy);
}

void DrawingView::leaveEvent(QEvent*)
{
    m_cursorInside = false;
    update();
}

} // namespace cadhost
