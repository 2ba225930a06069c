// cadhost's main window: the drawing view in the middle, the command line docked below, the
// cursor position in the status bar, File > Open with recent files and dropped files. Typed
// lines and picks go to the same command processor as batch mode.
#pragma once

#include "RecentFiles.h"

#include <QMainWindow>
#include <QPoint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QLabel;
class QMenu;

namespace cadhost {

class BusyIndicator;
class CommandLine;
class DrawingView;
class HostSession;
class PromptInput;

class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    // recentIni: where the recent-files list is kept.
    MainWindow(HostSession& session, const QString& recentIni, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Reads a drawing with progress and makes it the working drawing; on failure the reader's
    // message is shown in a message box and the current drawing stays. False when not opened.
    bool openDrawing(const QString& path);
    // The code page drawings are read in, whatever they declare (empty: their own).
    void setCodepage(std::string codepage) { m_codepage = std::move(codepage); }
    // None: as many as each drawing's size calls for.
    void setReadThreads(std::optional<unsigned> threads) { m_readThreads = threads; }
    // Shows the working database (after it was set from outside).
    void showWorkingDrawing();

    // Runs a line as typed at the command prompt (empty: the last command again), then every
    // line modules queued meanwhile. Returns when the command has ended.
    void runCommand(const QString& line);
    // The default context menu (as a right click in the view with nothing running).
    void showContextMenu();

    DrawingView* view() const { return m_view; }
    CommandLine* commandLine() const { return m_commandLine; }
    PromptInput* prompts() const { return m_prompts.get(); }
    bool commandRunning() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    void installEditorCommandHooks();
    void fillRecentMenu();
    // Names each damaged line of the recent list once a window.
    void reportRecentWarnings(const std::vector<std::string>& warnings);
    void chooseDrawing();
    void onLineEntered(const QString& line);
    void onPick(const QString& line);
    void showCursor(double x, double y);
    void updateTitle();
    void updatePicking();
    void print(std::string_view text);
    // The busy sign for the running command, until it waits for input or ends.
    void showCommandBusy();

    HostSession& m_session;
    std::string m_codepage;
    std::optional<unsigned> m_readThreads;
    DrawingView* m_view;
    CommandLine* m_commandLine;
    QLabel* m_position;
    QMenu* m_recentMenu = nullptr;
    std::unique_ptr<PromptInput> m_prompts;
    BusyIndicator* m_busy;
    std::string m_commandName; // of the command that runs, for the busy text
    RecentFiles m_recent;
    std::set<std::string> m_recentWarningsShown;
    std::map<QWidget*, QPoint> m_dialogPlaces; // dialogs hidden for a pick, and where they were
    bool m_loading = false;
    bool m_closePending = false;
};

} // namespace cadhost
