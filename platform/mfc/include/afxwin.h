// The framework's windows: command targets with message maps, CWnd, CDialog with data exchange,
// CMenu, the controls, message boxes, resource search and the window-creation hook.
#pragma once

#include <afx.h>
#include <afxgdi_.h>

class CCmdTarget;
class CWnd;
class CMenu;
class CDataExchange;
namespace mfc::detail {
class ModalSession;
}

#include <afxmsg_.h>

class MFC_API CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;
    ~CCmdTarget() override;
    // Routes a command (WM_COMMAND id and notification code) through the message map.
    virtual BOOL OnCmdMsg(UINT id, int code, WPARAM wParam, LPARAM lParam);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // The first entry of the map chain that matches, or null.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code,
                                                    UINT id);
    friend class CWnd;
};

struct _AFX_THREAD_STATE
{
    CWnd* m_pWndInit = nullptr;          // set by AfxHookWindowCreate for the next window made
    CWnd* m_pAlternateWndInit = nullptr; // the file dialog waiting for its window
};
typedef _AFX_THREAD_STATE AFX_THREAD_STATE;
MFC_API _AFX_THREAD_STATE* AfxGetThreadState();
MFC_API void AfxHookWindowCreate(CWnd* wnd);
MFC_API BOOL AfxUnhookWindowCreate();

class MFC_API CWnd : public CCmdTarget
{
    DECLARE_DYNCREATE(CWnd)

public:
    CWnd() = default;
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    bool operator==(const CWnd& other) const { return other.m_hWnd == m_hWnd; }

    // The object attached to the window, or a temporary one owned by the window.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);
    BOOL Attach(HWND hWnd);
    HWND Detach();
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    virtual BOOL DestroyWindow();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    CWnd* GetParent() const;
    CWnd* GetTopLevelParent() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int cmdShow);
    BOOL IsWindowVisible() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    void CenterWindow(CWnd* alternateOwner = nullptr);
    void GetWindowText(CString& text) const;
    int GetWindowText(LPTSTR buffer, int maxCount) const;
    void SetWindowText(LPCTSTR text);
    DWORD GetStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void UpdateWindow();
    CFont* GetFont() const;
    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);
    // Exchanges dialog data: TRUE reads the controls into the members, FALSE writes them.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Message processing, in the framework's order: WindowProc -> OnWndMsg (message map,
    // OnCommand, OnNotify, reflection) -> DefWindowProc (the window class's own behaviour).
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();
    virtual void DoDataExchange(CDataExchange* dx);
    // The current message with its original parameters, to the window's own procedure.
    LRESULT Default();

    // Default handlers that message-map handlers of derived classes call as the base step.
    int OnCreate(LPCREATESTRUCT createStruct);
    void OnDestroy();
    void OnNcDestroy();
    LRESULT OnNcHitTest(CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    void OnPaint();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

private:
    BOOL dispatchToMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL dispatchCtlColor(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL dispatchDrawItem(WPARAM wParam, LPARAM lParam, LRESULT* result);
};

// A menu, owning its handle while attached (the destructor destroys it).
class MFC_API CMenu : public CObject
{
    DECLARE_DYNCREATE(CMenu)

public:
    CMenu() = default;
    ~CMenu() override;
    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    // FALSE when the handle is null.
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL LoadMenu(UINT id);
    BOOL LoadMenu(LPCTSTR name);
    BOOL CreatePopupMenu();
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
    BOOL DestroyMenu();
    // A temporary object owned by the submenu handle; null when the item is not a popup.
    CMenu* GetSubMenu(int pos) const;
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int pos) const;
    UINT GetMenuState(UINT id, UINT flags) const;
    UINT EnableMenuItem(UINT id, UINT enable);
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);
    static CMenu* FromHandle(HMENU menu);
};

class MFC_API CDataExchange
{
public:
    CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate);
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    void Fail();
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

// Binds a framework object to a control of the dialog (first exchange only).
MFC_API void DDX_Control(CDataExchange* dx, int id, CWnd& control);
MFC_API void DDX_Text(CDataExchange* dx, int id, CString& value);
// The combo box's selection: -1 when nothing is selected.
MFC_API void DDX_CBIndex(CDataExchange* dx, int id, int& index);

class MFC_API CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog();
    explicit CDialog(UINT idTemplate, CWnd* parent = nullptr);
    explicit CDialog(LPCTSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    // Shows the dialog from its template and waits until it ends: a real modal loop in window
    // mode, the modal driver of <mfc/ModalDriver.h> in batch mode. IDOK, IDCANCEL or the value
    // given to EndDialog; -1 when the template cannot be found.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    void EndDialog(int result);

    UINT m_nIDHelp = 0;
    LPCTSTR m_lpszTemplateName = nullptr;
    CWnd* m_pParentWnd = nullptr;
    HINSTANCE m_hTemplateInstance = nullptr;

protected:
    virtual void OnOK();
    virtual void OnCancel();
    // The owner window to disable while modal (hooks the creation of this dialog's window).
    HWND PreModal();
    void PostModal();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int m_nModalResult = -1;

    DECLARE_MESSAGE_MAP()

private:
    bool m_ended = false;
    mfc::detail::ModalSession* m_modal = nullptr;
};

#include <afxctrl_.h>
#include <afxmsgthunk_.h>

MFC_API int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
MFC_API int AfxMessageBox(UINT idPrompt, UINT type = MB_OK, UINT helpId = (UINT)-1);
// The resource handle of the host program (the framework's application module).
MFC_API HINSTANCE AfxGetResourceHandle();
MFC_API void AfxSetResourceHandle(HINSTANCE instance);
// The module whose resource table holds the named resource of that type, searched from the
// newest extension module to the host; the host's handle when none holds it.
MFC_API HINSTANCE AfxFindResourceHandle(LPCTSTR name, LPCTSTR type);
MFC_API LPCTSTR AfxGetAppName();
