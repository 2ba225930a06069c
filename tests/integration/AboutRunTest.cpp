// The about command in cadhost batch runs: both names open a fresh dialog on template 100,
// which OK or Esc close again.
#include "CadhostRun.h"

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
