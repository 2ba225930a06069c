// window_steps: times the window's steps on a drawing, as a user meets them on the offscreen
// platform: opening it, OSTREL with a click on an entity, ALL at full view (picked and drawn), a
// zoom with everything highlighted, and Enter to the filled point list.
//
//   window_steps MODULE DRAWING PROFILE_DIR      (the profile holds the module's layer settings)
#include "DrawingView.h"
#include "MainWindow.h"
#include "PromptInput.h"

#include <HostSession.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <acui/DialogData.h>
#include <cstdio>
#include <cstdlib>
#include <mfc/Operator.h>

using namespace cadhost;

namespace {

void report(const char* step, const QElapsedTimer& timer)
{
    std::printf("%-40s %8.3f s\n", step, double(timer.nsecsElapsed()) / 1e9);
    std::fflush(stdout);
}

// A left click on the first item the view draws, as a person clicks it.
void click(DrawingView& view)
{
    const WorldRect& box = view.index().items().front().box;
    const QPointF at = view.transform().toScreen(box.minX, box.minY);
    const QPointF global = view.mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: window_steps MODULE DRAWING PROFILE_DIR\n", stderr);
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    acui::setProfileDir(argv[3]);
    // Without the module's layers its first step is a message box that nobody here answers.
    for (const char* key : {"LayerPoint", "LayerNumber", "LayerHeight"}) {
        if (!acui::readDialogData("ostrel", key)) {
            std::fprintf(stderr,
                         "window_steps: %s holds no %s setting of the module; store the layers "
                         "with ostrel_settings %s LayerPoint L LayerNumber L LayerHeight L\n",
                         argv[3], key, argv[3]);
            return 2;
        }
    }

    HostSession session(QCoreApplication::applicationDirPath().toStdString());
    session.startNewDrawing();
    MainWindow window(session, QDir(argv[3]).filePath("window.ini"));
    window.resize(1600, 1000);
    window.show();
    if (const auto failures = session.loadStartupModules({argv[1]}); !failures.empty()) {
        std::fprintf(stderr, "%s\n", failures.front().message().c_str());
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    if (!window.openDrawing(QString::fromLocal8Bit(argv[2])))
        return 1;
    window.view()->repaint();
    report("open and draw", timer);

    DrawingView* view = window.view();
    PromptInput* prompts = window.prompts();
    int step = 0;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (step == 4) {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                report("Enter to the filled point list", timer);
                step = 5;
                static_cast<void>(dialog);
                mfc::cancelInnermostModal();
            }
            return;
        }
        if (!prompts->waiting() || prompts->promptsShown() <= step)
            return;
        ++step;
        if (step == 1) {
            timer.restart();
            click(*view);
        } else if (step == 2) {
            report("a click on an entity at the prompt", timer);
            timer.restart();
            prompts->deliver("ALL");
        } else if (step == 3) {
            view->repaint();
            report("ALL at full view, picked and drawn", timer);
            timer.restart();
            ViewTransform zoomed = view->transform();
            zoomed.scale *= 1.2;
            view->setTransform(zoomed);
            view->repaint();
            report("zoom with everything highlighted", timer);
            timer.restart();
            ++step;
            prompts->deliver("");
        }
    });
    poll.start();
    window.runCommand(QStringLiteral("OSTREL"));
    return step == 5 ? 0 : 1;
}
