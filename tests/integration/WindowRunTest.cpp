// cadhost's window as a process, as a user starts it from a terminal.
#include "CadhostRun.h"

#include <gtest/gtest.h>

using namespace ostreltest;

namespace {

// Qt's notices about a missing XDG_RUNTIME_DIR (a terminal without a desktop session) and about
// what the offscreen platform cannot do say nothing about the drawing: the window keeps them off
// standard error as batch runs do.
TEST(WindowRun, QtNoticesThatSayNothingStayOffStandardError)
{
    Workspace ws;
    Drawing d;
    d.Layer("Punkte").Point("Punkte", 1, 2);
    const std::string drawing = ws.WriteFile("w.dxf", d.Dxf());
    const std::string recent = ws.ProfileDir().string() + "/window.ini";
    const std::string errors = ws.Path("errors").string();
    // Stopped once the window has opened the drawing (and so listed it as recent); a background
    // job of a script ignores SIGINT, so SIGTERM.
    const std::string shell = "env -u XDG_RUNTIME_DIR '" OSTREL_BIN_DIR "/cadhost' --profile '" +
                              ws.ProfileDir().string() + "' '" + drawing + "' 2>'" + errors +
                              "' & pid=$!; i=0; while [ ! -s '" + recent +
                              "' ] && [ $i -lt 3000 ]; do sleep 0.005; i=$((i + 1)); done; "
                              "kill -TERM $pid; wait $pid";
    const RunResult run = ws.RunProgram({"/bin/sh", "-c", shell}, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(run.exitStatus, 143) << run.err;
    EXPECT_EQ(Workspace::ReadFile(errors), "cadhost: stopped by SIGTERM, terminated\n");
}

// A display that cannot be reached (a stale DISPLAY, a session without one) ends the start with
// exit status 2 and says where it looked, where Qt would abort and advise to reinstall.
TEST(WindowRun, ADisplayThatCannotBeReachedIsAStartThatCannotBeMade)
{
    Workspace ws;
    const RunResult run =
        ws.RunProgram({OSTREL_BIN_DIR "/cadhost", "--profile", ws.ProfileDir().string()},
                      {"QT_QPA_PLATFORM=xcb", "DISPLAY=:4711", "WAYLAND_DISPLAY="});
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    const std::string said = "cadhost: cannot open the window: no display could be reached "
                             "(QT_QPA_PLATFORM=xcb, DISPLAY=:4711)\n";
    ASSERT_GE(run.err.size(), said.size()) << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - said.size()), said) << run.err;
}

} // namespace
