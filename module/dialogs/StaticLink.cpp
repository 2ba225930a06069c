// A static text control that behaves as a hyperlink: underlined, coloured, with a hand cursor,
// and opening its target through the desktop's opener when clicked.
#include "StaticLink.h"

#include "../resources/resource.h"

#include <arxHeaders.h>

IMPLEMENT_DYNAMIC(CStaticLink, CStatic)

const COLORREF CStaticLink::s_unvisitedColor = RGB(0, 0, 255);
const COLORREF CStaticLink::s_visitedColor = RGB(128, 0, 128);
HCURSOR CStaticLink::s_linkCursor = nullptr;
BOOL CStaticLink::s_cursorLoadTried = FALSE;

namespace {

// Styles 0, 1 and 2: left-aligned, centred and right-aligned text.
const DWORD kLastTextStyle = SS_RIGHT;

} // namespace

CStaticLink::CStaticLink(BOOL bAutoDelete)
    : m_textColor(s_unvisitedColor), m_autoDelete(bAutoDelete)
{
}

CStaticLink::~CStaticLink()
{
    m_underlineFont.DeleteObject();
}

BEGIN_MESSAGE_MAP(CStaticLink, CStatic)
ON_WM_CREATE()
ON_WM_NCHITTEST()
ON_WM_CTLCOLOR_REFLECT()
ON_WM_LBUTTONDOWN()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

void CStaticLink::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    SetUnderlineFont();
}

void CStaticLink::PostNcDestroy()
{
    CStatic::PostNcDestroy();
    if (m_autoDelete)
        delete this;
}

bool CStaticLink::IsPlainTextStyle() const
{
    return (GetStyle() & 0xFF) <= kLastTextStyle;
}

void CStaticLink::SetUnderlineFont()
{
    if (!IsPlainTextStyle())
        return;
    HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    if (!hFont)
        return;
    LOGFONT logFont = {};
    if (!::GetObject(hFont, sizeof(logFont), &logFont))
        return;
    logFont.lfUnderline = TRUE;
    m_underlineFont.DeleteObject();
    m_underlineFont.CreateFontIndirect(&logFont);
}

int CStaticLink::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CStatic::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetUnderlineFont();
    return 0;
}

LRESULT CStaticLink::OnNcHitTest(CPoint)
{
    // A static is normally transparent to the mouse; the link wants clicks and cursor requests.
    return HTCLIENT;
}

HBRUSH CStaticLink::CtlColor(CDC* pDC, UINT)
{
    if (!IsPlainTextStyle())
        return nullptr;
    // A control without a font of its own has no underlined copy: it is only coloured.
    if (m_underlineFont.GetSafeHandle())
        pDC->SelectObject(&m_underlineFont);
    pDC->SetTextColor(m_textColor);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CStaticLink::OnSetCursor(CWnd*, UINT, UINT)
{
    if (!s_linkCursor) {
        if (s_cursorLoadTried)
            return FALSE;
        HINSTANCE hResources =
            AfxFindResourceHandle(MAKEINTRESOURCE(IDC_LINK_CURSOR), RT_GROUP_CURSOR);
        s_linkCursor = ::LoadCursor(hResources, MAKEINTRESOURCE(IDC_LINK_CURSOR));
        s_cursorLoadTried = TRUE;
        if (!s_linkCursor)
            return FALSE;
    }
    ::SetCursor(s_linkCursor);
    return TRUE;
}

void CStaticLink::OnLButtonDown(UINT, CPoint)
{
    if (m_target.IsEmpty())
        MakeTarget();
    if (OpenTarget())
        return;
    ::MessageBeep(MB_OK);
    acutPrintf(_T("\n***Error: can't navigate %s!***\n"), static_cast<LPCTSTR>(m_target));
}

void CStaticLink::MakeTarget()
{
    if (m_target.LoadString(static_cast<UINT>(GetDlgCtrlID())) && !m_target.IsEmpty())
        return;
    CString text;
    GetWindowText(text);
    if (text.Find(_T('@')) >= 0)
        m_target.Format(_T("mailto:%s?subject=ostrel"), static_cast<LPCTSTR>(text));
    else if (text.Find(_T("www")) >= 0)
        m_target.Format(_T("http://%s"), static_cast<LPCTSTR>(text));
    else
        m_target = text;
}

BOOL CStaticLink::OpenTarget()
{
    if (m_target.IsEmpty())
        return FALSE;
    // The opener gets the target as one argument of its own; no shell reads it.
    HINSTANCE hResult =
        ::ShellExecuteA(nullptr, _T("open"), m_target, nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<UINT_PTR>(hResult) <= 32)
        return FALSE;
    m_textColor = s_visitedColor;
    Invalidate(TRUE);
    return TRUE;
}
