// The about command in cadhost batch runs: both names open a fresh dialog on template 100,
// which OK or Esc close again; the link hands its target to the desktop's opener and goes on.
#include "CadhostRun.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace ostreltest;

TEST(AboutRun, BothNamesShowTheDialogAndOkOrEscCloseIt)
{
    Workspace ws;
    const std::string drawing = ws.WriteFile("drawing.dxf", Drawing().Layer("Punkte").Dxf());
    // The second run ends its script while the dialog waits: the end of input is Esc.
    const RunResult run = ws.Run(drawing, {"OSTREL_ABOUT", "@dump", "@click OK", "about", "@dump"});
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    for (const char* line : {"dialog 100 \"\"\n", "  control 1 button \"&OK\" enabled\n",
                             "  control 1008 ownerdraw \"\" enabled\n",
                             "  control 299 static \"ostrel@example.org\" enabled\n",
                             "  control -1 static \"AutoCAD Datenexport - Erweiterung\" enabled\n"})
        EXPECT_EQ(Count(run.out, line), 2) << line << run.out;
    EXPECT_EQ(Count(run.out, "Version 1.0.0.1"), 2) << run.out;
    EXPECT_NE(run.out.find("Command: about\n"), std::string::npos) << run.out;
}

TEST(AboutRun, UnloadRemovesBothNames)
{
    Workspace ws;
    const std::string drawing = ws.WriteFile("drawing.dxf", Drawing().Layer("Punkte").Dxf());
    const RunResult run = ws.Run(drawing, {"ARXUNLOAD ostrel", "OSTREL_ABOUT", "About"});
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\nUnknown command \"OSTREL_ABOUT\".\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nUnknown command \"ABOUT\".\n"), std::string::npos) << run.out;
}

// An opener that takes its time, as xdg-open does when it runs the mail program in the
// foreground: two clicks on the link do not hold the host. coreutils' timeout bounds the run.
TEST(AboutRun, TheLinkDoesNotWaitForTheOpener)
{
    Workspace ws;
    const std::string drawing = ws.WriteFile("drawing.dxf", Drawing().Layer("Punkte").Dxf());
    const std::string script =
        ws.WriteFile("script.txt", "OSTREL_ABOUT\n@click 299\n@click 299\n@click OK\n");
    const std::string bin = ws.Path("bin").string();
    std::filesystem::create_directory(bin);
    ws.WriteFile("bin/xdg-open", "#!/bin/sh\nexec sleep 6\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms{0755});
    const std::vector<std::string> args = {
        "/usr/bin/timeout", "5",         OSTREL_BIN_DIR "/cadhost",
        "--batch",          "--profile", ws.ProfileDir().string(),
        "--script",         script,      drawing};
    const std::string path = std::getenv("PATH");
    RunResult run = ws.RunProgram(args, {"PATH=" + bin + ":" + path});
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("can't navigate"), std::string::npos) << run.out;

    // Without an opener the link says so, as before.
    run = ws.RunProgram(args, {"PATH=" + ws.Path("none").string()});
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    EXPECT_EQ(
        Count(run.out, "\n***Error: can't navigate mailto:ostrel@example.org?subject=ostrel!***\n"),
        2)
        << run.out;
}
