// CCmdTarget and CWnd: message maps, command and notification routing, reflection to child
// controls, and the window operations of the framework.
#include "Window.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>

// CCmdTarget's map is the end of every chain.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The null pfn ends the entry loop in FindMessageEntry, and the null base pointer in the map
    // ends its walk up the chain.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::~CCmdTarget() = default;

// Walks from the given map towards the base, so the first match wins and a derived class's entry
// hides its base's. The id range is inclusive: an entry from 100 to 110 takes 110 but not 111.
// Returns null when nothing matches or map is null.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code,
                                                     UINT id)
{
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
            if (e->nMessage == message && e->nCode == code && id >= e->nID && id <= e->nLastID)
                return e;
        }
        if (!map->pfnGetBaseMap)
            break;
    }
    return nullptr;
}

// TRUE says only that an entry was found and called; the handler's own result is dropped.
BOOL CCmdTarget::OnCmdMsg(UINT id, int code, WPARAM wParam, LPARAM lParam)
{
    const AFX_MSGMAP_ENTRY* e =
        FindMessageEntry(GetMessageMap(), WM_COMMAND, static_cast<UINT>(code), id);
    if (!e)
        return FALSE;
    e->pfn(this, wParam, lParam);
    return TRUE;
}

struct _AFX_THREAD_STATE* AfxGetThreadState()
{
    static _AFX_THREAD_STATE state;
    return &state;
}

void AfxHookWindowCreate(CWnd* wnd)
{
    AfxGetThreadState()->m_pWndInit = wnd;
}

// Returns TRUE if the hook had already been cleared when this was called, FALSE if the object was
// still waiting for its window. The hook is empty afterwards in both cases.
BOOL AfxUnhookWindowCreate()
{
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    BOOL wasHooked = state->m_pWndInit != nullptr;
    state->m_pWndInit = nullptr;
    return !wasHooked;
}

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

// A temporary object only leaves the record. A permanent one is detached, and its window is
// destroyed too if it has no parent; a child window stays for its parent to destroy.
CWnd::~CWnd()
{
    if (m_hWnd && mfc::detail::isWindow(m_hWnd)) {
        HWND h = m_hWnd;
        if (h->temporary() == this) {
            // Being destroyed already: the record lets go without deleting it again.
            h->releaseTemporary();
        } else if (h->permanent() == this) {
            // Detaching comes before destroyWindow so that WM_DESTROY and WM_NCDESTROY are not
            // dispatched to an object whose derived parts are already gone.
            h->detachPermanent();
            if (!h->parent())
                mfc::detail::destroyWindow(h);
        }
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    // An HWND points at the window's record itself, so a handle must pass isWindow before anything
    // is read through it.
    return mfc::detail::isWindow(hWnd) ? hWnd->permanent() : nullptr;
}

// Prefers the permanent object and otherwise makes one temporary object, reused by later calls.
// The record owns the temporary one, so callers must not delete it or keep it beyond the window's
// life.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!mfc::detail::isWindow(hWnd))
        return nullptr;
    if (hWnd->permanent())
        return hWnd->permanent();
    if (!hWnd->temporary()) {
        auto wnd = std::make_unique<CWnd>();
        // The handle is set directly, not through Attach, which leaves the permanent slot free for
        // a later Attach.
        wnd->m_hWnd = hWnd;
        hWnd->setTemporary(std::move(wnd));
    }
    return hWnd->temporary();
}

// Keeps the pairing one to one: it refuses a dead window, an object that already has a window, and
// a window that already has a permanent object.
BOOL CWnd::Attach(HWND hWnd)
{
    if (!mfc::detail::isWindow(hWnd) || m_hWnd || hWnd->permanent())
        return FALSE;
    m_hWnd = hWnd;
    // With false, the window's messages do not yet go through this object's WindowProc;
    // SubclassWindow turns that on.
    hWnd->attach(this, false);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (mfc::detail::isWindow(h) && h->permanent() == this)
        h->detachPermanent();
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    hWnd->subclass();
    // Called last, so an override finds m_hWnd set and the window already subclassed.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND control = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return control ? SubclassWindow(control) : FALSE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // The window's end can run PostNcDestroy, where a derived class may delete this object, so
    // nothing here may use it after the call.
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

CWnd* CWnd::GetDlgItem(int id) const
{
    return FromHandle(::GetDlgItem(m_hWnd, id));
}
int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}
CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    while (::GetParent(h))
        h = ::GetParent(h);
    return FromHandle(h);
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    return ::EnableWindow(m_hWnd, enable);
}
BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::ShowWindow(int cmdShow)
{
    return ::ShowWindow(m_hWnd, cmdShow);
}
BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}
CWnd* CWnd::SetFocus()
{
    // The Win32 call returns the window that had the focus before, so the result is the previous
    // holder, or null.
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}
void CWnd::GetClientRect(LPRECT rect) const
{
    ::GetClientRect(m_hWnd, rect);
}
void CWnd::GetWindowRect(LPRECT rect) const
{
    ::GetWindowRect(m_hWnd, rect);
}
void CWnd::ClientToScreen(LPPOINT point) const
{
    ::ClientToScreen(m_hWnd, point);
}

// Converts the two corners separately. With the client origin at screen (200, 100), the rectangle
// (10, 20, 60, 50) becomes (210, 120, 260, 150).
void CWnd::ClientToScreen(LPRECT rect) const
{
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ::ClientToScreen(m_hWnd, &a);
    ::ClientToScreen(m_hWnd, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(LPPOINT point) const
{
    ::ScreenToClient(m_hWnd, point);
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ::ScreenToClient(m_hWnd, &a);
    ::ScreenToClient(m_hWnd, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL)
{
    ::SetWindowPos(m_hWnd, nullptr, x, y, width, height, SWP_NOZORDER);
}

// Turns edges into a size: (10, 20, 110, 70) moves the window to (10, 20) with width 100 and
// height 50.
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// Centres a top-level window over its parent (or the screen); a child over its parent's client.
void CWnd::CenterWindow(CWnd* alternateOwner)
{
    if (!m_hWnd || !m_hWnd->widget())
        return;
    QWidget* w = m_hWnd->widget();
    HWND owner = alternateOwner ? alternateOwner->m_hWnd : m_hWnd->parent();
    // Over the owner while it is shown, else over the screen; kept on the screen.
    const QRect screen = w->screen() ? w->screen()->availableGeometry() : QRect();
    QRect area = screen;
    if (mfc::detail::isWindow(owner) && owner->widget() && owner->widget()->isVisible()) {
        QWidget* o = owner->widget();
        // The owner's corner is mapped to global coordinates because the area is compared with the
        // screen's geometry below.
        area = QRect(o->mapToGlobal(QPoint(0, 0)), o->size());
    }
    if (area.isEmpty())
        return;
    // For an area of 800 by 600 at (100, 100), Qt's integer centre is (499, 399), so a 300 by 200
    // widget goes to (349, 299).
    QPoint topLeft = area.center() - QPoint(w->width() / 2, w->height() / 2);
    if (w->isWindow() && !screen.isEmpty()) {
        // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919 a 300
        // wide window may start at 1620 at most. The max keeps the upper limit from falling below
        // the lower, which std::clamp forbids; a window wider than the screen then starts at its
        // left edge.
        topLeft.setX(std::clamp(topLeft.x(), screen.left(),
                                std::max(screen.left(), screen.right() + 1 - w->width())));
        topLeft.setY(std::clamp(topLeft.y(), screen.top(),
                                std::max(screen.top(), screen.bottom() + 1 - w->height())));
    }
    // A child widget is moved in its parent's coordinates, so the global point is mapped back
    // first.
    if (!w->isWindow() && w->parentWidget())
        topLeft = w->parentWidget()->mapFromGlobal(topLeft);
    w->move(topLeft);
}

void CWnd::GetWindowText(CString& text) const
{
    text = mfc::detail::windowText(m_hWnd);
}

int CWnd::GetWindowText(LPTSTR buffer, int maxCount) const
{
    return ::GetWindowTextA(m_hWnd, buffer, maxCount);
}
void CWnd::SetWindowText(LPCTSTR text)
{
    ::SetWindowTextA(m_hWnd, text);
}
DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE));
}
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    if (!mfc::detail::isWindow(m_hWnd))
        return FALSE;
    // Removal comes before addition, so a bit named in both ends up set: style 5 with remove 4 and
    // add 6 gives 7.
    m_hWnd->setStyle((m_hWnd->style() & ~remove) | add);
    return TRUE;
}

void CWnd::Invalidate(BOOL erase)
{
    ::InvalidateRect(m_hWnd, nullptr, erase);
}
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase)
{
    ::InvalidateRect(m_hWnd, rect, erase);
}
void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}
CFont* CWnd::GetFont() const
{
    HFONT f = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    return f ? CFont::FromHandle(f) : nullptr;
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type)
{
    return ::MessageBoxA(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

// The direction flag goes to DoDataExchange through the exchange object. A failed check arrives as
// a thrown CException, which is deleted here and reported as FALSE; values exchanged before the
// throw are not rolled back.
BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

// FALSE from OnWndMsg sends the message on to the window's default handling; otherwise the result
// it stored is returned.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Repeats the message now being dispatched with its original parameters, so a handler cannot
// change what the default sees by altering its own arguments. Outside a dispatch it returns 0.
LRESULT CWnd::Default()
{
    const mfc::detail::CurrentMessage* m = mfc::detail::currentMessage();
    if (!m)
        return 0;
    return DefWindowProc(m->message, m->wParam, m->lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (mfc::detail::isCtlColorMessage(message))
        return dispatchCtlColor(message, wParam, lParam, result);
    switch (message) {
    case WM_COMMAND:
        if (OnCommand(wParam, lParam)) {
            *result = 1;
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        // A local result leaves the caller's value untouched when nobody handles the notification.
        LRESULT r = 0;
        if (OnNotify(wParam, lParam, &r)) {
            *result = r;
            return TRUE;
        }
        return FALSE;
    }
    case WM_DRAWITEM:
        return dispatchDrawItem(wParam, lParam, result);
    // A map handler runs first, while m_hWnd is still set; OnNcDestroy then clears it.
    case WM_NCDESTROY: {
        BOOL handled = dispatchToMap(message, wParam, lParam, result);
        OnNcDestroy();
        // Always TRUE, so WindowProc does not go on to DefWindowProc: the handle is null by now
        // and PostNcDestroy may have deleted the object.
        return handled || TRUE;
    }
    default:
        return dispatchToMap(message, wParam, lParam, result);
    }
}

namespace {

// The framework's message cache: the entry of a map chain that handles a plain message (or none),
// found once per class and message rather than by a walk of the chain for every message (a list
// filled row by row gets millions). Maps are constant while their module is loaded.
struct CachedEntry
{
    const AFX_MSGMAP* map = nullptr;
    UINT message = 0;
    // Null together with a non-null map means the chain was searched and has no handler, so misses
    // are remembered as well.
    const AFX_MSGMAP_ENTRY* entry = nullptr;
};

// Each key has exactly one slot. Two keys that share it replace each other, which costs a new walk
// but never gives a wrong entry.
constexpr std::size_t kMessageCacheSize = 256;

std::array<CachedEntry, kMessageCacheSize>& messageCache()
{
    static std::array<CachedEntry, kMessageCacheSize> cache{};
    return cache;
}

CachedEntry& cacheSlot(const AFX_MSGMAP* map, UINT message)
{
    // The shift drops low address bits that alignment makes alike, and message >> 8 folds in the
    // high byte. For message 0x1004 and a key ending in 0x20, the slot is 0x20 ^ 0x04 ^ 0x10 =
    // 0x34, or 52.
    const auto key = reinterpret_cast<std::uintptr_t>(map) >> 4;
    return messageCache()[(key ^ message ^ (message >> 8)) % kMessageCacheSize];
}

} // namespace

namespace mfc::detail {
// Without this, a map loaded later at the same address could match an old slot and be given an
// entry pointer that no longer holds.
void forgetMessageMaps()
{
    messageCache().fill(CachedEntry{});
}
} // namespace mfc::detail

// Looks up plain messages with code 0 and id 0, so only entries whose code is 0 and whose id range
// includes 0 can match.
BOOL CWnd::dispatchToMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const AFX_MSGMAP* map = GetMessageMap();
    CachedEntry& slot = cacheSlot(map, message);
    // Both parts of the key are compared because different maps and messages can fall into the
    // same slot.
    if (slot.map != map || slot.message != message)
        slot = {map, message, FindMessageEntry(map, message, 0, 0)};
    const AFX_MSGMAP_ENTRY* e = slot.entry;
    if (!e)
        return FALSE;
    *result = e->pfn(this, wParam, lParam);
    return TRUE;
}

// The low word of wParam is the id and the high word the code: 0x020003E8 gives id 1000 and code
// 2. The control's permanent object is asked first, and if it handles the command the parent's map
// is not searched.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control) {
        CWnd* child = FromHandlePermanent(control);
        LRESULT r = 0;
        if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, &r))
            return TRUE;
    }
    return OnCmdMsg(id, code, wParam, lParam);
}

// Offers the notification to the sending control first, then searches this window's map by
// notification code and control id.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return FALSE;
    CWnd* child = FromHandlePermanent(header->hwndFrom);
    if (child && child != this && child->OnChildNotify(WM_NOTIFY, wParam, lParam, result))
        return TRUE;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_NOTIFY, header->code,
                                                 static_cast<UINT>(header->idFrom));
    if (!e)
        return FALSE;
    *result = e->pfn(this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectChildNotify(message, wParam, lParam, result);
}

// Runs in the control for a message its parent received. Adding WM_REFLECT_BASE keeps these
// entries apart from those for messages the control gets from its own children. The id searched is
// 0, since the control is handling its own message.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const AFX_MSGMAP* map = GetMessageMap();
    switch (message) {
    case WM_COMMAND: {
        const AFX_MSGMAP_ENTRY* e =
            FindMessageEntry(map, WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
        if (!e)
            return FALSE;
        e->pfn(this, wParam, lParam);
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        const AFX_MSGMAP_ENTRY* e =
            FindMessageEntry(map, WM_REFLECT_BASE + WM_NOTIFY, header->code, 0);
        if (!e)
            return FALSE;
        LRESULT r = e->pfn(this, wParam, lParam);
        if (result)
            *result = r;
        return TRUE;
    }
    case WM_CTLCOLOR: {
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(map, WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
        if (!e)
            return FALSE;
        LRESULT brush = e->pfn(this, wParam, lParam);
        if (!brush)
            return FALSE; // a null brush leaves the request to the parent
        *result = brush;
        return TRUE;
    }
    // WM_DRAWITEM ends here, so a control that draws itself must override OnChildNotify; otherwise
    // dispatchDrawItem goes on to the parent's map.
    default:
        return FALSE;
    }
}

// Folds the range of colour messages into one WM_CTLCOLOR, with the distance from the first as the
// control type: WM_CTLCOLORSTATIC gives 6. The structure lives on this stack frame, so handlers
// must not keep its address.
BOOL CWnd::dispatchCtlColor(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    AFX_CTLCOLOR cc{reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam),
                    message - WM_CTLCOLORMSGBOX};
    if (CWnd* child = FromHandlePermanent(cc.hWnd); child && child != this) {
        if (child->OnChildNotify(WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&cc), result))
            return TRUE;
    }
    // Reached when the control has no answer. Unlike in reflection, a null brush from this handler
    // still counts as handled.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_CTLCOLOR, 0, 0);
    if (!e)
        return FALSE;
    *result = e->pfn(this, 0, reinterpret_cast<LPARAM>(&cc));
    return TRUE;
}

BOOL CWnd::dispatchDrawItem(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
    if (dis) {
        if (CWnd* child = FromHandlePermanent(dis->hwndItem); child && child != this) {
            if (child->OnChildNotify(WM_DRAWITEM, wParam, lParam, result))
                return TRUE;
        }
    }
    return dispatchToMap(WM_DRAWITEM, wParam, lParam, result);
}

// This and the handlers below pass the current message to Default, so their arguments are left
// unnamed and unused.
int CWnd::OnCreate(LPCREATESTRUCT)
{
    return static_cast<int>(Default());
}
void CWnd::OnDestroy()
{
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint)
{
    return Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return static_cast<BOOL>(Default());
}
// dispatchCtlColor does not replace the current message, so Default works with the original colour
// message and not with the AFX_CTLCOLOR pointer.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT)
{
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnPaint()
{
    Default();
}

// The window is gone: the object forgets it, then may delete itself (PostNcDestroy).
void CWnd::OnNcDestroy()
{
    HWND h = m_hWnd;
    if (mfc::detail::isWindow(h) && h->permanent() == this)
        h->detachPermanent();
    m_hWnd = nullptr;
    // Must stay last, because an override may delete this object.
    PostNcDestroy();
}
