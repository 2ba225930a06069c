// The module's entry in the default context menu, driven with @context and @menu in cadhost
// batch runs: its items run the export and the about command as if typed, and unload removes it.
#include "CadhostRun.h"

#include <gtest/gtest.h>

using namespace ostreltest;

namespace {

// Holds one point without a number or height text. The scripts here do not select it.
std::string EmptyDrawing()
{
    return Drawing().Layer("Punkte").Point("Punkte", 1, 2).Dxf();
}

// The transcript from the first "Command: NAME" line on.
std::string FromCommand(const std::string& out, const std::string& name)
{
    // The newline in the search text keeps "OSTREL" from matching "OSTREL_ABOUT". A command that
    // did not run gives an empty string.
    const std::size_t at = out.find("Command: " + name + "\n");
    return at == std::string::npos ? std::string() : out.substr(at);
}

} // namespace

TEST(ContextMenuRun, ExportItemRunsTheExportCommandAsIfTyped)
{
    Workspace ws;
    const std::string drawing = ws.WriteFile("drawing.dxf", EmptyDrawing());
    // The blank line ends the export's selection prompt with nothing selected, which brings
    // "ungültige Auswahl".
    const RunResult typed = ws.Run(drawing, {"OSTREL", ""});
    const RunResult chosen =
        ws.Run(drawing, {"@context", "@menu Punkte exportieren", "@menu Punkte exportieren", ""});
    ASSERT_EQ(chosen.exitStatus, 0) << chosen.out << chosen.err;
    // The first @menu opens the submenu, the second picks the item of the same name in it; the
    // command starts only after both.
    EXPECT_NE(
        chosen.out.find("Command: @context\n@menu Punkte exportieren\n@menu Punkte exportieren\n"
                        "Command: OSTREL\n\nObjekte wählen\n"),
        std::string::npos)
        << chosen.out;
    EXPECT_EQ(Count(chosen.out, "\nungültige Auswahl\n"), 1) << chosen.out;
    // What comes before the command differs between the runs, so only the rest is compared. The
    // check above makes sure that the chosen run's part is not empty.
    EXPECT_EQ(FromCommand(chosen.out, "OSTREL"), FromCommand(typed.out, "OSTREL"));
}

TEST(ContextMenuRun, InfoItemRunsTheAboutCommand)
{
    Workspace ws;
    const std::string drawing = ws.WriteFile("drawing.dxf", EmptyDrawing());
    const RunResult run = ws.Run(
        drawing, {"@context", "@menu Punkte exportieren", "@menu Info...", "@dump", "@click OK"});
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("@menu Info...\nCommand: OSTREL_ABOUT\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ostrel@example.org"), std::string::npos) << run.out;
    EXPECT_EQ(Count(run.out, "Command: OSTREL_ABOUT\n"), 1) << run.out;
}

TEST(ContextMenuRun, MenuCanBeOpenedAgainAndClosedWithoutAChoice)
{
    Workspace ws;
    const std::string drawing = ws.WriteFile("drawing.dxf", EmptyDrawing());
    // The menu is closed once at the top and once inside the submenu, then used for Info...;
    // neither close may run a command.
    const RunResult run = ws.Run(
        drawing, {"@context", "@menu none", "@context", "@menu Punkte exportieren", "@menu none",
                  "@context", "@menu Punkte exportieren", "@menu Info...", "@click OK"});
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    EXPECT_EQ(Count(run.out, "Command: OSTREL_ABOUT\n"), 1) << run.out;
    // The newline leaves OSTREL_ABOUT out of this count.
    EXPECT_EQ(Count(run.out, "Command: OSTREL\n"), 0) << run.out;
}

TEST(ContextMenuRun, EntryIsGoneAfterUnload)
{
    Workspace ws;
    const std::string drawing = ws.WriteFile("drawing.dxf", EmptyDrawing());
    const RunResult run =
        ws.Run(drawing, {"ARXUNLOAD ostrel", "@context", "@menu Punkte exportieren"});
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    EXPECT_EQ(run.err, "cadhost: " + drawing +
                           ": warning: no $DWGCODEPAGE, text read as the default code page\n"
                           "cadhost: " +
                           ws.Path("script.txt").string() +
                           ":3: cannot apply \"@menu Punkte exportieren\": the menu has no item "
                           "Punkte exportieren\n");
    EXPECT_EQ(Count(run.out, "\nostrel wurde entladen ... \n"), 1) << run.out;
    // Without a newline in the search text this covers OSTREL and OSTREL_ABOUT alike.
    EXPECT_EQ(Count(run.out, "Command: OSTREL"), 0) << run.out;
}
