// cadhost: opens a drawing, loads modules and runs their commands from a batch script
// (headless, dialogs driven by operator lines) or, interactively, from the command line.
#include "BatchSession.h"
#include "HostSession.h"
#include "Options.h"
#include "RunReport.h"
#include "Transcript.h"
#include "window/WindowMode.h"

#include <QApplication>
#include <cad/Host.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mfc/FileWriting.h>
#include <mfc/Operator.h>
#include <unistd.h>

using namespace cadhost;

namespace {

std::string programDir(const char* argv0)
{
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        self = std::filesystem::absolute(argv0, ec);
    return self.parent_path().string();
}

// Where a window would have opened, for a start that found no display (an empty value unset).
std::string displayNamed()
{
    std::string named;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            named += std::string(named.empty() ? "" : ", ") + name + "=" + value;
    }
    return named.empty() ? "no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM set" : named;
}

// Qt's notices about a missing XDG_RUNTIME_DIR and about what the offscreen platform cannot do
// (raise, grab the keyboard, size hints) say nothing about the run; the rest passes. A window
// that finds no display is a start that cannot be made (exit status 2), not a crash: Qt would
// abort, advising to reinstall.
QtMessageHandler g_qtHandler = nullptr;
void filterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
        message.startsWith(QLatin1String("This plugin does not support ")))
        return;
    if (type == QtFatalMsg &&
        message.startsWith(QLatin1String("This application failed to start because no Qt "
                                         "platform plugin could be initialized"))) {
        std::fprintf(stderr, "cadhost: cannot open the window: no display could be reached (%s)\n",
                     displayNamed().c_str());
        std::_Exit(2);
    }
    if (g_qtHandler)
        g_qtHandler(type, context, message);
}

// The run is over: the drawing is left to the operating system, which takes back its memory at
// once, where freeing a million objects one by one takes a good part of a second. Sanitizer
// builds free it, so that the leak checker still sees every object go.
void leaveDrawingAtExit()
{
#if defined(OSTREL_SANITIZE)
    cad::setWorkingDatabase(nullptr);
#else
    [[maybe_unused]] AcDbDatabase* left = cad::takeWorkingDatabase().release();
#endif
}

int fail(const std::string& message, int status)
{
    std::fflush(stdout);
    std::fprintf(stderr, "cadhost: %s\n", message.c_str());
    return status;
}

Result<std::unique_ptr<ScriptReader>> openScript(const Options& options)
{
    if (options.script)
        return ScriptReader::open(*options.script);
    return std::make_unique<ScriptReader>(STDIN_FILENO, "<stdin>");
}

} // namespace

int main(int argc, char** argv)
{
    const auto parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) {
        const OptionError& error = parsed.error();
        std::fprintf(stderr, "cadhost: %s\n%s", error.message.c_str(),
                     error.withUsage ? usageText() : "cadhost: see cadhost --help\n");
        return 2;
    }
    const Options& options = parsed.value();
    if (options.help) {
        std::fputs(helpText(), stdout);
        return 0;
    }
    g_qtHandler = qInstallMessageHandler(filterQtMessages);
    if (!options.batch)
        return runWindowMode(options, argc, argv, programDir(argv[0]));
    // Batch mode shows its dialogs on the offscreen platform unless told otherwise.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    QApplication app(argc, argv);
    applyStartOptions(options);

    const auto script = openScript(options);
    if (!script)
        return fail(script.error(), 2);
    std::unique_ptr<RunReport> report;
    if (options.report) {
        auto created = RunReport::create(*options.report);
        if (!created)
            return fail(created.error(), 2);
        report = std::move(created.value());
        mfc::setFileOutcomeSink([&report](const mfc::FileOutcome& o) { report->file(o); });
    }

    Transcript transcript;
    cad::setPrintSink([&transcript](std::string_view text) { transcript.write(text); });
    mfc::setTranscript([&transcript](std::string_view text) { transcript.write(text); });
    cad::setDialogParents(nullptr, nullptr);

    const int status = [&] {
        HostSession session(programDir(argv[0]));
        if (!options.drawing) {
            session.startNewDrawing();
        } else if (const auto opened = session.openDrawing(
                       *options.drawing, options.codepage.value_or(""), options.threads);
                   !opened) {
            return fail(opened.error().message(), 2);
        }
        if (report)
            report->drawing(options.drawing.value_or(""), *cad::workingDatabase());
        // A module the run was started with is part of what the script needs: without it,
        // nothing runs, as for a drawing that cannot be read.
        const auto failures = session.loadStartupModules(options.modules);
        for (const ModuleLoadFailure& failed : failures)
            fail(failed.message(), 2);
        if (!failures.empty())
            return 2;
        BatchSession batch(*script.value(), transcript, session.processor(), report.get());
        return batch.run();
    }();
    transcript.endLine();
    mfc::setFileOutcomeSink(nullptr);
    if (report)
        report->status(status);
    leaveDrawingAtExit();
    cad::setPrintSink(nullptr);
    mfc::setTranscript(nullptr);
    return status;
}
