// The about dialog and its two special controls on the offscreen platform: the icon button's
// picture pixel by pixel, and the link's targets, colours, font, cursor and failure report.
#include "dialogs/AboutDlg.h"

#include "ResourceChain.h"
#include "StepDriver.h"

#include <QImage>
#include <cad/Host.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <mfc/ModalDriver.h>
#include <mfc/Operator.h>
#include <string>
#include <vector>
#include <win32/System.h>

using ostreltest::AttachModuleResources;

namespace {

// The about dialog with hooks: one before its initialisation (to prepare control 299 as a case
// needs it) and one while it waits modally; OK closes it afterwards.
class CTestAboutDlg : public CAboutDlg
{
public:
    using CAboutDlg::m_contactLink;
    using CAboutDlg::m_iconButton;

    // May be left empty. It runs when the controls already exist but CAboutDlg has not yet set
    // them up.
    std::function<void(CTestAboutDlg&)> m_beforeInit;

    BOOL OnInitDialog() override
    {
        if (m_beforeInit)
            m_beforeInit(*this);
        // The base call comes second, so that it meets the controls as the hook left them.
        return CAboutDlg::OnInitDialog();
    }

    // Finds the control by its ID instead of through m_contactLink, so the hooks that run before
    // the base initialisation can use it too.
    CWnd* Link() { return GetDlgItem(IDC_CONTACT_LINK); }
};

// Runs the dialog modally, with whileOpen executed while it is open, and returns DoModal's result.
// The driver lives on this stack frame, so it is deregistered before the function returns. The
// script clicks button 1, which is IDOK.
INT_PTR ShowAbout(CTestAboutDlg& dialog, std::function<void()> whileOpen)
{
    ostreltest::StepDriver driver("@click 1", std::move(whileOpen));
    mfc::setModalDriver(&driver);
    const INT_PTR result = dialog.DoModal();
    mfc::setModalDriver(nullptr);
    return result;
}

// What the desktop opener was asked to open; its answer is set per case.
struct OpenerLog
{
    std::vector<std::string> targets;
    bool succeed = true;

    OpenerLog()
    {
        // The opener keeps a pointer to this object, so the log must stay in place until its
        // destructor takes the opener out. It reads succeed at each call, so a case can set it
        // after construction.
        win32::setShellOpener([this](const std::string& target) {
            targets.push_back(target);
            return succeed;
        });
    }
    ~OpenerLog() { win32::setShellOpener({}); }
};

// Collects everything the host prints during its lifetime into one string, in order. As with the
// opener, the sink points at this object and is removed in the destructor.
struct PrintLog
{
    std::string text;
    PrintLog()
    {
        cad::setPrintSink([this](std::string_view printed) { text += printed; });
    }
    ~PrintLog() { cad::setPrintSink({}); }
};

// Presses and releases the left button at (2, 2) of the control. SendMessage returns only when the
// message has been handled, so the effects can be checked right after the call.
void Click(CWnd* wnd)
{
    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

// A memory device context on a bitmap, filled with one colour.
struct Canvas
{
    CDC dc;
    CBitmap bitmap;
    CBitmap* pOld = nullptr;

    Canvas(int cx, int cy, COLORREF fill)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, cx, cy);
        // The bitmap originally selected is remembered because a bitmap cannot be properly deleted
        // while it is selected; the destructor puts it back before the members are destroyed.
        pOld = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, cx, cy, fill);
    }
    ~Canvas() { dc.SelectObject(pOld); }
};

// The reflected colour request of the link, as its dialog receives it from the control.
HBRUSH AskLinkColours(CTestAboutDlg& dialog, CDC& dc)
{
    // The reply is the background brush, and the handler may also have changed the text colour,
    // background mode and font of dc, which the callers check afterwards.
    return reinterpret_cast<HBRUSH>(
        dialog.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                           reinterpret_cast<LPARAM>(dialog.Link()->GetSafeHwnd())));
}

// Paper and brush differ clearly from each other and from black and grey, so a pixel tells whether
// the surface showed through or the brush was used.
const COLORREF kPaper = RGB(10, 200, 30);
const COLORREF kBrush = RGB(250, 240, 5);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kDarkGray = RGB(64, 64, 64); // the stock dark-grey brush

// The picture DrawItem must leave on a 72 x 72 surface of colour kPaper with brush kBrush.
COLORREF ExpectedButtonPixel(const QImage& icon, int x, int y)
{
    // The frame takes 68 pixels, 0 to 67: the 32-pixel icon doubled to 64, with a margin of 2 on
    // each side. The remaining 4 of the 72 belong to the shadow.
    const bool inFrame = x <= 67 && y <= 67;
    if (inFrame && (x == 0 || y == 0 || x == 67 || y == 67))
        return kBlack;
    // The shadow is a 4-pixel band on the right and at the bottom, shifted by 4. It leaves the
    // corners at the top right and bottom left free, and these keep the paper colour.
    if ((x >= 68 && y >= 4) || (y >= 68 && x >= 4))
        return kDarkGray;
    if (!inFrame)
        return kPaper;
    // Between the black line and the icon lies a ring one pixel wide, at 1 and 66, filled with the
    // brush.
    if (x < 2 || y < 2 || x > 65 || y > 65)
        return kBrush;
    // Each icon pixel covers a 2 x 2 square: 2 and 3 map to 0, and 64 and 65 map to 31.
    const QRgb pixel = icon.pixel((x - 2) / 2, (y - 2) / 2);
    // Where the icon is transparent the original surface shows, not the brush. Alpha counts as on
    // or off, with the limit at half.
    if (qAlpha(pixel) < 128)
        return kPaper;
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

} // namespace

TEST(IconButton, ShowsTheIconDoubledInAFrameWithShadowAndRepaintsTheSamePicture)
{
    AttachModuleResources();
    if (::GetSystemMetrics(SM_CXICON) != 32 || ::GetSystemMetrics(SM_CYICON) != 32)
        GTEST_SKIP() << "the picture is worked out for 32-pixel icons";
    const QImage icon(
        QString::fromUtf8(OSTREL_SOURCE_DIR "/module/resources/icons/program_32.png"));
    ASSERT_EQ(icon.size(), QSize(32, 32));

    CTestAboutDlg dialog;
    ShowAbout(dialog, [&] {
        CRect client;
        dialog.m_iconButton.GetClientRect(&client);
        // A failed ASSERT leaves only this lambda, so the dialog is still closed by the click that
        // follows.
        ASSERT_EQ(client.Width(), 72);
        ASSERT_EQ(client.Height(), 72);

        Canvas canvas(72, 72, kPaper);
        CBrush brush(kBrush);
        // The brush selected here is the one expected in the ring around the icon. It is
        // deselected again before it is destroyed at the end of the lambda.
        CBrush* pOldBrush = canvas.dc.SelectObject(&brush);
        // The request is filled in by hand, so DrawItem paints on the canvas, where each pixel's
        // starting colour is known, instead of in the window.
        DRAWITEMSTRUCT drawItem{};
        drawItem.CtlType = ODT_BUTTON;
        drawItem.CtlID = IDC_ICON_BUTTON;
        drawItem.itemAction = ODA_DRAWENTIRE;
        drawItem.hwndItem = dialog.m_iconButton.GetSafeHwnd();
        drawItem.hDC = canvas.dc.GetSafeHdc();
        drawItem.rcItem = client;
        // The second paint goes over the first without clearing the canvas, so anything that adds
        // up or inverts would show.
        for (int paint = 1; paint <= 2; ++paint) {
            SCOPED_TRACE(paint == 1 ? "first paint" : "second paint");
            // The state must not change the picture.
            drawItem.itemState = paint == 1 ? 0 : ODS_SELECTED | ODS_FOCUS;
            dialog.m_iconButton.DrawItem(&drawItem);
            int wrong = 0;
            for (int y = 0; y < 72; ++y) {
                for (int x = 0; x < 72; ++x) {
                    const COLORREF expected = ExpectedButtonPixel(icon, x, y);
                    const COLORREF actual = canvas.dc.GetPixel(x, y);
                    // Every wrong pixel is counted, but only the first five are printed, to keep a
                    // wholly wrong picture from flooding the output.
                    if (actual != expected && ++wrong <= 5)
                        ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << actual
                                      << " instead of " << expected;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
        canvas.dc.SelectObject(pOldBrush);
    });
}

TEST(IconButton, DialogShowsTheSamePictureOnEveryPaint)
{
    AttachModuleResources();
    if (::GetSystemMetrics(SM_CXICON) != 32 || ::GetSystemMetrics(SM_CYICON) != 32)
        GTEST_SKIP() << "the picture is worked out for 32-pixel icons";
    const QImage icon(
        QString::fromUtf8(OSTREL_SOURCE_DIR "/module/resources/icons/program_32.png"));
    const std::string shots[] = {testing::TempDir() + "about-paint-1.png",
                                 testing::TempDir() + "about-paint-2.png"};
    CTestAboutDlg dialog;
    CRect button;
    ShowAbout(dialog, [&] {
        // The button's rectangle is turned into client coordinates of the dialog, since that is
        // how the shots are cropped below.
        dialog.m_iconButton.GetWindowRect(&button);
        dialog.ScreenToClient(&button);
        for (const std::string& shot : shots)
            ASSERT_TRUE(mfc::applyOperatorLine("@shot " + shot)) << shot;
    });
    const QImage first =
        QImage(QString::fromStdString(shots[0])).copy(button.left, button.top, 72, 72);
    const QImage second =
        QImage(QString::fromStdString(shots[1])).copy(button.left, button.top, 72, 72);
    for (const std::string& shot : shots)
        std::filesystem::remove(shot);
    // A shot that could not be loaded is a null image, and its copy is null as well, so it fails
    // here rather than in the pixel loop.
    ASSERT_EQ(first.size(), QSize(72, 72));
    // Both are brought to a format without alpha, so only the visible colours are compared.
    EXPECT_EQ(first.convertToFormat(QImage::Format_RGB32),
              second.convertToFormat(QImage::Format_RGB32));
    // Frame, shadow and the icon's own pixels do not depend on what lay under the button.
    int wrong = 0;
    for (int y = 0; y < 72; ++y) {
        for (int x = 0; x < 72; ++x) {
            const COLORREF expected = ExpectedButtonPixel(icon, x, y);
            // Paper and brush stand for colours of the test canvas. In the real dialog these
            // places show whatever it has there, so they are left out.
            if (expected == kPaper || expected == kBrush)
                continue;
            const QRgb shown = first.pixel(x, y);
            if (RGB(qRed(shown), qGreen(shown), qBlue(shown)) != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") of the shown button";
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(IconButton, KeepsWhatLayUnderItsBackground)
{
    AttachModuleResources();
    CTestAboutDlg dialog;
    ShowAbout(dialog, [&] {
        Canvas canvas(8, 8, kPaper);
        // TRUE tells the system that the background is done, so no default fill follows, while the
        // canvas must keep its colour.
        const LRESULT erased = dialog.m_iconButton.SendMessage(
            WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc.GetSafeHdc()));
        EXPECT_EQ(erased, TRUE);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(canvas.dc.GetPixel(i, i), kPaper);
    });
}

TEST(StaticLink, TargetFollowsTheLinkTextOnTheFirstClick)
{
    struct Case
    {
        const char* text;
        const char* target;
    };
    const Case cases[] = {
        {"ostrel@example.org", "mailto:ostrel@example.org?subject=ostrel"},
        {"www.example.org", "http://www.example.org"},
        {"info@www.example.org", "mailto:info@www.example.org?subject=ostrel"},
        {"example.org/ostrel", "example.org/ostrel"},
        {"WWW.EXAMPLE.ORG", "WWW.EXAMPLE.ORG"},
    };
    AttachModuleResources();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OpenerLog opener;
        CTestAboutDlg dialog;
        ShowAbout(dialog, [&] {
            // The text is changed after initialisation and still counts, because the target stays
            // empty until the first click works it out.
            dialog.Link()->SetWindowText(c.text);
            EXPECT_TRUE(dialog.m_contactLink.m_target.IsEmpty());
            EXPECT_EQ(dialog.m_contactLink.m_textColor, CStaticLink::s_unvisitedColor);
            Click(dialog.Link());
            EXPECT_EQ(std::string(dialog.m_contactLink.m_target), c.target);
            EXPECT_EQ(dialog.m_contactLink.m_textColor, CStaticLink::s_visitedColor);
        });
        // Exactly one request per click, with the same text the link has stored.
        EXPECT_EQ(opener.targets, std::vector<std::string>{c.target});
    }
}

TEST(StaticLink, KeepsItsTargetAfterTheFirstClickAndStartsAfreshInANewDialog)
{
    AttachModuleResources();
    OpenerLog opener;
    CTestAboutDlg first;
    ShowAbout(first, [&] {
        Click(first.Link());
        // The target was fixed by the click before, so the new text changes what is shown but not
        // where the second click leads.
        first.Link()->SetWindowText("www.example.org");
        Click(first.Link());
    });
    // A new dialog object starts with an empty target and the text from the resource, so it
    // arrives at the mail address by itself.
    CTestAboutDlg second;
    ShowAbout(second, [&] { Click(second.Link()); });
    const std::string mail = "mailto:ostrel@example.org?subject=ostrel";
    EXPECT_EQ(opener.targets, (std::vector<std::string>{mail, mail, mail}));
}

TEST(StaticLink, FailureBeepsAndReportsEachTimeAndLeavesTheColour)
{
    AttachModuleResources();
    OpenerLog opener;
    opener.succeed = false;
    PrintLog printed;
    CTestAboutDlg dialog;
    // The beep counter is shared by all tests in the process, so its value is taken before the
    // clicks.
    const int beepsBefore = win32::messageBeepCount();
    ShowAbout(dialog, [&] {
        Click(dialog.Link());
        Click(dialog.Link());
        // Only a successful opening turns the link to the visited colour.
        EXPECT_EQ(dialog.m_contactLink.m_textColor, CStaticLink::s_unvisitedColor);
    });
    const std::string line =
        "\n***Error: can't navigate mailto:ostrel@example.org?subject=ostrel!***\n";
    // Two clicks give two full reports: a failure is neither remembered nor silenced, and the
    // opener is asked again each time.
    EXPECT_EQ(printed.text, line + line);
    EXPECT_EQ(win32::messageBeepCount() - beepsBefore, 2);
    EXPECT_EQ(opener.targets.size(), 2u);
}

TEST(StaticLink, PlainTextLinkIsUnderlinedAndColoured)
{
    AttachModuleResources();
    CTestAboutDlg dialog;
    ShowAbout(dialog, [&] {
        CStaticLink& link = dialog.m_contactLink;
        ASSERT_NE(link.m_underlineFont.GetSafeHandle(), nullptr);
        LOGFONT underlined{};
        // The underlined font takes over face and height of the control's own font, with
        // underlining switched on.
        link.m_underlineFont.GetLogFont(&underlined);
        EXPECT_TRUE(underlined.lfUnderline);
        LOGFONT own{};
        ASSERT_NE(link.GetFont(), nullptr);
        link.GetFont()->GetLogFont(&own);
        EXPECT_STREQ(underlined.lfFaceName, own.lfFaceName);
        EXPECT_EQ(underlined.lfHeight, own.lfHeight);

        Canvas canvas(4, 4, kPaper);
        const HBRUSH brush = AskLinkColours(dialog, canvas.dc);
        // The hollow brush and the transparent mode go together: neither the control's area nor
        // the cells behind the letters are painted, so the dialog's background stays visible.
        EXPECT_EQ(brush, static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)));
        EXPECT_EQ(canvas.dc.GetTextColor(), CStaticLink::s_unvisitedColor);
        EXPECT_EQ(canvas.dc.GetBkMode(), TRANSPARENT);
        EXPECT_EQ(canvas.dc.GetCurrentFont()->GetSafeHandle(),
                  link.m_underlineFont.GetSafeHandle());

        // A plain static control answers HTTRANSPARENT, and the mouse messages would then pass it
        // by. HTCLIENT is what lets the link receive clicks.
        EXPECT_EQ(link.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(2, 2)), HTCLIENT);
        // The low word carries the hit-test code and the high word the mouse message. TRUE says
        // the cursor is set and stops further handling.
        EXPECT_EQ(link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(link.GetSafeHwnd()),
                                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
                  TRUE);
        // Checked after WM_SETCURSOR, so that the comparison below cannot pass with two null
        // handles.
        ASSERT_NE(CStaticLink::s_linkCursor, nullptr);
        EXPECT_EQ(::GetCursor(), static_cast<HCURSOR>(CStaticLink::s_linkCursor));
    });
}

TEST(StaticLink, LinkWithoutAFontOfItsOwnIsColouredButNotUnderlined)
{
    AttachModuleResources();
    CTestAboutDlg dialog;
    // The font is taken away before CAboutDlg sets the link up, so there is none to derive an
    // underlined one from.
    dialog.m_beforeInit = [](CTestAboutDlg& dlg) { dlg.Link()->SendMessage(WM_SETFONT, 0, FALSE); };
    ShowAbout(dialog, [&] {
        ASSERT_EQ(dialog.Link()->SendMessage(WM_GETFONT), 0) << "the control still has a font";
        EXPECT_EQ(dialog.m_contactLink.m_underlineFont.GetSafeHandle(), nullptr);
        Canvas canvas(4, 4, kPaper);
        // The device context may have no font object at all; null then stands for "none" on both
        // sides of the comparison.
        const HGDIOBJ fontBefore =
            canvas.dc.GetCurrentFont() ? canvas.dc.GetCurrentFont()->GetSafeHandle() : nullptr;
        const HBRUSH brush = AskLinkColours(dialog, canvas.dc);
        EXPECT_EQ(brush, static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)));
        EXPECT_EQ(canvas.dc.GetTextColor(), CStaticLink::s_unvisitedColor);
        const HGDIOBJ fontAfter =
            canvas.dc.GetCurrentFont() ? canvas.dc.GetCurrentFont()->GetSafeHandle() : nullptr;
        EXPECT_EQ(fontAfter, fontBefore);
    });
}

TEST(StaticLink, LinkWithAnotherStyleKeepsItsLookButShowsTheHandAndNavigates)
{
    AttachModuleResources();
    OpenerLog opener;
    CTestAboutDlg dialog;
    // The type bits are replaced before initialisation, so the control is already a black frame
    // and no longer a text when the link is set up.
    dialog.m_beforeInit = [](CTestAboutDlg& dlg) {
        dlg.Link()->ModifyStyle(SS_TYPEMASK, SS_BLACKFRAME);
    };
    ShowAbout(dialog, [&] {
        CStaticLink& link = dialog.m_contactLink;
        ASSERT_EQ(link.GetStyle() & 0xFF, DWORD(SS_BLACKFRAME));
        EXPECT_EQ(link.m_underlineFont.GetSafeHandle(), nullptr);
        Canvas canvas(4, 4, kPaper);
        const COLORREF textBefore = canvas.dc.GetTextColor();
        const HBRUSH brush = AskLinkColours(dialog, canvas.dc);
        // The link leaves the colour request to the default handling: another brush, and the text
        // colour of the device context untouched.
        EXPECT_NE(brush, static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)));
        EXPECT_EQ(canvas.dc.GetTextColor(), textBefore);

        EXPECT_EQ(link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(link.GetSafeHwnd()),
                                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
                  TRUE);
        // The stored colour still changes on a click, although this style does not use it for
        // drawing.
        Click(dialog.Link());
        EXPECT_EQ(link.m_textColor, CStaticLink::s_visitedColor);
    });
    EXPECT_EQ(opener.targets, std::vector<std::string>{"mailto:ostrel@example.org?subject=ostrel"});
}

TEST(AboutDlg, SizesTheIconButtonForDoubledIconsAndKeepsItsPlace)
{
    AttachModuleResources();
    CTestAboutDlg dialog;
    CRect before;
    // The base initialisation resizes the button, so its place must be noted before that; client
    // coordinates keep the comparison free of where the dialog stands on the screen.
    dialog.m_beforeInit = [&](CTestAboutDlg& dlg) {
        dlg.GetDlgItem(IDC_ICON_BUTTON)->GetWindowRect(&before);
        dlg.ScreenToClient(&before);
    };
    const INT_PTR result = ShowAbout(dialog, [&] {
        CRect after;
        dialog.m_iconButton.GetWindowRect(&after);
        dialog.ScreenToClient(&after);
        EXPECT_EQ(after.TopLeft(), before.TopLeft());
        // With 32-pixel icons this is 2 * 32 + 8 = 72: the icon, a margin of 2 on each side and 4
        // for the shadow.
        EXPECT_EQ(after.Width(), 2 * ::GetSystemMetrics(SM_CXICON) + 8);
        EXPECT_EQ(after.Height(), 2 * ::GetSystemMetrics(SM_CYICON) + 8);
        EXPECT_EQ(dialog.m_iconButton.GetButtonStyle() & BS_TYPEMASK, UINT(BS_OWNERDRAW));
        CString text;
        dialog.m_contactLink.GetWindowText(text);
        EXPECT_EQ(std::string(text), "ostrel@example.org");
    });
    // The closing click on button 1 comes back as DoModal's result.
    EXPECT_EQ(result, IDOK);
}
