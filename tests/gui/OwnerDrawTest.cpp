// An owner-drawn button painting an enlarged icon in a black frame with a dark-grey shadow, as
// the about dialog does, checked pixel by pixel on the button's surface.
#include "GuiSupport.h"

#include <QImage>
#include <mfc/HostWindow.h>

using namespace guitest;

namespace {

class CTestIconButton : public CButton
{
public:
    int m_paints = 0;
    // Builds the picture in a small memory bitmap: the present background is shrunk to icon size,
    // the icon is drawn over it, and the result is stretched back into the frame. For a 72 pixel
    // button and a 32 pixel icon the inner area is 64 x 64, twice the icon.
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        ++m_paints;
        CDC* dc = CDC::FromHandle(dis->hDC);
        CRect r;
        GetClientRect(&r);
        int w = r.Width(), h = r.Height();
        int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
        HICON icon = LoadIconA(AfxFindResourceHandle(MAKEINTRESOURCE(kIcon), RT_GROUP_ICON),
                               MAKEINTRESOURCE(kIcon));
        if (!icon)
            return;
        CBitmap bitmap;
        CDC memory;
        if (!bitmap.CreateCompatibleBitmap(dc, cx, cy) || !memory.CreateCompatibleDC(dc))
            return;
        CBitmap* old = memory.SelectObject(&bitmap);
        // The background has to be copied before Rectangle is called, because Rectangle also fills
        // its inside and would wipe it out.
        memory.StretchBlt(0, 0, cx, cy, dc, 2, 2, w - 8, h - 8, SRCCOPY);
        memory.DrawIcon(0, 0, icon);
        CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
        dc->Rectangle(0, 0, w - 4, h - 4);
        dc->SelectObject(oldPen);
        CBrush* shadow = CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
        // With w = h = 72 the right strip runs from (68, 4) to (72, 72) and the bottom strip from
        // (4, 68) to (72, 72). They overlap in the corner, which does no harm as both have the
        // same colour.
        CRect right(w - 4, 4, w, h), bottom(4, h - 4, w, h);
        dc->FillRect(&right, shadow);
        dc->FillRect(&bottom, shadow);
        dc->StretchBlt(2, 2, w - 8, h - 8, &memory, 0, 0, cx, cy, SRCCOPY);
        // The bitmap is taken out of the memory context again before the destructors release the
        // two.
        memory.SelectObject(old);
    }

protected:
    // Reports the background as erased without touching it. DrawItem reads the old pixels back, so
    // a real erase would change what shows through the transparent border.
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestIconButton, CButton)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

class CIconDlg : public CDialog
{
public:
    CIconDlg() : CDialog(kIconDialog) {}
    CTestIconButton m_button;
    QImage m_first, m_second;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_button.SubclassDlgItem(1008, this);
        // Twice the icon plus 8 pixels for frame, gap and shadow: 2 * 32 + 8 = 72, the size the
        // test checks.
        int size = 2 * GetSystemMetrics(SM_CXICON) + 8;
        m_button.SetWindowPos(nullptr, 0, 0, size, size,
                              SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The pictures are taken here while the window exists and kept in members, because the
        // test looks at them after DoModal has returned. Each call makes the button paint.
        m_first = mfc::windowImage(m_button.GetSafeHwnd());
        m_second = mfc::windowImage(m_button.GetSafeHwnd());
        return TRUE;
    }
};

QRgb rgb(int r, int g, int b)
{
    return qRgb(r, g, b);
}

} // namespace

TEST(OwnerDraw, IconButtonPixels)
{
    testModule();
    ScriptDriver driver;
    driver.add({"@close"});
    CIconDlg dlg;
    dlg.DoModal();
    const QImage& img = dlg.m_first;
    ASSERT_EQ(img.size(), QSize(72, 72));
    EXPECT_GE(dlg.m_button.m_paints, 2);
    EXPECT_EQ(img.pixel(0, 0), rgb(0, 0, 0));   // frame from (0, 0) ...
    EXPECT_EQ(img.pixel(67, 67), rgb(0, 0, 0)); // ... to (68, 68), exclusive
    EXPECT_EQ(img.pixel(67, 30), rgb(0, 0, 0));
    EXPECT_EQ(img.pixel(70, 30), rgb(64, 64, 64)); // right shadow, 4 wide
    EXPECT_EQ(img.pixel(30, 70), rgb(64, 64, 64)); // bottom shadow, 4 high
    EXPECT_NE(img.pixel(70, 2), rgb(64, 64, 64));  // the shadow starts 4 pixels in
    EXPECT_EQ(img.pixel(34, 34), rgb(255, 0, 0));  // the icon at 64 x 64 from (2, 2)
    // An icon pixel covers two button pixels, starting at 2. Position 60 falls on icon pixel 29,
    // which is red, while 65 falls on pixel 31, the transparent border.
    EXPECT_EQ(img.pixel(60, 60), rgb(255, 0, 0));
    EXPECT_NE(img.pixel(65, 65),
              rgb(255, 0, 0)); // the icon's transparent border shows the copied background
    // Repainting copies the previous picture under the icon again: the same picture.
    EXPECT_EQ(dlg.m_second, dlg.m_first);
}

TEST(OwnerDraw, GdiCallsRefuseBadHandles)
{
    EXPECT_FALSE(SelectObject(nullptr, GetStockObject(BLACK_PEN)));
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 10), nullptr);
    EXPECT_FALSE(StretchBlt(nullptr, 0, 0, 1, 1, nullptr, 0, 0, 1, 1, SRCCOPY));
    EXPECT_TRUE(DeleteObject(GetStockObject(DKGRAY_BRUSH))); // stock objects stay
    EXPECT_NE(GetStockObject(DKGRAY_BRUSH), nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    // While the context holds the bitmap, deleting the bitmap is refused. Once DeleteDC has
    // released it, the same call succeeds.
    SelectObject(dc, bitmap);
    EXPECT_FALSE(DeleteObject(bitmap)); // still selected
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(OwnerDraw, ImageListTakesIconsAtItsSize)
{
    testModule();
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_MASK | ILC_COLOR4, 2, 2));
    HICON icon = LoadIconA(testModule(), MAKEINTRESOURCE(kIcon));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(images.Add(icon), 0);
    EXPECT_EQ(images.Add(icon), 1);
    EXPECT_EQ(ImageList_ReplaceIcon(images, 0, icon), 0);
    // The list holds two images, so index 5 does not exist. The call returns -1 and adds nothing,
    // which leaves the count at 2.
    EXPECT_EQ(ImageList_ReplaceIcon(images, 5, icon), -1);
    EXPECT_EQ(images.GetImageCount(), 2);
    EXPECT_EQ(LoadIconA(testModule(), MAKEINTRESOURCE(999)), nullptr);
}
