// An owner-drawn button that shows the program icon at twice its size, in a black frame with a
// dark-grey drop shadow along its right and bottom edges.
#include "IconButton.h"

#include "../resources/resource.h"

namespace {

// Width of the frame's margin and of the shadow strips, in pixels.
const int kShadow = 4;
// The icon area starts this far inside the frame.
const int kInset = 2;

HICON LoadProgramIcon()
{
    HINSTANCE hResources = AfxFindResourceHandle(MAKEINTRESOURCE(IDI_PROGRAM), RT_GROUP_ICON);
    return ::LoadIcon(hResources, MAKEINTRESOURCE(IDI_PROGRAM));
}

} // namespace

CIconButton::CIconButton() = default;

CIconButton::~CIconButton() = default;

BEGIN_MESSAGE_MAP(CIconButton, CButton)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CIconButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    HICON hIcon = LoadProgramIcon();
    if (!hIcon)
        return;

    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    const int height = client.Height();
    const int cxIcon = ::GetSystemMetrics(SM_CXICON);
    const int cyIcon = ::GetSystemMetrics(SM_CYICON);
    const int cxArea = width - 2 * kShadow;
    const int cyArea = height - 2 * kShadow;

    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CBitmap bitmap;
    CDC memDC;
    if (!bitmap.CreateCompatibleBitmap(pDC, cxIcon, cyIcon) || !memDC.CreateCompatibleDC(pDC))
        return;
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    if (!pOldBitmap)
        return;

    // What the button shows now, reduced to icon size, is the background of the icon.
    memDC.StretchBlt(0, 0, cxIcon, cyIcon, pDC, kInset, kInset, cxArea, cyArea, SRCCOPY);
    memDC.DrawIcon(0, 0, hIcon);

    CGdiObject* pOldPen = pDC->SelectStockObject(BLACK_PEN);
    pDC->Rectangle(0, 0, width - kShadow, height - kShadow);
    if (pOldPen)
        pDC->SelectObject(pOldPen);

    CBrush* pShadow = CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(DKGRAY_BRUSH)));
    const CRect rightStrip(width - kShadow, kShadow, width, height);
    const CRect bottomStrip(kShadow, height - kShadow, width, height);
    pDC->FillRect(&rightStrip, pShadow);
    pDC->FillRect(&bottomStrip, pShadow);

    pDC->StretchBlt(kInset, kInset, cxArea, cyArea, &memDC, 0, 0, cxIcon, cyIcon, SRCCOPY);
    memDC.SelectObject(pOldBitmap);
}

BOOL CIconButton::OnEraseBkgnd(CDC*)
{
    // Left as it is: DrawItem builds on the previous picture.
    return TRUE;
}
