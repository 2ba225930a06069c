// The drawing view: draws model space through its spatial index, zooms and pans, and, while a
// selection prompt runs, turns clicks and drags into the pick lines the prompt reads.
#pragma once

#include "DrawingIndex.h"
#include "HighlightSet.h"
#include "ViewTransform.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <span>
#include <vector>

class AcDbDatabase;
class AcDbObjectId;

namespace cadhost {

class DrawingView : public QWidget
{
    Q_OBJECT

public:
    // Half the side of the pick box, in pixels.
    static constexpr int kPickBoxPixels = 5;
    // Texts lower than this (in pixels) are left out: too small to read.
    static constexpr double kMinTextPixels = 4.0;

    explicit DrawingView(QWidget* parent = nullptr);

    // Shows model space of db (null: nothing) and zooms to its extents.
    void setDatabase(const AcDbDatabase* db);
    const DrawingIndex& index() const { return m_index; }
    const ViewTransform& transform() const { return m_view; }
    void setTransform(const ViewTransform& view);
    void zoomExtents();

    // While picking, clicks and drags become pick lines and a right click ends the pick.
    void setPicking(bool picking);
    bool picking() const { return m_picking; }
    // The entities drawn highlighted (the selection so far).
    void setHighlighted(std::span<const AcDbObjectId> ids);
    bool isHighlighted(const AcDbObjectId& id) const;
    // Where keys typed in the view go (the command line's input).
    void setKeyTarget(QWidget* target) { m_keyTarget = target; }

    // Draws the current view into image (its size is the view's); what paintEvent shows.
    void render(QImage& image) const;

signals:
    // A pick in the grammar of the selection prompt: "x,y", "W x1,y1 x2,y2" or "C x1,y1 x2,y2".
    void pickLine(const QString& line);
    // A right click while picking: the pick ends (an empty line).
    void pickEnded();
    // A right click with no pick running: the default context menu is wanted.
    void contextMenuWanted(const QPoint& globalPos);
    void cursorMoved(double x, double y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void invalidate();
    void finishBox(const QPointF& corner);
    void clickAt(const QPointF& at);
    // The items of one kind in view: all of them when the whole drawing is in view.
    const std::vector<std::uint32_t>& visibleItems(DrawingIndex::Kind kind, bool all) const;
    void drawPoints(QImage& image, const std::vector<std::uint32_t>& items) const;
    // Draws the small paths of items that lie wholly in the image straight into it (no painter
    // may be active on it) and returns the others, for drawPaths.
    std::vector<std::uint32_t> stampSmallPaths(QImage& image,
                                               const std::vector<std::uint32_t>& items) const;
    void drawPaths(QPainter& painter, const std::vector<std::uint32_t>& items) const;
    void drawTexts(QPainter& painter, const std::vector<std::uint32_t>& items) const;
    // Highlights of the items in view: the small ones stamped into the image (no painter may be
    // active on it); the others are returned, for drawHighlights to outline.
    std::vector<std::uint32_t> stampHighlights(QImage& image, bool all) const;
    void drawHighlights(QPainter& painter, const std::vector<std::uint32_t>& items) const;
    // Whether the item comes out so small that its highlight is a stamp.
    bool isStamped(const DrawingIndex::Item& item) const;
    void drawBand(QPainter& painter) const;
    QString worldText(const QPointF& screen) const;

    const AcDbDatabase* m_db = nullptr;
    DrawingIndex m_index;
    ViewTransform m_view;
    mutable std::vector<std::uint32_t> m_visible;
    mutable std::vector<std::uint32_t> m_visibleOfKind[3];
    HighlightSet m_highlighted;
    QImage m_frame;
    bool m_frameDirty = true;
    bool m_fitOnResize = true; // until the user zooms or pans, a new size fits the extents again
    bool m_picking = false;
    bool m_pressed = false;    // left button down while picking
    bool m_boxPending = false; // a click on empty space started a box; the next click ends it
    QPointF m_boxStart;
    QPointF m_cursor;
    bool m_cursorInside = false;
    bool m_panning = false;
    QPointF m_panLast;
    QPointer<QWidget> m_keyTarget;
};

} // namespace cadhost
