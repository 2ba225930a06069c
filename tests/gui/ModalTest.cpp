// Modal dialogs driven by operator lines: nesting (dialog -> dialog -> message box), Esc,
// close box, a framework exception from a handler, and lines that cannot be applied.
#include "GuiSupport.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <unistd.h>

using namespace guitest;

TEST(Modal, ADialogOpensADialogThatOpensAMessageBox)
{
    testModule();
    ScriptDriver driver;
    // The first two lines open the inner dialog and its message box, and @dump describes the box
    // without closing it. The last three then close the box, the inner dialog and the main dialog,
    // innermost first.
    driver.add({"@click Inner", "@click 301", "@dump", "@answer ok", "@click OK", "@close"});
    CMainDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The streamed part is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(driver.errors.empty()) << driver.errors.front();
    ASSERT_EQ(dlg.m_events.size(), 1u);
    EXPECT_EQ(dlg.m_events[0], "inner 1 box 1");
    EXPECT_NE(driver.transcript.find("Achtung: innen\n"), std::string::npos);
    EXPECT_NE(driver.transcript.find(
                  "message box \"cadhost\" icon=warning buttons=ok\n  text \"Achtung: innen\"\n"),
              std::string::npos);
    EXPECT_EQ(mfc::modalDepth(), 0);
}

TEST(Modal, OkExchangesDataAndEscCancels)
{
    testModule();
    {
        ScriptDriver driver;
        // Everything after the id and one blank is the text, so the semicolon does not start a
        // comment and the trailing blank is kept.
        driver.add({"@type 204 ; mit Blank ", "@select 206 Punkt", "@click OK"});
        CMainDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(driver.errors.empty());
        EXPECT_EQ(dlg.m_text, "; mit Blank ");
        EXPECT_EQ(dlg.m_index, 3); // sorted ignoring case: 0, HOEHE, Höhe, Punkt, punkte
    }
    {
        ScriptDriver driver; // no lines: the wait ends with Esc
        CMainDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // Esc leaves without copying the controls back, so the member keeps its initial value.
        EXPECT_EQ(dlg.m_text, "start");
    }
}

TEST(Modal, EnterIsTheDefaultCommandAndEscapeCancels)
{
    testModule();
    // Sends one key press per wait and returns, in place of script lines. The test changes the key
    // between the two dialogs.
    struct Probe : mfc::ModalDriver
    {
        int key = Qt::Key_Return;
        void runModal() override
        {
            QWidget* w = QApplication::activeModalWidget();
            // A visible window with the main dialog's caption is preferred to the active modal
            // widget, which serves as the fallback.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && top->windowTitle() == "Haupt")
                    w = top;
            }
            ASSERT_NE(w, nullptr);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &press);
        }
    } probe;
    // ScriptDriver does this in its constructor; with the plain probe the test has to do it
    // itself.
    mfc::ensureApplication();
    mfc::setModalDriver(&probe);
    CMainDlg enter;
    EXPECT_EQ(enter.DoModal(), IDOK);
    probe.key = Qt::Key_Escape;
    CMainDlg escape;
    EXPECT_EQ(escape.DoModal(), IDCANCEL);
    // The probe is a local object, so its registration has to end before the test returns.
    mfc::setModalDriver(nullptr);
}

TEST(Modal, AFileExceptionFromAHandlerIsReportedAndTheDialogGoesOn)
{
    testModule();
    ScriptDriver driver;
    // The throw from 203 brings up an error box, which @dump records and "@answer ok" closes. The
    // main dialog is still usable then: it opens the inner dialog, whose OK gives 1, while its box
    // result stays 0 because 301 was not clicked.
    driver.add({"@click 203", "@dump", "@answer ok", "@click Inner", "@click OK", "@close"});
    CMainDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.errors.empty()) << driver.errors.front();
    ASSERT_EQ(dlg.m_events.size(), 2u);
    EXPECT_EQ(dlg.m_events[0], "fail");
    EXPECT_EQ(dlg.m_events[1], "inner 1 box 0");
    EXPECT_NE(driver.transcript.find(
                  "icon=error buttons=ok\n  text \"Access to /daten/punkte.txt was denied."),
              std::string::npos)
        << driver.transcript;
}

namespace {

// Notes where each modal dialog stands when it starts to wait.
struct PlacementDriver : ScriptDriver
{
    std::vector<QRect> placed;
    void runModal() override
    {
        // Taken before the base loop runs, because the dialog is closed when that loop returns.
        // The outer dialog waits first, so entry 0 is the main dialog and entry 1 the inner one.
        if (QWidget* w = QApplication::activeModalWidget())
            placed.push_back(w->frameGeometry());
        ScriptDriver::runModal();
    }
};

// Puts itself at a place of its own while it starts.
class CPlacedInnerDlg : public CInnerDlg
{
public:
    using CInnerDlg::CInnerDlg;
    BOOL OnInitDialog() override
    {
        CInnerDlg::OnInitDialog();
        CRect rect;
        // The current rectangle is read only for its size, so MoveWindow changes the position
        // alone.
        GetWindowRect(&rect);
        MoveWindow(7, 9, rect.Width(), rect.Height());
        return TRUE;
    }
};

class CPlacingMainDlg : public CMainDlg
{
protected:
    // The base handler is not virtual, so this one merely hides it. The class needs its own map
    // entry for 201, which is found before the one in CMainDlg's map.
    void OnInner()
    {
        CPlacedInnerDlg inner(this);
        inner.DoModal();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPlacingMainDlg, CMainDlg)
ON_COMMAND(201, OnInner)
END_MESSAGE_MAP()

} // namespace

TEST(Modal, ADialogThatDoesNotPlaceItselfOpensCentredOverItsOwner)
{
    testModule();
    {
        PlacementDriver driver;
        driver.add({"@click Inner", "@click OK", "@close"});
        CMainDlg dlg;
        dlg.DoModal();
        ASSERT_EQ(driver.placed.size(), 2u);
        const QPoint screenCentre = QApplication::primaryScreen()->availableGeometry().center();
        // Halving odd widths and heights rounds, so a distance of two pixels, counted over both
        // axes together, still passes as centred.
        EXPECT_LE((driver.placed[0].center() - screenCentre).manhattanLength(), 2);
        EXPECT_LE((driver.placed[1].center() - driver.placed[0].center()).manhattanLength(), 2);
    }
    {
        PlacementDriver driver;
        driver.add({"@click Inner", "@click OK", "@close"});
        CPlacingMainDlg dlg;
        dlg.DoModal();
        ASSERT_EQ(driver.placed.size(), 2u);
        EXPECT_EQ(driver.placed[1].topLeft(), QPoint(7, 9));
    }
}

TEST(Modal, LinesThatCannotBeAppliedSayWhy)
{
    testModule();
    // No dialog is open yet, so there is nothing that could take the click.
    EXPECT_FALSE(mfc::applyOperatorLine("@click 1").ok);
    ScriptDriver driver;
    // Six lines fail and the loop carries on after each, until @close ends the dialog. The error
    // for "@menu 1" is counted but its text is not compared.
    driver.add({"@click 999", "@answer ok", "@select 206 Nichts", "@type 201 x", "@row 7",
                "@menu 1", "@close"});
    CMainDlg dlg;
    dlg.DoModal();
    ASSERT_EQ(driver.errors.size(), 6u);
    EXPECT_EQ(driver.errors[0], "@click 999: the dialog has no control 999");
    EXPECT_EQ(driver.errors[1], "@answer ok: @answer does not apply to a dialog");
    EXPECT_EQ(driver.errors[2], "@select 206 Nichts: drop-down list 206 has no entry \"Nichts\"");
    EXPECT_EQ(driver.errors[3], "@type 201 x: control 201 (button) does not take @type");
    EXPECT_EQ(driver.errors[4], "@row 7: the list has 5 rows; there is no row 7");
}

TEST(Modal, ShotSavesAPictureOfTheOpenDialog)
{
    testModule();
    std::string path = "/tmp/mfc_shot_" + std::to_string(::getpid()) + ".png";
    ScriptDriver driver;
    driver.add({"@shot " + path, "@shot", "@close"});
    CMainDlg dlg;
    dlg.DoModal();
    ASSERT_EQ(driver.errors.size(), 1u);
    EXPECT_EQ(driver.errors[0], "@shot: @shot needs a file name");
    // Loading gives a null image if the file is absent or unreadable, so this shows that a real
    // picture was written.
    QImage shot(QString::fromStdString(path));
    EXPECT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 340); // the template's 340 dialog units, at more than one pixel each
    std::remove(path.c_str());
}

TEST(Modal, WindowModeRunsARealEventLoop)
{
    testModule();
    mfc::ensureApplication();
    // With a driver registered, the dialog would be handed to the script instead of waiting in an
    // event loop. Earlier tests must have withdrawn theirs.
    ASSERT_EQ(mfc::modalDriver(), nullptr);
    // A person's click on "Abbrechen", queued on the event loop that DoModal runs.
    auto clickLater = [](const char* caption) {
        // A zero timer fires only once an event loop runs, so the click can be queued before
        // DoModal starts to wait. The captured pointer refers to a literal, which outlives the
        // timer.
        QTimer::singleShot(0, [caption] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible())
                    continue;
                for (QPushButton* b : top->findChildren<QPushButton*>()) {
                    // text() returns a copy, so removing the mnemonic mark for the comparison
                    // leaves the button's caption alone.
                    if (b->text().remove('&') == caption && b->isVisible()) {
                        b->click();
                        // The click can close the dialog, so the search stops here and does not go
                        // on through lists of widgets that may be gone.
                        return;
                    }
                }
            }
        });
    };
    struct Inner : CMainDlg
    {
        std::function<void()> m_onInit;
        BOOL OnInitDialog() override
        {
            CMainDlg::OnInitDialog();
            m_onInit();
            return TRUE;
        }
    } dlg;
    // Has to be set before DoModal, because OnInitDialog calls it and an empty std::function
    // throws.
    dlg.m_onInit = [&] { clickLater("Abbrechen"); };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(mfc::modalDepth(), 0);
}

// A message box in the window is read on the screen; only a batch run's transcript gets its text.
TEST(Modal, AMessageBoxInTheWindowPrintsNothing)
{
    testModule();
    mfc::ensureApplication();
    ASSERT_EQ(mfc::modalDriver(), nullptr);
    // Queued before the box opens, since AfxMessageBox does not return until it has been answered.
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                box->button(QMessageBox::Ok)->click();
        }
    });
    testing::internal::CaptureStdout();
    const int answer =
        AfxMessageBox("Es konnten keine Voreinstellungen gefunden werden", MB_OK | MB_ICONWARNING);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(answer, IDOK);
}
