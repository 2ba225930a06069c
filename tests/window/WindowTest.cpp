// The whole window on the offscreen platform, with a session and a command of the test's own
// that picks with the point-and-text filter: window and crossing drags, clicks in the pick box,
// the filter, ending and cancelling the pick, repeating the last command, and the default
// context menu with a module's entry.
#include "Scenario.h"

#include <CommandLine.h>
#include <Deadline.h>
#include <DrawingView.h>
#include <HostSession.h>
#include <MainWindow.h>
#include <PromptInput.h>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <acui/DialogData.h>
#include <algorithm>
#include <arxHeaders.h>
#include <cad/DatabaseBuilder.h>
#include <cad/Host.h>
#include <cmath>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mfc/Operator.h>
#include <sys/file.h>
#include <unistd.h>
#include <windows.h>

using namespace cadhost;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAreArray;

namespace {

int g_result = 0;
std::vector<AcDbObjectId> g_ids;

resbuf* stringRb(int code, const char* text, resbuf* next)
{
    resbuf* rb = acutNewRb(code);
    rb->resval.rstring = acutNewString(text);
    rb->rbnext = next;
    return rb;
}

// Picks with the filter (-4 "<or") (0 "POINT") (0 "TEXT") (-4 "or>") and keeps what came back.
void pickCommand()
{
    resbuf* filter = stringRb(
        -4, "<or", stringRb(0, "POINT", stringRb(0, "TEXT", stringRb(-4, "or>", nullptr))));
    ads_name ss = {0, 0};
    g_result = acedSSGet(nullptr, nullptr, nullptr, filter, ss);
    g_ids.clear();
    if (g_result == RTNORM) {
        Adesk::Int32 length = 0;
        acedSSLength(ss, &length);
        for (Adesk::Int32 i = 0; i < length; ++i) {
            ads_name entity;
            AcDbObjectId id;
            if (acedSSName(ss, i, entity) == RTNORM && acdbGetObjectId(id, entity) == Acad::eOk)
                g_ids.push_back(id);
        }
        acedSSFree(ss);
    }
    acutRelRb(filter);
}

// A module's context-menu entry, as the module registers it.
class TestContext final : public AcEdUIContext
{
public:
    TestContext() : m_menu(::CreatePopupMenu())
    {
        ::AppendMenuA(m_menu, MF_STRING, 12052, "Punkte exportieren");
        ::AppendMenuA(m_menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(m_menu, MF_STRING, 32773, "Info...");
    }
    ~TestContext() override { ::DestroyMenu(m_menu); }
    void* getMenuContext(const AcRxClass*, const AcDbObjectIdArray&) override { return &m_menu; }
    void onCommand(Adesk::UInt32 id) override { chosen = id; }
    Adesk::UInt32 chosen = 0;

private:
    HMENU m_menu;
};

struct Ids
{
    AcDbObjectId p1, p2, text, line, p3, a, b, farLine;
};

Ids fillDrawing(AcDbDatabase& db)
{
    auto point = [&db](double x, double y) {
        return cad::DatabaseBuilder(db).appendEntity(
            std::make_unique<AcDbPoint>(AcGePoint3d(x, y, 0)));
    };
    auto line = [&db](double x1, double y1, double x2, double y2) {
        return cad::DatabaseBuilder(db).appendEntity(
            std::make_unique<AcDbLine>(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0)));
    };
    Ids ids;
    ids.p1 = point(10, 10);
    ids.p2 = point(30, 20); // on the border of the window below
    auto text = std::make_unique<AcDbText>();
    text->setPosition(AcGePoint3d(20, 5, 0));
    text->setHeight(2);
    text->setTextString("ABCDEFGHIJ"); // runs from x 20 to about 32: partly inside
    ids.text = cad::DatabaseBuilder(db).appendEntity(std::move(text));
    ids.line = line(5, 5, 25, 5);
    ids.p3 = point(40, 40);
    ids.a = point(60, 10);
    ids.b = point(61, 10);
    ids.farLine = line(50, 30, 80, 30);
    return ids;
}

class Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(profile.isValid());
        session = std::make_unique<HostSession>(profile.path().toStdString());
        auto db = std::make_unique<AcDbDatabase>();
        ids = fillDrawing(*db);
        cad::setWorkingDatabase(std::move(db));
        window = std::make_unique<MainWindow>(*session, profile.filePath("window.ini"));
        window->resize(900, 650);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        view = window->view();
        // Four pixels a unit, placed so that whole units fall on whole pixels.
        ViewTransform t;
        t.scale = 4;
        t.centerX = 50 + (view->width() / 2.0 - std::floor(view->width() / 2.0)) / 4;
        t.centerY = 25 - (view->height() / 2.0 - std::floor(view->height() / 2.0)) / 4;
        view->setTransform(t);
        acedRegCmds->addCommand("WINTEST", "PICK", "PICK", ACRX_CMD_MODAL, &pickCommand);
        g_result = 0;
        g_ids.clear();
    }
    void TearDown() override
    {
        acedRegCmds->removeGroup("WINTEST");
        window.reset();
        session.reset();
        cad::setWorkingDatabase(nullptr);
    }

    QPoint px(double x, double y) const { return view->transform().toScreen(x, y).toPoint(); }
    Scenario::Predicate prompt(int n) const
    {
        return [this, n] {
            return window->prompts()->waiting() && window->prompts()->promptsShown() == n;
        };
    }
    void drag(QPoint from, QPoint to) const
    {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }
    void rightClick() const { QTest::mouseClick(view, Qt::RightButton, {}, px(90, 45)); }
    // Runs the command with the scenario driving its prompts.
    void run(Scenario& scenario, const QString& command = QStringLiteral("PICK"))
    {
        scenario.start();
        window->runCommand(command);
        EXPECT_TRUE(scenario.finished()) << "stuck at: " << scenario.stuckAt();
    }
    Scenario makeScenario() const
    {
        return Scenario([this] { window->prompts()->cancelAll(); });
    }
    std::string history() const { return window->commandLine()->historyText().toStdString(); }

    QTemporaryDir profile;
    std::unique_ptr<HostSession> session;
    std::unique_ptr<MainWindow> window;
    DrawingView* view = nullptr;
    Ids ids;
};

} // namespace

TEST_F(Window, OpensWithTheCommandLineFocusedAndTheDrawingInView)
{
    EXPECT_TRUE(window->commandLine()->input()->hasFocus() || !QApplication::focusWidget());
    EXPECT_EQ(window->commandLine()->promptText(), "Command:");
    view->zoomExtents();
    EXPECT_TRUE(view->transform().visible().contains({5, 5, 80, 40}));
    EXPECT_EQ(window->windowTitle(), "Drawing1.dxf - cadhost");
}

// Another process holding the recent list's lock costs the window a bounded wait and a line on
// the command line; the drawing opens all the same.
TEST_F(Window, ARecentListThatIsLockedElsewhereDoesNotHoldTheWindow)
{
    const QString drawing = profile.filePath(QStringLiteral("plan.dxf"));
    QFile file(drawing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n");
    file.close();
    const std::string ini = profile.filePath(QStringLiteral("window.ini")).toStdString();
    const int holder = ::open((ini + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    {
        const testsupport::Watchdog bound(std::chrono::seconds(10));
        EXPECT_TRUE(window->openDrawing(drawing));
    }
    ::close(holder);
    EXPECT_THAT(history(), HasSubstr("The list of recent files was not stored: " + ini +
                                     ".lock: another process holds the lock for longer than "
                                     "2000 ms\n"));
    EXPECT_EQ(window->windowTitle(), "plan.dxf - cadhost");
    EXPECT_TRUE(RecentFiles(QString::fromStdString(ini)).files().isEmpty());
}

// A hand-edited recent list with a damaged line: the line is named on the command line once, when
// the list is read, and the rest of the list is offered.
TEST_F(Window, ADamagedLineOfTheRecentListIsNamedOnce)
{
    const std::string ini = profile.filePath(QStringLiteral("window.ini")).toStdString();
    QFile file(QString::fromStdString(ini));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[RecentFiles]\nFile1=/plans/a.dxf\nFile2=\"/plans/b.dxf\n");
    file.close();
    QMenu* recent = nullptr;
    for (QAction* action : window->menuBar()->actions()) {
        for (QAction* item : action->menu() ? action->menu()->actions() : QList<QAction*>()) {
            if (item->text() == QStringLiteral("Open &Recent"))
                recent = item->menu();
        }
    }
    ASSERT_NE(recent, nullptr);
    for (int opened = 0; opened < 2; ++opened)
        emit recent->aboutToShow();
    const std::string warning = "Warning: recent files " + ini +
                                ":3: the value of File2 has no closing quote; it is left out\n";
    const std::string shown = history();
    EXPECT_THAT(shown, HasSubstr(warning));
    EXPECT_EQ(shown.find(warning), shown.rfind(warning));
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(recent->actions().front()->text(), QStringLiteral("&1 /plans/a.dxf"));
}

// Left to right: wholly inside (the point on the border counts, the text partly inside does
// not); the line inside is filtered out and not highlighted. Right to left: touching counts.
TEST_F(Window, WindowAndCrossingDragsSelectAsTheEditorDoes)
{
    bool highlightedRight = false;
    Scenario window1 = makeScenario();
    window1.step("drag a window", prompt(1), [&] { drag(px(0, 0), px(30, 20)); });
    window1.step("end with a right click", prompt(2), [&] {
        highlightedRight = view->isHighlighted(ids.p1) && view->isHighlighted(ids.p2) &&
                           !view->isHighlighted(ids.line) && !view->isHighlighted(ids.text);
        rightClick();
    });
    run(window1);
    EXPECT_EQ(g_result, RTNORM);
    EXPECT_THAT(g_ids, UnorderedElementsAreArray({ids.p1, ids.p2}));
    EXPECT_TRUE(highlightedRight);
    EXPECT_THAT(history(), HasSubstr("filtered out"));

    Scenario crossing = makeScenario();
    crossing.step("drag a crossing", prompt(3), [&] { drag(px(30, 20), px(0, 0)); });
    crossing.step("end with Enter", prompt(4),
                  [&] { QTest::keyClick(window->commandLine()->input(), Qt::Key_Return); });
    run(crossing);
    EXPECT_EQ(g_result, RTNORM);
    EXPECT_THAT(g_ids, UnorderedElementsAreArray({ids.p1, ids.p2, ids.text}));
    EXPECT_FALSE(view->isHighlighted(ids.p1)) << "the highlight goes when the pick ends";
}

// While the command works the busy cursor shows and the status bar says what runs; while its
// prompt waits for the user, neither.
TEST_F(Window, BusySignShowsWhileTheCommandWorksAndNotWhileItWaits)
{
    QStringList messages;
    QObject::connect(window->statusBar(), &QStatusBar::messageChanged,
                     [&messages](const QString& text) { messages << text; });
    bool idleAtPrompt = false;
    Scenario scenario = makeScenario();
    scenario.step("answer the prompt", prompt(1), [&] {
        idleAtPrompt =
            !QGuiApplication::overrideCursor() && window->statusBar()->currentMessage().isEmpty();
        QTest::keyClicks(window->commandLine()->input(), "ALL");
        QTest::keyClick(window->commandLine()->input(), Qt::Key_Return);
    });
    scenario.step("end", prompt(2), [&] {
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        rightClick();
    });
    run(scenario);
    EXPECT_TRUE(idleAtPrompt);
    EXPECT_TRUE(messages.contains(QStringLiteral("Running PICK...")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the sign goes with the command";
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
}

// The nearest of two points in the pick box wins; a click on a line alone picks nothing.
TEST_F(Window, ClickPicksTheNearestAndTheFilterKeepsLinesOut)
{
    Scenario scenario = makeScenario();
    scenario.step("click near b", prompt(1),
                  [&] { QTest::mouseClick(view, Qt::LeftButton, {}, px(60.75, 10)); });
    scenario.step("click on the line", prompt(2),
                  [&] { QTest::mouseClick(view, Qt::LeftButton, {}, px(65, 30)); });
    scenario.step("end", prompt(3), [&] { rightClick(); });
    run(scenario);
    EXPECT_EQ(g_result, RTNORM);
    EXPECT_THAT(g_ids, UnorderedElementsAreArray({ids.b}));
}

// Esc typed while the view has the focus reaches the command line and cancels the pick.
TEST_F(Window, EscCancelsThePickWithTheHostsResult)
{
    Scenario scenario = makeScenario();
    scenario.step("click a", prompt(1),
                  [&] { QTest::mouseClick(view, Qt::LeftButton, {}, px(60, 10)); });
    scenario.step("Esc in the view", prompt(2), [&] {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Escape);
    });
    run(scenario);
    EXPECT_EQ(g_result, RTCAN);
    EXPECT_TRUE(g_ids.empty());
    EXPECT_THAT(history(), HasSubstr("*Cancel*"));
    EXPECT_FALSE(window->prompts()->waiting());
}

// Keys typed in the view go to the command line; the typed options still work; Enter on an
// empty command line repeats the last command.
TEST_F(Window, TypedOptionsAndRepeatingTheLastCommand)
{
    Scenario scenario = makeScenario();
    scenario.step("type a window in the view", prompt(1), [&] {
        view->setFocus();
        QTest::keyClicks(view, "W 0,0 30,20");
        QTest::keyClick(view, Qt::Key_Return);
    });
    scenario.step("end with the space bar", prompt(2),
                  [&] { QTest::keyClick(window->commandLine()->input(), Qt::Key_Space); });
    run(scenario);
    EXPECT_THAT(g_ids, UnorderedElementsAreArray({ids.p1, ids.p2}));

    Scenario again = makeScenario();
    again.step("pick a", prompt(3),
               [&] { QTest::mouseClick(view, Qt::LeftButton, {}, px(60, 10)); });
    again.step("end", prompt(4), [&] { rightClick(); });
    run(again, QString());
    EXPECT_THAT(g_ids, UnorderedElementsAreArray({ids.a}));
    const std::string text = history();
    EXPECT_THAT(text, HasSubstr("Command: PICK\n"));
    EXPECT_NE(text.find("Command: PICK\n"), text.rfind("Command: PICK\n"));
}

// The module's entry is a submenu under its caption; the host's items follow; choosing an item
// reaches the module's context object.
TEST_F(Window, DefaultContextMenuHoldsTheModulesEntry)
{
    TestContext context;
    ASSERT_TRUE(acedAddDefaultContextMenu(&context, this, "Punkte exportieren"));
    QStringList top, sub;
    Scenario scenario = makeScenario();
    scenario.step(
        "choose Info...", [] { return QApplication::activePopupWidget() != nullptr; },
        [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction* info = nullptr;
            for (QAction* action : menu->actions()) {
                top << action->text();
                if (!action->menu())
                    continue;
                for (QAction* item : action->menu()->actions()) {
                    sub << item->text();
                    if (item->text() == "Info...")
                        info = item;
                }
            }
            if (info)
                info->trigger();
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
    scenario.start();
    window->showContextMenu();
    acedRemoveDefaultContextMenu(&context);
    EXPECT_TRUE(scenario.finished()) << scenario.stuckAt();
    EXPECT_THAT(top, ::testing::Contains("Punkte exportieren"));
    EXPECT_THAT(top, ::testing::Contains("Zoom extents"));
    EXPECT_EQ(sub, QStringList({"Punkte exportieren", "", "Info..."}));
    EXPECT_EQ(context.chosen, 32773u);
}

// The module's point list dialog, owned by the drawing view, opens centred over the window. It
// steps aside for "Punkte hinzufügen" (BeginEditorCommand): it is hidden while the view takes
// the pick, and comes back where it was, taking clicks again.
TEST_F(Window, PointListOpensCentredAndComesBackWhereItWasAfterAPick)
{
    acui::setProfileDir(profile.path().toStdString());
    for (const char* key : {"LayerPoint", "LayerNumber", "LayerHeight"})
        ASSERT_TRUE(acui::writeDialogData("ostrel", key, "0"));
    ASSERT_TRUE(acui::writeDialogData("ostrel", "Delimiter", ";"));
    const auto module = session->modules().load(OSTREL_BIN_DIR "/ostrel.arx");
    ASSERT_TRUE(module) << module.error();

    QPointer<QWidget> dialog;
    QPoint placeBefore, placeAfter, centreOffset;
    bool hiddenDuringPick = false;
    bool enabledAfter = false;
    auto dialogShown = [&] {
        return dialog && dialog->isVisible() && !window->prompts()->waiting();
    };
    Scenario scenario = makeScenario();
    scenario.step("pick two points", prompt(1), [&] { drag(px(0, 0), px(30, 20)); });
    scenario.step("end the pick", prompt(2), [&] { rightClick(); });
    scenario.blockingStep(
        "right click on the list", [&] { return QApplication::activeModalWidget() != nullptr; },
        [&] {
            dialog = QApplication::activeModalWidget();
            placeBefore = dialog->pos();
            centreOffset = dialog->geometry().center() - window->geometry().center();
            mfc::applyOperatorLine("@rclick 213");
        });
    scenario.step(
        "choose Punkte hinzufügen", [] { return QApplication::activePopupWidget() != nullptr; },
        [&] {
            for (QAction* action : QApplication::activePopupWidget()->actions()) {
                if (action->text().contains("hinzuf"))
                    action->trigger();
            }
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
    scenario.step("pick a while the dialog is away", prompt(3), [&] {
        hiddenDuringPick = dialog && !dialog->isVisible();
        QTest::mouseClick(view, Qt::LeftButton, {}, px(60, 10));
    });
    scenario.step("end the second pick", prompt(4), [&] { rightClick(); });
    scenario.step("close the dialog", dialogShown, [&] {
        placeAfter = dialog->pos();
        enabledAfter = dialog->isEnabled();
        mfc::cancelInnermostModal();
    });
    run(scenario, QStringLiteral("OSTREL"));
    EXPECT_LE(centreOffset.manhattanLength(), 8) << centreOffset.x() << "," << centreOffset.y();
    EXPECT_TRUE(hiddenDuringPick);
    EXPECT_EQ(placeAfter, placeBefore);
    EXPECT_TRUE(enabledAfter);
    EXPECT_TRUE(window->isEnabled()) << "the window stays disabled after the dialog";
    const auto unloaded = session->modules().unload("ostrel");
    EXPECT_TRUE(unloaded) << unloaded.error();
}
