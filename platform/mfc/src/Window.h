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

namespace mfc::detail {
class ControlOperator;
}

struct HWND__
{
public:
    HWND__(QWidget* widget, HWND parent, int id, DWORD style, DWORD exStyle);
    virtual ~HWND__();
    HWND__(const HWND__&) = delete;
    HWND__& operator=(const HWND__&) = delete;

    // The window class's procedure: what DefWindowProc does for this kind of window.
    virtual LRESULT classProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Whether wnd, the framework object attached to the window, would hand the message to
    // classProc untouched (no override of its dispatch, no map entry on the way), so that sending
    // it may go there directly. Only a window class that knows its framework class can say yes.
    virtual bool passesUntouched(const CWnd& /*wnd*/, UINT /*message*/) const { return false; }
    virtual std::string text() const { return m_text; }
    virtual void setText(const std::string& text);
    virtual void destroyed() {}

    QWidget* widget() const { return m_widget.data(); }
    // The widget becomes the window's, deleted with it.
    void adoptWidget(QWidget* widget);
    HWND parent() const { return m_parent; }
    int id() const { return m_id; }
    DWORD style() const { return m_style; }
    void setStyle(DWORD style) { m_style = style; }
    DWORD exStyle() const { return m_exStyle; }
    HFONT font() const { return m_font; }
    // Records the font without handing it to the widget (WM_SETFONT does both).
    void setFontHandle(HFONT font) { m_font = font; }
    bool redraws() const { return m_redraw; }
    const std::vector<HWND>& children() const { return m_children; }
    void addChild(HWND child) { m_children.push_back(child); }
    void removeChild(HWND child);

    // The framework object of the permanent map, and whether messages go through its WindowProc.
    CWnd* permanent() const { return m_permanent; }
    bool subclassed() const { return m_subclassed; }
    void attach(CWnd* wnd, bool subclassed);
    void subclass() { m_subclassed = true; }
    void detachPermanent();
    // The temporary framework object of CWnd::FromHandle, owned by the record.
    CWnd* temporary() const { return m_temporary.get(); }
    void setTemporary(std::unique_ptr<CWnd> wnd);
    // The temporary object is being destroyed already: the record lets go without deleting it.
    void releaseTemporary() { static_cast<void>(m_temporary.release()); }

    // What the dialog operator acts on; null for windows that are no dialog's controls.
    mfc::detail::ControlOperator* controlOperator() const { return m_operator.get(); }
    void setControlOperator(std::unique_ptr<mfc::detail::ControlOperator> op);

private:
    QPointer<QWidget> m_widget;
    HWND m_parent = nullptr;
    int m_id = 0;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    std::string m_text;
    HFONT m_font = nullptr;
    bool m_redraw = true;
    CWnd* m_permanent = nullptr;
    bool m_subclassed = false;
    std::unique_ptr<CWnd> m_temporary;
    std::vector<HWND> m_children;
    bool m_ownsWidget = false; // windows made here delete their widget on destruction
    std::unique_ptr<mfc::detail::ControlOperator> m_operator;
};

namespace mfc::detail {

HWND registerWindow(std::unique_ptr<HWND__> window);
bool isWindow(HWND hWnd);
HWND windowFromWidget(const QWidget* widget);
// Destroys the window, its children first: WM_DESTROY, WM_NCDESTROY, then the record.
void destroyWindow(HWND hWnd);
// WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC: a control asks its parent for its colours.
constexpr bool isCtlColorMessage(UINT message)
{
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}
// Empties the message cache: a module that goes takes its message maps with it.
void forgetMessageMaps();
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
