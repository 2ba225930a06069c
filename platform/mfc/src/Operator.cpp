// Operator lines: parsing, the modal stack, and the wait of each modal thing.
#include "Modal.h"
#include "Window.h"

#include <QApplication>
#include <QPixmap>
#include <algorithm>
#include <mfc/ModalDriver.h>
#include <vector>

namespace {

// Carries out operator lines, which start with '@', on the innermost open modal thing, and runs
// the wait of each such thing. runModal puts a session on the stack, waits through the installed
// driver or a nested Qt event loop, and takes it off again. applyOperatorLine picks the newest
// session that has not ended, raises the shared depth while it acts, and then delivers posted
// messages if the depth is back at the current level's base. The stack, depth, driver and
// transcript sink are process-wide and carry no lock.
std::vector<mfc::detail::ModalSession*>& stack()
{
    static auto& things = *new std::vector<mfc::detail::ModalSession*>; // never destroyed: modules
                                                                        // may still call at exit
    return things;
}

// Counts the applyOperatorLine calls now nested on the call stack. A line that opens a dialog
// stays counted while that dialog's wait runs, so each session records its own base.
int& applyDepth()
{
    static int depth = 0;
    return depth;
}

mfc::ModalDriver*& driverSlot()
{
    static mfc::ModalDriver* driver = nullptr;
    return driver;
}

std::function<void(std::string_view)>& transcriptSlot()
{
    static auto& sink = *new std::function<void(std::string_view)>; // never destroyed: modules may
                                                                    // still call at exit
    return sink;
}

std::string& appNameSlot()
{
    static auto& name =
        *new std::string("cadhost"); // never destroyed: modules may still call at exit
    return name;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

} // namespace

namespace mfc::detail {

// The flag is set whether or not a loop runs: with a driver m_loop stays null, and a finish that
// comes before the wait is seen by runModal through ended().
void ModalSession::finish()
{
    m_ended = true;
    if (m_loop)
        m_loop->quit();
}

// Sessions that have ended stay on the stack until their runModal returns, so they are passed
// over: with A below an ended B, the answer is A.
ModalSession* innermostModal()
{
    for (auto it = stack().rbegin(); it != stack().rend(); ++it) {
        if (!(*it)->ended())
            return *it;
    }
    return nullptr;
}

// A dialog opened by a line has base 1. While it waits the depth is 1, so this holds; inside a
// line for that dialog the depth is 2, so it does not. Once the dialog has ended and nothing else
// is open, the base is 0 and the opening line must return first.
bool atLoopLevel()
{
    ModalSession* inner = innermostModal();
    return applyDepth() == (inner ? inner->m_applyBase : 0);
}

void runModal(ModalSession& thing)
{
    thing.m_applyBase = applyDepth();
    stack().push_back(&thing);
    if (mfc::ModalDriver* driver = driverSlot()) {
        driver->runModal();
        // The driver may return with the thing still open. It first gets the Esc route, and
        // finish() covers a cancel that leaves it open, so the thing has ended on every way out of
        // this branch.
        if (!thing.ended())
            thing.cancel();
        if (!thing.ended())
            thing.finish();
    } else {
        QEventLoop loop;
        thing.m_loop = &loop;
        // Quitting a loop that does not run yet has no effect, so exec would block for a thing
        // that ended before its wait.
        if (!thing.ended())
            loop.exec(QEventLoop::DialogExec);
        // The loop is local to this branch; a later finish() must not reach it through the
        // pointer.
        thing.m_loop = nullptr;
    }
    auto& s = stack();
    s.erase(std::remove(s.begin(), s.end(), &thing), s.end());
}

} // namespace mfc::detail

namespace mfc {

// The driver is not owned. Null sends later waits to the Qt event loop; a wait already under way
// keeps the way it began with.
void setModalDriver(ModalDriver* driver)
{
    driverSlot() = driver;
}
ModalDriver* modalDriver()
{
    return driverSlot();
}

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QApplication keeps references to argc and argv for as long as it lives, hence the statics.
    static int argc = 1;
    static char name[] = "cadhost";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

int modalDepth()
{
    int n = 0;
    for (auto* thing : stack())
        n += thing->ended() ? 0 : 1;
    return n;
}

void setTranscript(std::function<void(std::string_view)> sink)
{
    transcriptSlot() = std::move(sink);
}

void writeTranscript(std::string_view text)
{
    if (transcriptSlot())
        transcriptSlot()(text);
}

std::string dumpQuoted(std::string_view text)
{
    return detail::quoted(text);
}

void cancelInnermostModal()
{
    if (detail::ModalSession* thing = detail::innermostModal())
        thing->cancel();
}

OperatorResult applyOperatorLine(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    if (line.empty() || line.front() != '@')
        return detail::failure("not an operator line");
    line.remove_prefix(1);
    std::size_t space = line.find_first_of(" \t");
    // Without a blank, space is npos and the whole line is the verb: "@ok" gives "ok" and no
    // arguments.
    std::string_view verb = line.substr(0, space);
    std::string_view args =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    while (!args.empty() && (args.front() == ' ' || args.front() == '\t'))
        args.remove_prefix(1);
    // @type and @select take the rest of the line as it is; other arguments lose trailing blanks.
    if (verb != "type" && verb != "select")
        args = trim(args);

    detail::ModalSession* thing = detail::innermostModal();
    if (!thing)
        return detail::failure("no dialog, message box, menu or file chooser is open");
    if (thing->steppedAside())
        return detail::failure("the dialog has stepped aside: the editor has the input");

    if (verb == "expect" && thing->kind() != "dialog")
        return detail::failure("a " + thing->kind() + " is open, not " + std::string(args));
    // Raised before the action, because apply may open another modal thing, whose runModal takes
    // this depth as its base.
    ++applyDepth();
    OperatorResult result;
    if (verb == "dump") {
        std::string out;
        thing->dump(out);
        writeTranscript(out);
    } else if (verb == "shot") {
        QWidget* w = thing->widget();
        if (args.empty())
            result = detail::failure("@shot needs a file name");
        else if (!w ||
                 !w->grab().save(
                     QString::fromUtf8(args.data(), static_cast<qsizetype>(args.size())), "PNG"))
            result = detail::failure("cannot save a picture to " + std::string(args));
    } else {
        result = thing->apply(verb, args);
    }
    --applyDepth();
    // The innermost thing is looked up afresh, as the action may have ended the one it was applied
    // to.
    if (detail::atLoopLevel())
        detail::deliverPosted();
    return result;
}

} // namespace mfc

LPCTSTR AfxGetAppName()
{
    return appNameSlot().c_str();
}
