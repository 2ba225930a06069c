// A drawing that cannot be read is named as the user gave it, relative folders and all, by every
// program that reads drawings: a user with several plan.dxf in different folders finds the one.
#include "CadhostRun.h"

#include <gtest/gtest.h>

using namespace ostreltest;

namespace {

const std::string kBin = OSTREL_BIN_DIR;

TEST(DrawingPath, ReaderMessagesNameTheDrawingAsGiven)
{
    Workspace ws;
    std::filesystem::create_directories(ws.Path("work"));
    std::filesystem::create_directories(ws.Path("plans"));
    ws.WriteFile("plans/plan.dxf", "  0\nSECTION\n  2\nENTITIES\n 1O\nPOINT\n");
    // The user command with the layers, so that only the drawing can fail.
    const auto exportOf = [](std::vector<std::string> args) {
        args.insert(args.begin(), {kBin + "/ostrel", "export"});
        args.insert(args.end(),
                    {"--point-layer", "P", "--number-layer", "N", "--height-layer", "H"});
        return args;
    };
    const std::string cause = ":5: group code \"1O\" is not a number\n";
    const struct
    {
        const char* name;
        std::vector<std::string> command;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"cadhost",
         {kBin + "/cadhost", "--batch", "--script", "/dev/null", "../plans/plan.dxf"},
         2,
         "",
         "cadhost: ../plans/plan.dxf" + cause},
        {"dxfinfo",
         {kBin + "/dxfinfo", "../plans/plan.dxf"},
         2,
         "",
         "../plans/plan.dxf: warning: no HEADER section (at line 1)\n"
         "../plans/plan.dxf: warning: no $DWGCODEPAGE, text read as the default code page\n"
         "../plans/plan.dxf" +
             cause},
        {"one export", exportOf({"../plans/plan.dxf"}), 2, "",
         "ostrel export: ../plans/plan.dxf" + cause},
        {"many exports", exportOf({"../plans/", "-o", "out/"}), 2,
         "ostrel export: ../plans/plan.dxf" + cause, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Run in the folder "work", beside "plans".
        std::vector<std::string> args = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"",
                                         ws.Path("work").string()};
        args.insert(args.end(), c.command.begin(), c.command.end());
        const RunResult run = ws.RunProgram(args, {"XDG_CONFIG_HOME=" + ws.Path("xdg").string()});
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

} // namespace
