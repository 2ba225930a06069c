// cadhost batch runs of a module's dialog: operator lines, nested message boxes, stepping
// aside for a pick, the default context menu, the file chooser and the dialog data kept
// across two runs.
#include "BatchRun.h"

#include <gtest/gtest.h>

namespace {

// Both test modules, with a profile folder of the test's own.
std::vector<std::string> withModules(const std::string& dir)
{
    // The profile lies inside the test's folder. Runs given the same `dir` therefore share stored
    // dialog data, while testFolder() wipes it before the next test run.
    return {"--load",    testModule("testmodule.arx"),
            "--load",    testModule("dialogmodule.arx"),
            "--profile", dir + "/profile"};
}

} // namespace

// One script walks through the whole life of the dialog: type, open a message box over it, answer,
// dump, close with OK, and unload. The answer "yes" reaches the module as 6 and OK ends the dialog
// with 1.
TEST(CadhostDialogs, OperatorLinesDriveTheDialogAndUnloadClosesTheModule)
{
    const auto dir = testFolder("dialog");
    const auto run = runCadhost(dir,
                                "DLGTEST\n"
                                "@type 1001 Hallo Welt\n"
                                "@click Frage\n"
                                "@answer yes\n"
                                "@dump\n"
                                "@click OK\n"
                                "DLGSHOW\n"
                                "ARXUNLOAD dialogmodule\n"
                                "DLGTEST\n",
                                withModules(dir));
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_CONTAINS(run.out, "Command: DLGTEST\n@type 1001 Hallo Welt\n@click Frage\n");
    EXPECT_CONTAINS(run.out, "Wirklich?");
    EXPECT_CONTAINS(run.out, "\nAnswer: 6\n");
    EXPECT_CONTAINS(run.out, "Testdialog");
    EXPECT_CONTAINS(run.out, "Hallo Welt");
    EXPECT_CONTAINS(run.out, "\nDialog result 1, value [Hallo Welt]\n");
    // The dialog is closed by now, so DLGSHOW reads the value that OK stored, not the edit
    // control.
    EXPECT_CONTAINS(run.out, "Command: DLGSHOW\n\nStored yes [Hallo Welt]\n");
    EXPECT_CONTAINS(run.out, "Command: ARXUNLOAD dialogmodule\n\ndialog module: message 2\n");
    EXPECT_CONTAINS(run.out, "Command: DLGTEST\n\nUnknown command \"DLGTEST\".\n");
}

// Each value passes through three processes that share only the profile folder: DLGSET stores it,
// a dialog loads it and stores it again on OK, and a last run reads the result.
TEST(CadhostDialogs, DialogDataRoundTripsAcrossTwoRuns)
{
    // The values are ones a stored text could easily lose: nothing at all, outer blanks,
    // separators and characters outside ASCII.
    const struct
    {
        const char* name;
        std::string value;
    } cases[] = {
        {"empty", ""},
        {"blank", " "},
        {"semicolon", ";"},
        {"tab", "\t"},
        {"non-ascii", "Höhe ß € 測"},
        {"mixed", " a;b\tc "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = testFolder(std::string("data-") + c.name);
        // The line after DLGSET is its value, taken as it stands. For "empty" that is an empty
        // line, which must be stored as an empty value and show up later as "Stored yes []".
        auto run = runCadhost(dir, "DLGSET\n" + c.value + "\n", withModules(dir));
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        // The next run's dialog finds the value in its edit control and stores it again.
        run = runCadhost(dir, "DLGSHOW\nDLGTEST\n@click OK\nDLGSHOW\n", withModules(dir));
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_CONTAINS(run.out, "Command: DLGSHOW\n\nStored yes [" + c.value + "]\n");
        EXPECT_CONTAINS(run.out, "\nDialog result 1, value [" + c.value + "]\n");
        // Without this third run, a value damaged by the dialog's own save would go unnoticed.
        run = runCadhost(dir, "DLGSHOW\n", withModules(dir));
        EXPECT_CONTAINS(run.out, "Command: DLGSHOW\n\nStored yes [" + c.value + "]\n");
    }
}

// Here the text enters by @type instead of DLGSET. Everything after the control number belongs to
// the value, including the semicolon and the tab.
TEST(CadhostDialogs, TypedValuesGoThroughTheEditControl)
{
    const auto dir = testFolder("typed");
    const auto run =
        runCadhost(dir, "DLGTEST\n@type 1001 a;b\tÄ\n@click OK\nDLGSHOW\n", withModules(dir));
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_CONTAINS(run.out, "\nDialog result 1, value [a;b\tÄ]\n");
    EXPECT_CONTAINS(run.out, "\nStored yes [a;b\tÄ]\n");
}

// Control 1003 makes the dialog step aside for a selection. The empty line answers that prompt,
// giving -5001, where a cancelled pick gives -5002. The dialog must then be back, or "@click
// Abbrechen" would have nothing to act on; it ends with result 2.
TEST(CadhostDialogs, PickWhileTheDialogStepsAside)
{
    const auto dir = testFolder("aside");
    const auto run =
        runCadhost(dir, "DLGTEST\n@click 1003\n\n@click Abbrechen\n", withModules(dir));
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_CONTAINS(run.out, "@click 1003\n\nSelect objects: \n");
    EXPECT_CONTAINS(run.out, "\nPicked while aside: -5001\n");
    EXPECT_CONTAINS(run.out, "\nDialog result 2, value []\n");
}

// The script runs out with the message box from "Frage" still open over the dialog. Both must be
// cancelled for the dialog to return 2 and the module to get its unload message.
TEST(CadhostDialogs, EndOfInputCancelsEveryOpenModal)
{
    const auto dir = testFolder("dialog-eof");
    const auto run = runCadhost(dir, "DLGTEST\n@click Frage\n", withModules(dir));
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_CONTAINS(run.out, "\nDialog result 2, value []\n");
    EXPECT_CONTAINS(run.out, "\ndialog module: message 2\n");
}

TEST(CadhostDialogs, ACommandLineWhileTheDialogWaitsStopsTheRun)
{
    const auto dir = testFolder("dialog-stop");
    const auto run = runCadhost(dir, "DLGTEST\n\nTESTHELLO\n@click OK\n", withModules(dir));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "cadhost: " + dir +
                           "/script.scr:3: a dialog waits for an operator "
                           "line, \"TESTHELLO\" is none\n");
    EXPECT_CONTAINS(run.out, "\nDialog result 2, value []\n");
    EXPECT_FALSE(contains(run.out, "Hello"));
}

// The two @menu lines go down one level each, first the module's entry and then the item below it.
// The item runs DLGSHOW as a command of its own, and a fresh profile makes it answer "Stored no".
TEST(CadhostDialogs, DefaultContextMenuRunsTheModuleItem)
{
    const auto dir = testFolder("context");
    const auto run =
        runCadhost(dir, "@context\n@menu Testeintrag\n@menu Wert zeigen\n", withModules(dir));
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_CONTAINS(run.out, "Command: @context\n@menu Testeintrag\n@menu Wert zeigen\n"
                             "Command: DLGSHOW\n\nStored no []\n");
}

// The chosen name "out" comes back as "out.txt", so an extension is added when none was typed.
// Cancelling gives the module -5002 and is not an error of the run.
TEST(CadhostDialogs, FileNavigationIsAnsweredByFileLines)
{
    const auto dir = testFolder("filenav");
    const auto run = runCadhost(dir, "TESTFILE\n@file " + dir + "/out\nTESTFILE\n@file cancel\n",
                                withModules(dir));
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_CONTAINS(run.out, "\nChosen: " + dir + "/out.txt\n");
    EXPECT_CONTAINS(run.out, "\nNo file chosen (-5002).\n");
}
