// Window records, message sending and posting, and the Windows calls that act on any window.
#include "Window.h"

#include "ControlOperator.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <deque>
#include <exception>
#include <mfc/ModalDriver.h>
#include <unordered_map>

namespace {

// Owns the window records. A handle is the address of its own record, so membership in this map is
// what makes a handle valid, and erasing an entry deletes the record.
std::unordered_map<HWND, std::unique_ptr<HWND__>>& registry()
{
    static auto& windows =
        *new std::unordered_map<HWND, std::unique_ptr<HWND__>>; // never destroyed: modules may
                                                                // still call at exit
    return windows;
}

// The window isWindow found last: a burst of messages to one control (a million rows filled
// cell by cell) checks it two or three times a message. Cleared when that window goes.
HWND& lastFoundWindow()
{
    static HWND last = nullptr;
    return last;
}

// One message waiting for deliverPosted, in the order PostMessageA received it.
struct Posted
{
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::deque<Posted>& postedQueue()
{
    static auto& queue = *new std::deque<Posted>; // never destroyed: modules may still call at exit
    return queue;
}

// Points at the message being dispatched, which lives on the stack of the caller of guardedCall;
// null when no guarded dispatch is running.
const mfc::detail::CurrentMessage*& currentSlot()
{
    static const mfc::detail::CurrentMessage* current = nullptr;
    return current;
}

// The window last given to SetFocus. GetFocus falls back on it when Qt's focus widget leads to no
// window; destroyWindow clears it.
HWND& focusSlot()
{
    static HWND focus = nullptr;
    return focus;
}

} // namespace

HWND__::HWND__(QWidget* widget, HWND parent, int id, DWORD style, DWORD exStyle)
    : m_widget(widget), m_parent(parent), m_id(id), m_style(style), m_exStyle(exStyle)
{
}

HWND__::~HWND__()
{
    // The temporary object's handle is cleared before the object is deleted, so its destructor
    // does not find a handle to a record that is itself being destroyed.
    if (m_temporary) {
        m_temporary->m_hWnd = nullptr;
        m_temporary.reset();
    }
    // Only a widget handed over through adoptWidget is deleted here; one passed to the constructor
    // alone is left to its owner.
    if (m_ownsWidget && m_widget)
        delete m_widget.data();
}

void HWND__::setText(const std::string& text)
{
    m_text = text;
}

void HWND__::adoptWidget(QWidget* widget)
{
    m_widget = widget;
    m_ownsWidget = true;
}

void HWND__::removeChild(HWND child)
{
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

void HWND__::attach(CWnd* wnd, bool subclassed)
{
    m_permanent = wnd;
    m_subclassed = subclassed;
}

void HWND__::detachPermanent()
{
    m_permanent = nullptr;
    m_subclassed = false;
}

void HWND__::setTemporary(std::unique_ptr<CWnd> wnd)
{
    m_temporary = std::move(wnd);
}

void HWND__::setControlOperator(std::unique_ptr<mfc::detail::ControlOperator> op)
{
    m_operator = std::move(op);
}

// The default behaviour of a window: SendMessageA comes here directly when no object subclasses
// it, and DefWindowProcA when a handler passes a message on. Messages not listed return 0.
LRESULT HWND__::classProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (mfc::detail::isCtlColorMessage(message))
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    switch (message) {
    case WM_SETTEXT:
        setText(lParam ? reinterpret_cast<const char*>(lParam) : "");
        return TRUE;
    case WM_GETTEXT: {
        std::string t = text();
        // wParam is the buffer size including the terminator. Zero must be refused before the
        // subtraction below, which would wrap to a huge count.
        if (wParam == 0 || !lParam)
            return 0;
        // Cuts the text to leave room for the terminator: "Hello" with wParam 4 copies "Hel",
        // writes the zero at index 3 and returns 3.
        std::size_t n = std::min<std::size_t>(t.size(), wParam - 1);
        std::copy_n(t.data(), n, reinterpret_cast<char*>(lParam));
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(text().size());
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wParam);
        if (m_widget)
            m_widget->setFont(mfc::detail::qfontFor(m_font));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_SETREDRAW:
        m_redraw = wParam != 0;
        if (m_widget)
            m_widget->setUpdatesEnabled(m_redraw);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_SETCURSOR:
        // Ask the parent first, as the system does; FALSE lets the class cursor show.
        if (m_parent && mfc::detail::isWindow(m_parent))
            return SendMessageA(m_parent, WM_SETCURSOR, wParam, lParam);
        return FALSE;
    case WM_CLOSE:
        // This deletes the record itself, so no member may be touched after the call.
        DestroyWindow(reinterpret_cast<HWND>(this));
        return 0;
    default:
        return 0;
    }
}

namespace mfc::detail {

// Four horizontal units make one baseX and eight vertical units one baseY. MulDiv rounds each
// value on its own: with baseX 7, x = 10 becomes 70 / 4 = 17.5, so 18 pixels.
QRect DialogUnits::toPixels(int x, int y, int cx, int cy) const
{
    return QRect(MulDiv(x, baseX, 4), MulDiv(y, baseY, 8), MulDiv(cx, baseX, 4),
                 MulDiv(cy, baseY, 8));
}

// Escapes quotes, backslashes, newlines, tabs and carriage returns, so the result stays on one
// line for those characters; other bytes pass through unchanged.
std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    out += '"';
    return out;
}

mfc::OperatorResult failure(std::string text)
{
    return mfc::OperatorResult{false, std::move(text)};
}

// Drops each '&' marker and keeps the character after it, so "&File" becomes "File" and "A && B"
// becomes "A & B". A lone '&' at the very end is dropped too.
std::string withoutMnemonic(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            out += text[i];
        } else if (text[i] != '&') {
            out += text[i];
        }
    }
    return out;
}

// Takes ownership and makes the handle valid. The widget is tagged with the handle for
// windowFromWidget, and a registered parent gets the child in its list, which destroyWindow and
// GetDlgItem walk.
HWND registerWindow(std::unique_ptr<HWND__> window)
{
    HWND h = window.get();
    if (QWidget* w = window->widget())
        w->setProperty("mfc.hwnd", QVariant::fromValue(reinterpret_cast<quintptr>(h)));
    if (isWindow(window->parent()))
        window->parent()->addChild(h);
    // Last use of the local pointer: it is empty after the move, so the raw handle taken at the
    // top is returned.
    registry().emplace(h, std::move(window));
    return h;
}

// Looks the pointer up without dereferencing it, so a handle whose window is gone can be asked
// about. The shortcut through lastFoundWindow holds only because destroyWindow clears it.
bool isWindow(HWND hWnd)
{
    if (hWnd && hWnd == lastFoundWindow())
        return true;
    if (!hWnd || registry().count(hWnd) == 0)
        return false;
    lastFoundWindow() = hWnd;
    return true;
}

// Climbs from the widget to the nearest ancestor tagged with a live handle, so an inner widget of
// a control resolves to that control. A tag whose window is gone is passed over and the climb goes
// on.
HWND windowFromWidget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QVariant v = w->property("mfc.hwnd");
        if (v.isValid()) {
            HWND h = reinterpret_cast<HWND>(v.value<quintptr>());
            if (isWindow(h))
                return h;
        }
    }
    return nullptr;
}

// Destroys the children first, then sends WM_DESTROY and WM_NCDESTROY while the record is still
// registered, then unlinks it from everything that refers to it. The record is deleted on return.
void destroyWindow(HWND hWnd)
{
    if (!isWindow(hWnd))
        return;
    // A copy, because each child destroyed removes itself from the parent's own list and would
    // disturb a loop over it.
    std::vector<HWND> children = hWnd->children();
    for (HWND child : children)
        destroyWindow(child);
    SendMessageA(hWnd, WM_DESTROY, 0, 0);
    // A handler may have destroyed this window during the message. The record would then be gone,
    // so the handle is checked again after each send, before it is dereferenced.
    if (!isWindow(hWnd))
        return;
    SendMessageA(hWnd, WM_NCDESTROY, 0, 0);
    if (!isWindow(hWnd))
        return;
    hWnd->destroyed();
    // The permanent object outlives its window: it is not deleted here, only left without a
    // handle.
    if (CWnd* wnd = hWnd->permanent()) {
        hWnd->detachPermanent();
        wnd->m_hWnd = nullptr;
    }
    if (isWindow(hWnd->parent()))
        hWnd->parent()->removeChild(hWnd);
    if (focusSlot() == hWnd)
        focusSlot() = nullptr;
    // Drops waiting messages now, since a later record could be allocated at the same address and
    // would receive them.
    forgetPosted(hWnd);
    if (lastFoundWindow() == hWnd)
        lastFoundWindow() = nullptr;
    // Taking the node out makes isWindow answer false at once but keeps the record alive in this
    // local until the function ends. The widget can therefore still be untagged below, and the
    // destructor runs when the registry no longer knows the handle.
    auto node = registry().extract(hWnd);
    if (QWidget* w = hWnd->widget())
        w->setProperty("mfc.hwnd", QVariant());
}

// Packs the control's id in the low word and the code in the high word: id 5 with code 2 gives
// 0x00020005. The parent's answer is returned, or 0 when the control or its parent is not a live
// window.
LRESULT notifyParent(HWND control, UINT code)
{
    if (!isWindow(control) || !isWindow(control->parent()))
        return 0;
    return SendMessageA(control->parent(), WM_COMMAND, MAKEWPARAM(control->id(), code),
                        reinterpret_cast<LPARAM>(control));
}

// Fills in the sender's fields; the notification code is left to the caller. The header goes by
// address and the send is synchronous, so whatever the parent writes there is visible to the
// caller on return.
LRESULT sendNotify(HWND control, NMHDR& header)
{
    if (!isWindow(control) || !isWindow(control->parent()))
        return 0;
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(control->id());
    return SendMessageA(control->parent(), WM_NOTIFY, static_cast<WPARAM>(control->id()),
                        reinterpret_cast<LPARAM>(&header));
}

// Without a widget the point is returned unchanged, as if already in screen coordinates.
POINT widgetToScreen(const QWidget* widget, QPoint p)
{
    QPoint g = widget ? widget->mapToGlobal(p) : p;
    return POINT{g.x(), g.y()};
}

void forgetPosted(HWND hWnd)
{
    auto& q = postedQueue();
    q.erase(std::remove_if(q.begin(), q.end(), [hWnd](const Posted& p) { return p.hWnd == hWnd; }),
            q.end());
}

void deliverPosted()
{
    auto& q = postedQueue();
    while (!q.empty()) {
        // Copied and removed before sending, because the handler may post, destroy windows or
        // deliver again, all of which change the queue. Messages it posts go out in this same
        // loop.
        Posted p = q.front();
        q.pop_front();
        if (isWindow(p.hWnd))
            SendMessageA(p.hWnd, p.message, p.wParam, p.lParam);
    }
}

const CurrentMessage* currentMessage()
{
    return currentSlot();
}

void reportException(const char* what)
{
    std::string text = "An unexpected error occurred";
    if (what && *what) {
        text += ":\n";
        text += what;
    }
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
}

namespace {

// The framework's dispatch around a subclassed window's procedure: a framework exception escaping
// a handler is reported, and the window goes on; so are other exceptions, which must not cross
// the Qt event loop.
template <typename Procedure> LRESULT guardedCall(const CurrentMessage& current, Procedure proc)
{
    // Sends nest, so the outer message is remembered and put back afterwards. The restore is also
    // reached after an exception from the procedure, since the handlers below catch it; the result
    // is then 0.
    const CurrentMessage* previous = currentSlot();
    currentSlot() = &current;
    LRESULT result = 0;
    try {
        result = proc();
    } catch (CException* e) {
        e->ReportError(MB_OK | MB_ICONERROR);
        // Framework exceptions are thrown by pointer, so the catcher has to dispose of them, after
        // the report has used them.
        e->Delete();
    } catch (const std::exception& e) {
        reportException(e.what());
    } catch (...) {
        reportException(nullptr);
    }
    currentSlot() = previous;
    return result;
}

} // namespace

LRESULT callWndProc(CWnd* wnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return guardedCall({hWnd, message, wParam, lParam},
                       [&] { return wnd->WindowProc(message, wParam, lParam); });
}

// The length excludes the terminator, hence the extra byte. A handle that is no window has length
// 0 and gives an empty string.
CString windowText(HWND hWnd)
{
    const int length = GetWindowTextLengthA(hWnd);
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(hWnd, buffer.data(), length + 1);
    return CString(buffer.c_str());
}

} // namespace mfc::detail

using namespace mfc::detail;

// Chooses among three routes: a window with no subclassing object goes straight to classProc,
// unguarded and without setting the current message; one whose object would handle the message
// goes through WindowProc; the rest use classProc inside the guard.
LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!isWindow(hWnd))
        return 0;
    CWnd* wnd = hWnd->subclassed() ? hWnd->permanent() : nullptr;
    if (!wnd)
        return hWnd->classProc(msg, wParam, lParam);
    if (!hWnd->passesUntouched(*wnd, msg))
        return callWndProc(wnd, hWnd, msg, wParam, lParam);
    // The same answer as through the object's dispatch, without its layers; a list filled cell
    // by cell sends millions of these.
    return guardedCall({hWnd, msg, wParam, lParam},
                       [&] { return hWnd->classProc(msg, wParam, lParam); });
}

// Skips the object's WindowProc, so a handler can ask for the default behaviour without being
// entered again.
LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return isWindow(hWnd) ? hWnd->classProc(msg, wParam, lParam) : 0;
}

BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!isWindow(hWnd))
        return FALSE;
    postedQueue().push_back({hWnd, msg, wParam, lParam});
    // Without a modal driver, each post schedules a delivery for the next turn of the event loop.
    // The first one empties the queue and later ones find nothing to do. Under a driver nothing is
    // scheduled, and messages wait until deliverPosted is called.
    if (!mfc::modalDriver())
        QTimer::singleShot(0, [] { deliverPosted(); });
    return TRUE;
}

BOOL IsWindow(HWND hWnd)
{
    return isWindow(hWnd);
}

// Returns whether the window was disabled before the call, not whether the call succeeded. The
// WS_DISABLED bit is kept even without a widget, and it is what IsWindowEnabled reads.
BOOL EnableWindow(HWND hWnd, BOOL enable)
{
    if (!isWindow(hWnd))
        return FALSE;
    BOOL wasDisabled = (hWnd->style() & WS_DISABLED) != 0;
    if (enable)
        hWnd->setStyle(hWnd->style() & ~static_cast<DWORD>(WS_DISABLED));
    else
        hWnd->setStyle(hWnd->style() | WS_DISABLED);
    QWidget* w = hWnd->widget();
    if (!w)
        return wasDisabled;
    w->setEnabled(enable != FALSE);
    // The windows it owns (dialogs, message boxes: Qt children of its widget) keep their own
    // state, as on the platform, where Qt would disable them with their owner.
    if (!enable) {
        for (QWidget* owned : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Only top-level children are enabled again, so ordinary controls stay disabled with
            // their owner. WA_ForceDisabled marks a widget that was disabled explicitly, and that
            // one keeps its state.
            if (owned->isWindow() && !owned->testAttribute(Qt::WA_ForceDisabled))
                owned->setEnabled(true);
        }
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd)
{
    return isWindow(hWnd) && !(hWnd->style() & WS_DISABLED);
}

BOOL IsWindowVisible(HWND hWnd)
{
    return isWindow(hWnd) && hWnd->widget() && hWnd->widget()->isVisible();
}

// Qt's focus widget wins; the recorded window answers only when that widget is missing or belongs
// to no registered window.
HWND GetFocus()
{
    if (HWND h = windowFromWidget(QApplication::focusWidget()))
        return h;
    return isWindow(focusSlot()) ? focusSlot() : nullptr;
}

HWND SetFocus(HWND hWnd)
{
    // Read before the slot changes, since the previous holder is the return value. A handle that
    // is no window leaves the focus as it was.
    HWND previous = GetFocus();
    if (!isWindow(hWnd))
        return previous;
    focusSlot() = hWnd;
    if (QWidget* w = hWnd->widget())
        w->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetParent(HWND hWnd)
{
    return isWindow(hWnd) && isWindow(hWnd->parent()) ? hWnd->parent() : nullptr;
}

// Searches direct children only, not their children; when several share an id, the first in the
// list is returned.
HWND GetDlgItem(HWND hDlg, int id)
{
    if (!isWindow(hDlg))
        return nullptr;
    for (HWND child : hDlg->children()) {
        if (child->id() == id)
            return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd)
{
    return isWindow(hWnd) ? hWnd->id() : 0;
}

int GetWindowTextA(HWND hWnd, LPSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    // Terminated before the send, so the caller gets an empty string even when the handle is no
    // window or nothing writes to the buffer.
    buffer[0] = '\0';
    return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                         reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hWnd)
{
    return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR text)
{
    return static_cast<BOOL>(
        SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

LONG GetWindowLongA(HWND hWnd, int index)
{
    if (!isWindow(hWnd))
        return 0;
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG>(hWnd->style());
    case GWL_EXSTYLE:
        return static_cast<LONG>(hWnd->exStyle());
    case GWL_ID:
        return hWnd->id();
    default:
        return 0;
    }
}

BOOL GetClientRect(HWND hWnd, LPRECT rect)
{
    if (!isWindow(hWnd) || !rect || !hWnd->widget())
        return FALSE;
    // Only the size is taken from the contents rectangle: client coordinates start at 0,0, so
    // right and bottom equal width and height.
    QRect r = hWnd->widget()->contentsRect();
    *rect = RECT{0, 0, r.width(), r.height()};
    return TRUE;
}

// Screen coordinates: a top-level window includes its frame, while a child's corner is mapped to
// the screen. Right and bottom are exclusive, so they are computed from the size: left 100 with
// width 50 gives 150, where QRect::right() would give 149.
BOOL GetWindowRect(HWND hWnd, LPRECT rect)
{
    if (!isWindow(hWnd) || !rect || !hWnd->widget())
        return FALSE;
    QWidget* w = hWnd->widget();
    QRect frame =
        w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *rect =
        RECT{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT point)
{
    if (!isWindow(hWnd) || !point || !hWnd->widget())
        return FALSE;
    *point = widgetToScreen(hWnd->widget(), QPoint(point->x, point->y));
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT point)
{
    if (!isWindow(hWnd) || !point || !hWnd->widget())
        return FALSE;
    QPoint p = hWnd->widget()->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

// The insert-after handle is ignored, so stacking order does not change. Negative sizes become 0.
// Size and position are applied before showing, so the window appears in its final place.
BOOL SetWindowPos(HWND hWnd, HWND, int x, int y, int cx, int cy, UINT flags)
{
    if (!isWindow(hWnd) || !hWnd->widget())
        return FALSE;
    QWidget* w = hWnd->widget();
    if (!(flags & SWP_NOSIZE))
        w->resize(std::max(cx, 0), std::max(cy, 0));
    if (!(flags & SWP_NOMOVE))
        w->move(x, y);
    if (flags & SWP_SHOWWINDOW)
        w->show();
    if (flags & SWP_HIDEWINDOW)
        w->hide();
    return TRUE;
}

// Returns the earlier visibility, not success. Each command other than SW_HIDE simply shows the
// widget; the WS_VISIBLE bit follows so that GetWindowLongA reports the same state.
BOOL ShowWindow(HWND hWnd, int cmdShow)
{
    if (!isWindow(hWnd) || !hWnd->widget())
        return FALSE;
    BOOL wasVisible = hWnd->widget()->isVisible();
    hWnd->widget()->setVisible(cmdShow != SW_HIDE);
    if (cmdShow == SW_HIDE)
        hWnd->setStyle(hWnd->style() & ~static_cast<DWORD>(WS_VISIBLE));
    else
        hWnd->setStyle(hWnd->style() | WS_VISIBLE);
    return wasVisible;
}

BOOL UpdateWindow(HWND hWnd)
{
    if (!isWindow(hWnd))
        return FALSE;
    repaint(hWnd);
    return TRUE;
}

// The rectangle and the erase flag are ignored; the request is for the window as a whole.
BOOL InvalidateRect(HWND hWnd, LPCRECT, BOOL)
{
    if (!isWindow(hWnd))
        return FALSE;
    repaint(hWnd);
    return TRUE;
}

// On return the record is normally deleted, so callers must drop the handle or test it with
// IsWindow before using it.
BOOL DestroyWindow(HWND hWnd)
{
    if (!isWindow(hWnd))
        return FALSE;
    destroyWindow(hWnd);
    return TRUE;
}
