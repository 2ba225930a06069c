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
    EXPECT_EQ(Count(run.out, "ostrel@example.org"), 2) << run.out;
    EXPECT_EQ(Count(run.out, "Version 1.0.0.1"), 2) << run.out;
    EXPECT_EQ(Count(run.out, "AutoCAD Datenexport - Erweiterung"), 2) << run.out;
    EXPECT_NE(run.out.find("Command: about\n"), std::string::npos) << run.out;
}
