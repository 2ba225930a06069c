// cadhost_shots: pictures of the cadhost window for the README, on the offscreen platform: the
// drawing at its extents, a crossing being dragged at the module's pick prompt, and the picked
// objects highlighted.
#include "DrawingView.h"
#include "MainWindow.h"
#include "PromptInput.h"

#include <HostSession.h>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <acui/DialogData.h>
#include <cstdio>
#include <cstdlib>

using namespace cadhost;

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: cadhost_shots MODULE DRAWING PROFILE_DIR OUTPUT_DIR\n", stderr);
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const QString outDir = QString::fromLocal8Bit(argv[4]);
    QDir().mkpath(outDir);
    acui::setProfileDir(argv[3]);

    HostSession session(QCoreApplication::applicationDirPath().toStdString());
    session.startNewDrawing();
    MainWindow window(session, QDir(argv[3]).filePath("window.ini"));
    window.resize(1200, 800);
    window.show();
    if (const auto failures = session.loadStartupModules({argv[1]}); !failures.empty()) {
        std::fprintf(stderr, "%s\n", failures.front().message().c_str());
        return 1;
    }
    if (!window.openDrawing(QString::fromLocal8Bit(argv[2])))
        return 1;
    // As a person sees it: once the event loop has waited, the busy sign of the opening is gone.
    QEventLoop settle;
    QTimer::singleShot(100, &settle, &QEventLoop::quit);
    settle.exec();
    window.grab().save(outDir + "/window.png");

    DrawingView* view = window.view();
    int step = 0;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        PromptInput* prompts = window.prompts();
        if (!prompts->waiting() || prompts->promptsShown() <= step)
            return;
        ++step;
        const QPoint from(view->width() * 7 / 10, view->height() * 3 / 10);
        const QPoint to(view->width() * 35 / 100, view->height() * 7 / 10);
        if (step == 1) {
            QTest::mousePress(view, Qt::LeftButton, {}, from);
            QTest::mouseMove(view, to);
            // The status bar lays out the new cursor position before a person could see it.
            QCoreApplication::processEvents();
            window.grab().save(outDir + "/window-crossing.png");
            QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        } else {
            window.grab().save(outDir + "/window-selected.png");
            prompts->cancel();
        }
    });
    poll.start();
    window.runCommand(QStringLiteral("OSTREL"));
    return step == 2 ? 0 : 1;
}
