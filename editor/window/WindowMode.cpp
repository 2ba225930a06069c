// Start-up and shut-down of window mode.
#include "WindowMode.h"

#include "MainWindow.h"

#include <HostSession.h>
#include <Options.h>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <acui/DialogData.h>
#include <cad/Host.h>

namespace cadhost {

namespace {

QString recentFilesIni()
{
    const QString dir = QString::fromStdString(acui::profileDir());
    QDir().mkpath(dir);
    return dir + QStringLiteral("/window.ini");
}

} // namespace

int runWindowMode(const Options& options, int argc, char** argv, const std::string& programDir)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cadhost"));
    applyStartOptions(options);

    int status = 0;
    {
        // The session outlives the window: modules unloaded at its end print to standard output.
        HostSession session(programDir);
        session.startNewDrawing();
        MainWindow window(session, recentFilesIni());
        window.setCodepage(options.codepage.value_or(""));
        window.setReadThreads(options.threads);
        window.show();
        // A person sees the failure on the command line and can load the module with ARXLOAD.
        for (const ModuleLoadFailure& failed : session.loadStartupModules(options.modules))
            cad::print("\nCannot load " + failed.error + "\n");
        if (options.drawing) {
            const QString path = QString::fromStdString(*options.drawing);
            QTimer::singleShot(0, &window, [&window, path] { window.openDrawing(path); });
        }
        status = app.exec();
    }
    cad::setWorkingDatabase(nullptr);
    return status;
}

} // namespace cadhost
