// Framework windows for the host's own Qt widgets (the main window, the drawing view), so that
// they can be dialog parents; and a look at a window's painted surface for tests.
#pragma once

#include <QImage>
#include <afxwin.h>

class QWidget;

namespace mfc {

// A CWnd standing for the widget; owned by the framework, gone when the widget is destroyed.
WIN32_API CWnd* wrapWidget(QWidget* widget);
// The widget of a framework window, or null.
WIN32_API QWidget* widgetOf(HWND hWnd);
// Paints the window now and returns its picture: an owner-drawn button's own surface (what its
// DrawItem drew), otherwise a grab of the widget.
WIN32_API QImage windowImage(HWND hWnd);

} // namespace mfc
