// The stand-in's window record behind HWND: a Qt widget, the window's class behaviour (its own
// window procedure), the framework object attached to it, and the registry of live windows.
#pragma once

#include <QPointer>
#include <QWidget>
#include <afxwin.h>
#include <functional>
#include <memory>
#include <mfc/Operator.h>
#include <mfc/Resources.h>
#include <string>
#include <vector>

struct HWND__
{
    HWND__(QWidget* widget, HWND parent, int id, DWORD style, DWORD exStyle);
    virtual ~HWND__();
    HWND__(const HWND__&) = delete;
    HWND__& operator=(const HWND__&) = delete;

    // The window class's procedure: what DefWindowProc does for this kind of window.
    virtual LRESULT classProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual std::string kindName() const { return "window"; }
    virtual std::string text() const { return m_text; }
    virtual void setText(const std::string& text);
    // One line per piece of state for @dump, after "control ID KIND".
    virtual std::string dumpState() const { return {}; }
    virtual void destroyed() {}
    // An operator line's action on this control (@click, @type, @select, @row, @rclick, @header).
    virtual mfc::OperatorResult operate(std::string_view verb, std::string_view args);

    QWidget* widget() const { return m_widget.data(); }

    QPointer<QWidget> m_widget;
    HWND m_parent = nullptr;
    int m_id = 0;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    std::string m_text;
    HFONT m_font = nullptr;
    bool m_redraw = true;
    CWnd* m_permanent = nullptr; // the framework object of the permanent map
    bool m_subclassed = false;   // messages go through m_permanent's WindowProc
    std::unique_ptr<CWnd> m_temporary;
    std::vector<HWND> m_children;
    bool m_ownsWidget = false; // top-level windows delete their widget on destruction
};

namespace mfc::detail {

HWND registerWindow(std::unique_ptr<HWND__> window);
bool isWindow(HWND hWnd);
HWND windowFromWidget(const QWidget* widget);
// Destroys the window, its children first: WM_DESTROY, WM_NCDESTROY, then the record.
void destroyWindow(HWND hWnd);
// Sends WM_COMMAND or WM_NOTIFY from a control to its parent.
LRESULT notifyParent(HWND control, UINT code);
LRESULT sendNotify(HWND control, NMHDR& header);
// The widget's point in screen coordinates and back.
POINT widgetToScreen(const QWidget* widget, QPoint p);
// Deletes posted messages of a window that is going away.
void forgetPosted(HWND hWnd);
// Delivers posted messages when the current dispatch is the innermost running loop's.
void deliverPosted();
// Paints a window's surface now (owner-drawn buttons; statics' colours).
void repaint(HWND hWnd);

// The current message for CWnd::Default.
struct CurrentMessage
{
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
const CurrentMessage* currentMessage();
LRESULT callWndProc(CWnd* wnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
void reportException(const char* what);

// Dialog units of a dialog's font.
struct DialogUnits
{
    int baseX = 6;
    int baseY = 13;
    QRect toPixels(int x, int y, int cx, int cy) const;
};
// Makes a control of a dialog template as a child of the dialog window.
HWND createControl(HWND dialog, const mfc::DialogControl& control, const DialogUnits& units);
HWND createListView(HWND dialog, const mfc::DialogControl& control, const DialogUnits& units);
// Calls visit with each row of a list-view control in order, as one character a column ('x' a
// cell with text, '-' an empty one), read straight from the list's rows rather than a message a
// cell; stops when visit returns false. False when list is no list-view control.
bool visitCellPatterns(HWND list, const std::function<bool(std::string_view)>& visit);
std::string quoted(std::string_view text);
mfc::OperatorResult failure(std::string text);
// The whole window text of a window or control, as GetWindowTextA gives it.
CString windowText(HWND hWnd);
// Caption text without the mnemonic markers (& before a letter; && is one &).
std::string withoutMnemonic(std::string_view text);

// The Qt font for a GDI font handle (null: the default dialog font).
QFont qfontFor(HFONT font);
HFONT dialogFont(const char* face, int pointSize);

} // namespace mfc::detail
