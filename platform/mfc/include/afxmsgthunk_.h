// The thunks that message-map entries call: each decodes the message's parameters for one
// handler signature and calls the handler on the object.
#pragma once

#include <type_traits>

// Adapts the uniform call made through a map entry to a typed member call. The thunks are
// templates over the class T and the handler F, so their instances share the MsgThunk type. The
// target is cast down to T without a check, so an entry may only run on an object of the class
// whose map holds it. AFX_CTLCOLOR carries the values of a colour request to the two colour thunks
// through lParam.
struct AFX_CTLCOLOR
{
    HWND hWnd;
    HDC hDC;
    UINT nCtlType;
};

namespace mfc::detail {

template <class T, auto F> LRESULT thunkCommand(CCmdTarget* t, WPARAM, LPARAM)
{
    static_assert(std::is_invocable_v<decltype(F), T*>, "a command handler takes no arguments");
    (static_cast<T*>(t)->*F)();
    return 0;
}

// The low word of wParam is the id and the high word the notification code: 0x00010069 passes id
// 105.
template <class T, auto F> LRESULT thunkCommandRange(CCmdTarget* t, WPARAM wParam, LPARAM)
{
    static_assert(std::is_invocable_v<decltype(F), T*, UINT>, "a range handler takes the id");
    (static_cast<T*>(t)->*F)(static_cast<UINT>(LOWORD(wParam)));
    return 0;
}

template <class T, auto F> LRESULT thunkVoid(CCmdTarget* t, WPARAM, LPARAM)
{
    (static_cast<T*>(t)->*F)();
    return 0;
}

template <class T, auto F> LRESULT thunkNotify(CCmdTarget* t, WPARAM, LPARAM lParam)
{
    static_assert(std::is_invocable_v<decltype(F), T*, NMHDR*, LRESULT*>,
                  "a notify handler takes (NMHDR*, LRESULT*)");
    // Starts at 0, so a handler that leaves *result alone reports 0.
    LRESULT result = 0;
    (static_cast<T*>(t)->*F)(reinterpret_cast<NMHDR*>(lParam), &result);
    return result;
}

template <class T, auto F> LRESULT thunkMessage(CCmdTarget* t, WPARAM wParam, LPARAM lParam)
{
    return static_cast<LRESULT>((static_cast<T*>(t)->*F)(wParam, lParam));
}

template <class T, auto F> LRESULT thunkCreate(CCmdTarget* t, WPARAM, LPARAM lParam)
{
    // The handler's value is returned unchanged because it matters: -1 from WM_CREATE makes window
    // creation fail.
    return static_cast<LRESULT>((static_cast<T*>(t)->*F)(reinterpret_cast<LPCREATESTRUCT>(lParam)));
}

template <class T, auto F> LRESULT thunkHitTest(CCmdTarget* t, WPARAM, LPARAM lParam)
{
    return static_cast<LRESULT>((static_cast<T*>(t)->*F)(CPoint(lParam)));
}

template <class T, auto F> LRESULT thunkSetCursor(CCmdTarget* t, WPARAM wParam, LPARAM lParam)
{
    // For WM_SETCURSOR the low word is the hit-test code and the high word the mouse message.
    return static_cast<LRESULT>((static_cast<T*>(t)->*F)(
        CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam)));
}

template <class T, auto F> LRESULT thunkMouse(CCmdTarget* t, WPARAM wParam, LPARAM lParam)
{
    (static_cast<T*>(t)->*F)(static_cast<UINT>(wParam), CPoint(lParam));
    return 0;
}

template <class T, auto F> LRESULT thunkEraseBkgnd(CCmdTarget* t, WPARAM wParam, LPARAM)
{
    return static_cast<LRESULT>(
        (static_cast<T*>(t)->*F)(CDC::FromHandle(reinterpret_cast<HDC>(wParam))));
}

template <class T, auto F> LRESULT thunkCtlColor(CCmdTarget* t, WPARAM, LPARAM lParam)
{
    // lParam must point to an AFX_CTLCOLOR. Windows' own colour messages carry the control's
    // window handle there, so they cannot be passed on as they are.
    auto* cc = reinterpret_cast<AFX_CTLCOLOR*>(lParam);
    HBRUSH brush = (static_cast<T*>(t)->*F)(CDC::FromHandle(cc->hDC), CWnd::FromHandle(cc->hWnd),
                                            cc->nCtlType);
    return reinterpret_cast<LRESULT>(brush);
}

template <class T, auto F> LRESULT thunkCtlColorReflect(CCmdTarget* t, WPARAM, LPARAM lParam)
{
    auto* cc = reinterpret_cast<AFX_CTLCOLOR*>(lParam);
    HBRUSH brush = (static_cast<T*>(t)->*F)(CDC::FromHandle(cc->hDC), cc->nCtlType);
    return reinterpret_cast<LRESULT>(brush);
}

} // namespace mfc::detail
