// Message maps: the entry and map records and the macros that build them, in the framework's
// shape (DECLARE_MESSAGE_MAP, BEGIN_MESSAGE_MAP(class, base), ON_..., END_MESSAGE_MAP).
#pragma once

#include <windows.h>

// Builds constant tables that say which function of a class handles which message, linked from
// class to base class. An ON_ macro expands to one AFX_MSGMAP_ENTRY, whose first fields identify
// the message and whose pfn is a thunk made for the handler. BEGIN_MESSAGE_MAP opens the table
// inside GetThisMessageMap, and END_MESSAGE_MAP terminates it and returns the AFX_MSGMAP record. A
// search can start at an object's virtual GetMessageMap and move on to the base through
// pfnGetBaseMap. The macros depend on that order, with just entries in between.
class CCmdTarget;

namespace mfc::detail {
// Calls one handler of a message map entry; made by the ON_ macros for the handler's signature.
using MsgThunk = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);
} // namespace mfc::detail

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage; // WM_COMMAND, WM_NOTIFY, another WM_ message, or WM_REFLECT_BASE + message
    UINT nCode;    // control notification code, for WM_COMMAND and WM_NOTIFY
    // The last id belongs to the range: ON_COMMAND(201, OnExport) stores 201 in both nID and
    // nLastID. Entries that are not chosen by id leave both at 0.
    UINT nID;      // control id range, for WM_COMMAND and WM_NOTIFY
    UINT nLastID;
    // The ON_ macros store 0 here, as the handler's signature is already built into the thunk.
    UINT_PTR nSig;
    mfc::detail::MsgThunk pfn;
};

struct AFX_MSGMAP
{
    // A function rather than a pointer to the record, because the base's record is a static local
    // of its GetThisMessageMap and cannot be named from outside.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Added to a message number to mark a message handed back to the control it concerns, which keeps
// such entries apart from a parent's entries for the same message. WM_COMMAND, 0x0111, becomes
// 0xBD11.
#define WM_REFLECT_BASE 0xBC00
// The framework's single name for the WM_CTLCOLORxxx family in message maps.
#define WM_CTLCOLOR 0x0019
// BN_CLICKED is 0 as well, so ON_COMMAND and ON_BN_CLICKED with the same id and handler produce
// identical entries.
#define CN_COMMAND 0

// Handlers are named without their class, as in ON_COMMAND(201, OnExport); each entry calls the
// handler through a thunk made for its signature (a wrong signature does not compile).
#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

// Leaves both the function body and the entry array open for END_MESSAGE_MAP to close. The two
// typedefs let the later macros refer to the classes without naming them again; ThisClass may go
// unused because a map without entries never mentions it. As the entries sit inside a member
// function, they can name protected and private handlers.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                              \
    {                                                                                              \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                \
    {                                                                                              \
        [[maybe_unused]] typedef theClass ThisClass;                                               \
        typedef baseClass TheBaseClass;                                                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The final row, with its null pfn, marks the end of the table, since the record holds a pointer
// to the entries but no count. The array and the record are static, so the returned pointer stays
// valid after the call.
#define END_MESSAGE_MAP()                                                                          \
    {                                                                                              \
        0, 0, 0, 0, 0, nullptr                                                                     \
    }                                                                                              \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};  \
    return &messageMap;                                                                            \
    }

// The handler is a template argument, not a stored value, which lets handlers of different
// signatures share the one pfn type. ThisClass exists only between the BEGIN and END macros.
#define MFC_THUNK_(kind, memberFxn) (&mfc::detail::kind<ThisClass, &ThisClass::memberFxn>)

// The closing comma is part of the macro, so entries follow one another without separators.
#define ON_COMMAND(id, memberFxn)                                                                  \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), 0, MFC_THUNK_(thunkCommand, memberFxn)},
// One entry serves several ids, and the thunk passes the actual id on so that the handler can tell
// them apart.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                    \
    {WM_COMMAND,     CN_COMMAND, (UINT)(id),                                                       \
     (UINT)(idLast), 0,          MFC_THUNK_(thunkCommandRange, memberFxn)},
#define ON_CONTROL(code, id, memberFxn)                                                            \
    {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), 0, MFC_THUNK_(thunkCommand, memberFxn)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// No id is stored, because the control is handling its own notification.
#define ON_CONTROL_REFLECT(code, memberFxn)                                                        \
    {WM_REFLECT_BASE + WM_COMMAND, (UINT)(code), 0, 0, 0, MFC_THUNK_(thunkCommand, memberFxn)},
#define ON_BN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(BN_CLICKED, memberFxn)
#define ON_NOTIFY(code, id, memberFxn)                                                             \
    {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), 0, MFC_THUNK_(thunkNotify, memberFxn)},
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                         \
    {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(code), 0, 0, 0, MFC_THUNK_(thunkNotify, memberFxn)},
#define ON_MESSAGE(message, memberFxn)                                                             \
    {(UINT)(message), 0, 0, 0, 0, MFC_THUNK_(thunkMessage, memberFxn)},
// The ON_WM_ macros fix the handler's name, so the class must declare exactly that name, here
// OnCreate, with parameters the thunk can supply.
#define ON_WM_CREATE() {WM_CREATE, 0, 0, 0, 0, MFC_THUNK_(thunkCreate, OnCreate)},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, 0, MFC_THUNK_(thunkVoid, OnDestroy)},
#define ON_WM_NCDESTROY() {WM_NCDESTROY, 0, 0, 0, 0, MFC_THUNK_(thunkVoid, OnNcDestroy)},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, 0, MFC_THUNK_(thunkVoid, OnPaint)},
#define ON_WM_NCHITTEST() {WM_NCHITTEST, 0, 0, 0, 0, MFC_THUNK_(thunkHitTest, OnNcHitTest)},
#define ON_WM_SETCURSOR() {WM_SETCURSOR, 0, 0, 0, 0, MFC_THUNK_(thunkSetCursor, OnSetCursor)},
#define ON_WM_LBUTTONDOWN() {WM_LBUTTONDOWN, 0, 0, 0, 0, MFC_THUNK_(thunkMouse, OnLButtonDown)},
#define ON_WM_LBUTTONUP() {WM_LBUTTONUP, 0, 0, 0, 0, MFC_THUNK_(thunkMouse, OnLButtonUp)},
#define ON_WM_RBUTTONDOWN() {WM_RBUTTONDOWN, 0, 0, 0, 0, MFC_THUNK_(thunkMouse, OnRButtonDown)},
#define ON_WM_ERASEBKGND() {WM_ERASEBKGND, 0, 0, 0, 0, MFC_THUNK_(thunkEraseBkgnd, OnEraseBkgnd)},
#define ON_WM_CTLCOLOR() {WM_CTLCOLOR, 0, 0, 0, 0, MFC_THUNK_(thunkCtlColor, OnCtlColor)},
// The handler is CtlColor, without the On prefix, and it gets no window argument because the
// control is the object itself.
#define ON_WM_CTLCOLOR_REFLECT()                                                                   \
    {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, 0, MFC_THUNK_(thunkCtlColorReflect, CtlColor)},
