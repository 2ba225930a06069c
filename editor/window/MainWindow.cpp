// The main window: wiring the view, the command line and the prompts to the session.
#include "MainWindow.h"

#include "BusyIndicator.h"
#include "CommandLine.h"
#include "DrawingView.h"
#include "OpenProgress.h"
#include "PromptInput.h"

#include <CommandProcessor.h>
#include <Drawing.h>
#include <HostSession.h>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <acui/EditorCommand.h>
#include <arxHeaders.h>
#include <cad/DatabaseQueries.h>
#include <cad/Host.h>
#include <cad/RToS.h>
#include <mfc/HostWindow.h>

namespace cadhost {

// Joins the drawing view, the command line and the prompts to the session's command processor. A
// typed line answers the prompt that is waiting or, with none waiting, starts a command through
// runCommand, which then drains the processor's queue; a pick in the view goes to the prompt by
// the same deliver call. The constructor installs hooks that hold this window, and the destructor
// takes them out again. m_loading and commandRunning() turn away new work while a drawing loads or
// a command runs, and m_closePending puts off a close until the command has returned.
MainWindow::MainWindow(HostSession& session, const QString& recentIni, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_view(new DrawingView(this)),
      m_commandLine(new CommandLine), m_position(new QLabel(this)),
      m_busy(new BusyIndicator(*statusBar(), this)), m_recent(recentIni)
{
    m_prompts = std::make_unique<PromptInput>(*m_commandLine);
    setCentralWidget(m_view);
    auto* dock = new QDockWidget(QStringLiteral("Command line"), this);
    dock->setObjectName(QStringLiteral("commandLineDock"));
    // DockWidgetClosable is left out, so the user can move or float the command line but not close
    // it.
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    dock->setWidget(m_commandLine);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    resizeDocks({dock}, {160}, Qt::Vertical);
    statusBar()->addPermanentWidget(m_position);
    setAcceptDrops(true);
    buildMenus();
    resize(1100, 760);

    m_view->setKeyTarget(m_commandLine->input());
    connect(m_commandLine, &CommandLine::lineEntered, this, &MainWindow::onLineEntered);
    connect(m_commandLine, &CommandLine::cancelled, this, [this] { m_prompts->cancel(); });
    connect(m_view, &DrawingView::pickLine, this, &MainWindow::onPick);
    connect(m_view, &DrawingView::pickEnded, this, [this] {
        // The busy message goes up before the answer is handed over; updatePicking takes it down
        // when the next prompt waits.
        showCommandBusy();
        m_prompts->deliver(std::string());
    });
    // The zero timer lets the view's mouse handler return first, since the menu may go on to run a
    // whole command.
    connect(m_view, &DrawingView::contextMenuWanted, this,
            [this] { QTimer::singleShot(0, this, &MainWindow::showContextMenu); });
    connect(m_view, &DrawingView::cursorMoved, this, &MainWindow::showCursor);
    connect(m_prompts.get(), &PromptInput::waitingChanged, this, &MainWindow::updatePicking);

    cad::setPrintSink([this](std::string_view text) { print(text); });
    cad::setInputSource(m_prompts.get());
    cad::setSelectionObserver(
        [this](std::span<const AcDbObjectId> ids) { m_view->setHighlighted(ids); });
    m_session.processor().setPrompter(m_prompts.get());
    cad::setDialogParents(mfc::wrapWidget(m_view), mfc::wrapWidget(this));
    installEditorCommandHooks();
    showWorkingDrawing();
    m_commandLine->setFocus();
}

// Waiting prompts are cancelled first, while the hooks still stand. Each hook is then cleared,
// because its lambda or pointer refers to this window or to m_prompts and would dangle afterwards.
// A hook added to the constructor needs its counterpart here.
MainWindow::~MainWindow()
{
    m_prompts->cancelAll();
    m_session.processor().setPrompter(nullptr);
    acui::setEditorCommandHooks({});
    cad::setDialogParents(nullptr, nullptr);
    cad::setSelectionObserver(nullptr);
    cad::setInputSource(nullptr);
    cad::setPrintSink(nullptr);
}

// A dialog that steps aside for a pick hides itself; the window takes the input meanwhile, and
// the dialog comes back where it was.
void MainWindow::installEditorCommandHooks()
{
    acui::EditorCommandHooks hooks;
    hooks.begin = [this](CWnd* dialog) {
        if (QWidget* widget = dialog ? mfc::widgetOf(dialog->GetSafeHwnd()) : nullptr)
            m_dialogPlaces[widget] = widget->pos();
        activateWindow();
        m_commandLine->setFocus();
    };
    hooks.complete = [this](CWnd* dialog) {
        QWidget* widget = dialog ? mfc::widgetOf(dialog->GetSafeHwnd()) : nullptr;
        // Only dialogs whose place begin stored are moved. A null dialog looks up a null key,
        // which begin never stores, so it ends here too.
        const auto place = m_dialogPlaces.find(widget);
        if (place == m_dialogPlaces.end())
            return;
        widget->move(place->second);
        // A place serves one pick only; a stale entry could otherwise match a later widget at the
        // same address.
        m_dialogPlaces.erase(place);
    };
    acui::setEditorCommandHooks(std::move(hooks));
}

void MainWindow::print(std::string_view text)
{
    m_commandLine->print(text);
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Open..."), QKeySequence::Open, this,
                    &MainWindow::chooseDrawing);
    m_recentMenu = file->addMenu(QStringLiteral("Open &Recent"));
    // The submenu is filled each time it opens, so it shows the list as stored at that moment.
    connect(m_recentMenu, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"), QKeySequence::Quit, this, &QWidget::close);
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(QStringLiteral("Zoom &Extents"), m_view, &DrawingView::zoomExtents);
}

void MainWindow::fillRecentMenu()
{
    m_recentMenu->clear();
    const RecentFiles::List recent = m_recent.read();
    reportRecentWarnings(recent.warnings);
    const QStringList& files = recent.files;
    if (files.isEmpty()) {
        m_recentMenu->addAction(QStringLiteral("(none)"))->setEnabled(false);
        return;
    }
    for (int i = 0; i < files.size(); ++i) {
        const QString& path = files[i];
        // The path is substituted last, so a percent sign in it is not taken for a placeholder: i
        // = 0 gives "&1 " and the path. The lambda copies the path because the list is gone when
        // the action fires.
        m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path), this,
                                [this, path] { openDrawing(path); });
    }
}

// The list is read again at each menu opening and each opened drawing; the set lets a given
// warning through only the first time.
void MainWindow::reportRecentWarnings(const std::vector<std::string>& warnings)
{
    for (const std::string& warning : warnings) {
        if (m_recentWarningsShown.insert(warning).second)
            print("\nWarning: recent files " + warning + "\n");
    }
}

void MainWindow::chooseDrawing()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open drawing"), QString(),
                                     QStringLiteral("Drawings (*.dxf *.DXF);;All files (*)"));
    if (!path.isEmpty())
        openDrawing(path);
}

// Returns true only once the new drawing is in place. When busy, cancelled or failed it returns
// false before the working database is touched, so the current drawing stays.
bool MainWindow::openDrawing(const QString& path)
{
    if (commandRunning() || m_loading) {
        QMessageBox::information(this, QStringLiteral("Open drawing"),
                                 QStringLiteral("Finish the running command first."));
        return false;
    }
    const QString name = QFileInfo(path).fileName();
    m_loading = true;
    centralWidget()->setEnabled(false);
    m_commandLine->setEnabled(false);
    bool cancelled = false;
    // The lambda limits the progress object to the read: it is gone before the window is enabled
    // again or a message box appears. Its cancelled state is copied out before that.
    auto drawing = [&] {
        OpenProgress progress(this, name);
        dxf::ReadOptions options;
        options.progress = progress.callback();
        options.codepage = m_codepage;
        options.threads = m_readThreads;
        auto read = readDrawing(path.toStdString(), options);
        cancelled = progress.cancelled();
        return read;
    }();
    m_loading = false;
    centralWidget()->setEnabled(true);
    m_commandLine->setEnabled(true);
    m_commandLine->setFocus();
    // Tested before the error, so a cancelled read gets one printed line and no warning box,
    // whatever the read returned.
    if (cancelled) {
        print("\nOpening " + name.toStdString() + " cancelled.\n");
        return false;
    }
    if (!drawing) {
        const std::string message = drawing.error().message();
        print("\n" + message + "\n");
        QMessageBox::warning(this, QStringLiteral("Open drawing"), QString::fromStdString(message));
        return false;
    }
    // The view keeps a plain pointer to its database, so it lets go of the old one before that is
    // replaced.
    m_view->setDatabase(nullptr);
    cad::setWorkingDatabase(std::move(drawing.value().database));
    for (const std::string& line : drawing.value().warnings)
        print("\n" + line);
    // The list stored now takes the place of what its damaged lines held: they are named first.
    reportRecentWarnings(m_recent.read().warnings);
    // A failure here is only printed: the drawing is already open, and the result stays true.
    if (const std::string error = m_recent.add(path); !error.empty())
        print("\nThe list of recent files was not stored: " + error + "\n");
    showWorkingDrawing();
    print("\nOpened " + path.toStdString() + ".\n");
    return true;
}

void MainWindow::showWorkingDrawing()
{
    m_busy->show(QStringLiteral("Preparing the view of the drawing..."));
    m_view->setDatabase(cad::workingDatabase());
    updateTitle();
}

// Without a database or a file name the title falls back to "Drawing1.dxf - cadhost"; otherwise
// only the last part of the path is shown.
void MainWindow::updateTitle()
{
    const AcDbDatabase* db = cad::workingDatabase();
    QString name = QStringLiteral("Drawing1.dxf");
    if (db && !cad::fileName(*db).empty())
        name = QFileInfo(QString::fromStdString(cad::fileName(*db))).fileName();
    setWindowTitle(name + QStringLiteral(" - cadhost"));
}

bool MainWindow::commandRunning() const
{
    return m_session.processor().commandRunning() || m_prompts->waiting();
}

void MainWindow::showCommandBusy()
{
    m_busy->show(QStringLiteral("Running %1...").arg(QString::fromStdString(m_commandName)));
}

void MainWindow::onLineEntered(const QString& line)
{
    // Must come before the commandRunning() test, which is also true while a prompt waits and
    // would drop the answer.
    if (m_prompts->waiting()) {
        showCommandBusy();
        m_prompts->deliver(line.toStdString());
        return;
    }
    if (commandRunning() || m_loading)
        return;
    // Run it after the key press that brought it has been handled.
    QTimer::singleShot(0, this, [this, line] { runCommand(line); });
}

// Needs no test for a waiting prompt: updatePicking turns picking on only while one waits.
void MainWindow::onPick(const QString& line)
{
    showCommandBusy();
    m_prompts->deliver(line.toStdString());
}

// An empty line repeats the last command. If there is none, nothing is executed for it, but the
// queue is still drained.
void MainWindow::runCommand(const QString& typed)
{
    CommandProcessor& processor = m_session.processor();
    std::string line = typed.trimmed().toStdString();
    if (line.empty())
        line = processor.lastCommand();
    m_commandLine->endLine();
    print("Command: " + line + "\n");
    m_commandName = line.substr(0, line.find(' '));
    if (!line.empty()) {
        showCommandBusy();
        processor.execute(line);
    }
    // The flag is tested again before each entry because a close may be asked for while a command
    // runs; the entries left are then not started.
    while (!m_closePending) {
        auto pending = processor.takePending();
        if (!pending)
            break;
        if (pending->echo) {
            m_commandLine->endLine();
            print("Command: " + pending->text + "\n");
        }
        m_commandName = pending->text.substr(0, pending->text.find(' '));
        showCommandBusy();
        processor.execute(pending->text);
    }
    m_commandLine->setPrompt("Command:");
    m_busy->hide();
    // A drawing may have changed under the command; the view redraws what is there now.
    m_view->update();
    // Repeats the close that closeEvent refused, after this call has returned and the command no
    // longer counts as running.
    if (m_closePending)
        QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::showContextMenu()
{
    // Tested here because the call comes through a timer, and a command or a load may have started
    // since the click.
    if (commandRunning() || m_loading)
        return;
    m_session.processor().showDefaultContextMenu(
        {HostMenuItem{"Zoom extents", [this] { m_view->zoomExtents(); }}});
    // What was chosen usually queued a command; it runs as if typed.
    if (m_session.processor().hasPending()) {
        // Only the first entry is taken here; runCommand drains the rest in its own loop.
        auto first = m_session.processor().takePending();
        if (first)
            runCommand(QString::fromStdString(first->text));
    }
}

void MainWindow::updatePicking()
{
    if (m_prompts->waiting())
        m_busy->hide();
    // Both conditions are needed: a prompt that waits for something other than a selection must
    // not receive pick lines.
    m_view->setPicking(m_prompts->waiting() && cad::selectionActive());
    if (!m_prompts->waiting())
        m_view->setHighlighted({});
}

void MainWindow::showCursor(double x, double y)
{
    char bx[cad::kRToSBufferSize] = {};
    char by[cad::kRToSBufferSize] = {};
    // The two -1 arguments select the drawing's current linear units and precision. If either
    // conversion fails, the last position shown stays.
    if (acdbRToS(x, -1, -1, bx) != RTNORM || acdbRToS(y, -1, -1, by) != RTNORM)
        return;
    m_position->setText(QStringLiteral("%1, %2").arg(QString::fromUtf8(bx), QString::fromUtf8(by)));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (commandRunning()) {
        // The running command unwinds first (its prompts see Esc); then the window closes.
        m_closePending = true;
        // m_closePending is already set at this point, so when the cancelled command unwinds,
        // runCommand stops its queue and closes the window.
        m_prompts->cancelAll();
        event->ignore();
        return;
    }
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // hasUrls() guards first() against an empty list. Only the first entry counts, here and in
    // dropEvent, which relies on this test.
    if (event->mimeData()->hasUrls() && event->mimeData()->urls().first().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString path = event->mimeData()->urls().first().toLocalFile();
    event->acceptProposedAction();
    // Opening may show message boxes, so it waits until the drop has been handled; openDrawing
    // itself refuses if a command is running.
    QTimer::singleShot(0, this, [this, path] { openDrawing(path); });
}

} // namespace cadhost
