// Framework windows wrapping the host's widgets, and window pictures for tests.
#include "Window.h"

#include <QPixmap>
#include <mfc/HostWindow.h>

namespace {

class HostWidgetWindow : public HWND__
{
public:
    using HWND__::HWND__;
    std::string text() const override
    {
        return widget() ? widget()->windowTitle().toStdString() : HWND__::text();
    }
};

} // namespace

namespace mfc {

CWnd* wrapWidget(QWidget* widget)
{
    if (!widget)
        return nullptr;
    if (HWND existing = detail::windowFromWidget(widget); existing && existing->widget() == widget)
        return CWnd::FromHandle(existing);
    // A widget inside a host window is a child window of it (the drawing view of the frame), so
    // that dialogs it owns are owned by the frame, as on the platform.
    HWND parent = nullptr;
    DWORD style = WS_VISIBLE | WS_POPUP;
    if (!widget->isWindow()) {
        parent = wrapWidget(widget->window())->m_hWnd;
        style = WS_VISIBLE | WS_CHILD;
    }
    auto window = std::make_unique<HostWidgetWindow>(widget, parent, 0, style, 0);
    HWND h = detail::registerWindow(std::move(window));
    QObject::connect(widget, &QObject::destroyed, [h] { detail::destroyWindow(h); });
    return CWnd::FromHandle(h);
}

QWidget* widgetOf(HWND hWnd)
{
    return detail::isWindow(hWnd) ? hWnd->widget() : nullptr;
}

QImage windowImage(HWND hWnd)
{
    if (!detail::isWindow(hWnd) || !hWnd->widget())
        return {};
    detail::repaint(hWnd);
    QVariant surface = hWnd->widget()->property("mfc.surface");
    if (surface.isValid())
        return surface.value<QImage>();
    return hWnd->widget()->grab().toImage();
}

} // namespace mfc
