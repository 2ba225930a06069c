// cadhost batch runs with the test module: transcript, commands, module loading at run time,
// script errors and their exit statuses, crashes inside commands, unreadable drawings.
#include "BatchRun.h"

#include <csignal>
#include <gtest/gtest.h>

// The comparison covers the whole transcript, so it fixes the order as well as the text: process
// attach, message 1, the commands, message 2, process detach. The global name, the local name
// "hallo" and the global name with an underscore all reach the same command. An unknown command is
// reported but leaves the exit status at 0.
TEST(CadhostBatch, CommandsByGlobalAndLocalNameAndUnknownOnes)
{
    const auto dir = testFolder("commands");
    // The empty line before "nosuch" leaves no "Command:" line in the transcript. "TESTHELLO
    // extra" is looked up as one name, so the text after the blank is not treated as an argument.
    const auto run = runCadhost(dir, "TESTHELLO\nhallo\n_testhello\n\nnosuch\nTESTHELLO extra\n",
                                {"--load", testModule("testmodule.arx")});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "\ntest module: process attach\n"
                       "\ntest module: message 1\n"
                       "Command: TESTHELLO\n\nHello from the test module.\n"
                       "Command: hallo\n\nHello from the test module.\n"
                       "Command: _testhello\n\nHello from the test module.\n"
                       "Command: nosuch\n\nUnknown command \"NOSUCH\".\n"
                       "Command: TESTHELLO extra\n\nUnknown command \"TESTHELLO EXTRA\".\n"
                       "\ntest module: message 2\n"
                       "\ntest module: process detach\n");
}

// Loads and unloads through commands instead of --load. Each step depends on the one before: a
// failed load, a good load, a refused second load, a command from the module, the unload, and then
// the same command and the same unload again with the module gone.
TEST(CadhostBatch, ArxLoadAndArxUnloadAtRunTime)
{
    const auto dir = testFolder("arxload");
    const std::string module = testModule("testmodule.arx");
    const auto run = runCadhost(dir,
                                "ARXLOAD " + testModule("noentry.arx") + "\nARXLOAD " + module +
                                    "\nARXLOAD " + module +
                                    "\nTESTHELLO\nARXUNLOAD TestModule\nTESTHELLO\n"
                                    "ARXUNLOAD testmodule\n",
                                {});
    // A module that cannot be loaded at run time is named, and the run goes on.
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_CONTAINS(run.out, "ARXLOAD failed: " + testModule("noentry.arx") +
                                 ": not a module: it exports no acrxEntryPoint\n");
    // The module's own output from message 1 comes before the host's "loaded." line, so that line
    // is printed only once the module has been initialised.
    EXPECT_CONTAINS(run.out, "\ntest module: message 1\n\n" + module + " loaded.\n");
    EXPECT_CONTAINS(run.out, "\nARXLOAD failed: " + module +
                                 ": a module named \"testmodule\" is "
                                 "already loaded (" +
                                 module + ")\n");
    // "TestModule" matches testmodule.arx without regard to case, while the reply repeats the name
    // as it was typed. TESTHELLO becoming unknown shows that the unload took the module's commands
    // with it.
    EXPECT_CONTAINS(run.out, "Command: ARXUNLOAD TestModule\n\ntest module: message 2\n"
                             "\ntest module: process detach\n\nTestModule unloaded.\n"
                             "Command: TESTHELLO\n\nUnknown command \"TESTHELLO\".\n");
    EXPECT_CONTAINS(run.out, "\nARXUNLOAD failed: no module named \"testmodule\" is loaded\n");
}

// Differs from ARXLOAD at run time, where a failed load leaves the exit status at 0. Here a
// failure ends cadhost with status 2 before the first script line.
TEST(CadhostBatch, AModuleThatCannotBeLoadedAtTheStartEndsTheStart)
{
    const auto dir = testFolder("startload");
    // The three cases fail at successive stages: the file cannot be opened, the library lacks the
    // entry point, and the entry point runs but returns a refusal.
    const struct
    {
        std::string module;
        std::string error;
    } cases[] = {
        {dir + "/nope", dir + "/nope: cannot open shared object file: No such file or directory"},
        {testModule("noentry.arx"),
         testModule("noentry.arx") + ": not a module: it exports no acrxEntryPoint"},
        {testModule("refuses.arx"),
         testModule("refuses.arx") + ": the module refused to start (result 3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        // The good module loaded first is unloaded again; the script does not run.
        const auto run = runCadhost(dir, "TESTHELLO\n",
                                    {"--load", testModule("testmodule.arx"), "--load", c.module});
        EXPECT_EQ(run.exitStatus, 2);
        // The path appears twice by design, once quoted by cadhost and once at the head of the
        // loader's own text in `c.error`.
        EXPECT_EQ(run.err,
                  "cadhost: cannot load the module \"" + c.module + "\": " + c.error + "\n");
        EXPECT_FALSE(contains(run.out, "Command:")) << run.out;
        EXPECT_CONTAINS(run.out, "test module: message 2\n");
    }
}

// The script holds only TESTSEND, so the second "Command:" line can only come from the string the
// module sent. It is echoed and run like a typed line, after TESTSEND has been echoed.
TEST(CadhostBatch, StringsSentByAModuleRunAsTyped)
{
    const auto dir = testFolder("send");
    const auto run = runCadhost(dir, "TESTSEND\n", {"--load", testModule("testmodule.arx")});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_CONTAINS(run.out,
                    "Command: TESTSEND\nCommand: TESTHELLO\n\nHello from the test module.\n");
}

// The script ends right after TESTPICK, so the selection prompt finds no line to read. It is
// cancelled, the command sees -5002 with no objects and finishes normally, and the run still
// counts as successful with status 0.
TEST(CadhostBatch, EndOfInputCancelsThePrompt)
{
    const auto dir = testFolder("eof");
    const auto run = runCadhost(dir, "TESTPICK\n", {"--load", testModule("testmodule.arx")});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_CONTAINS(run.out, "Command: TESTPICK\n\nSelect objects: *Cancel*\n");
    EXPECT_CONTAINS(run.out, "\nPick -5002: 0 objects\n");
}

// Each case fails on one line and has TESTHELLO after it. The check for "Hello" is case-sensitive,
// so it finds the command's greeting but not an echoed "TESTHELLO". Status 1 marks a run that
// stopped in its script, as opposed to 2 for a failed start.
TEST(CadhostBatch, LinesThatCannotBeAppliedStopTheRun)
{
    const struct
    {
        const char* name;
        std::string script;
        std::string message; // on standard error, after "cadhost: <script>:"
        std::string notRun;  // must not appear in the transcript
    } cases[] = {
        {"operator-at-prompt", "TESTPICK\n@click 1\nTESTHELLO\n",
         "2: \"@click 1\" is an operator line, but a prompt waits for input\n", "Hello"},
        {"nothing-open", "\n@click 201\nTESTHELLO\n",
         "2: cannot apply \"@click 201\": no dialog, message box, menu or file chooser is open\n",
         "Hello"},
        {"command-throws", "TESTTHROW\nTESTHELLO\n", "1: the command \"TESTTHROW\" failed\n",
         "Hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case, such as "stop-nothing-open", keeps the script and outputs of a
        // failing case for inspection.
        const auto dir = testFolder(std::string("stop-") + c.name);
        const auto run = runCadhost(dir, c.script, {"--load", testModule("testmodule.arx")});
        EXPECT_EQ(run.exitStatus, 1);
        // Compared as a whole, so nothing else may reach standard error.
        EXPECT_EQ(run.err, "cadhost: " + dir + "/script.scr:" + c.message);
        EXPECT_FALSE(contains(run.out, c.notRun)) << run.out;
        // The modules still get their unload message on the way out.
        EXPECT_CONTAINS(run.out, "\ntest module: message 2\n");
    }
}

// Standard error says only that the command failed. The text carried by the exception goes to the
// transcript, which is what this test checks.
TEST(CadhostBatch, ExceptionEscapingACommandIsReportedByName)
{
    const auto dir = testFolder("throw");
    const auto run = runCadhost(dir, "TESTTHROW\n", {"--load", testModule("testmodule.arx")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_CONTAINS(run.out, "\nThe command \"TESTTHROW\" failed: the test module threw\n");
}

// A crash has its own status, 3, apart from 1 for a stopped script and 2 for a failed start. The
// script calls the command by its local name "absturz", yet the report must give the global name
// TESTCRASH.
TEST(CadhostBatch, CrashInsideACommandNamesTheCommand)
{
#if defined(OSTREL_SANITIZE)
    // GTEST_SKIP returns from the test, so nothing below it runs in such a build.
    GTEST_SKIP() << "a sanitizer build reports crashes itself, without cadhost's crash guard";
#endif
    const auto dir = testFolder("crash");
    const auto run = runCadhost(dir, "TESTHELLO\nabsturz\nTESTHELLO\n",
                                {"--load", testModule("testmodule.arx")});
    EXPECT_EQ(run.exitStatus, 3);
    const std::string report = "\ncadhost: the command \"TESTCRASH\" crashed (SIGSEGV, invalid "
                               "memory access); cadhost stops.\n";
    // The report must follow directly on the echoed command, and the greeting printed before the
    // crash must not be lost. The same report is also the entire standard error.
    EXPECT_CONTAINS(
        run.out, "Command: TESTHELLO\n\nHello from the test module.\nCommand: absturz\n" + report);
    EXPECT_EQ(run.err, report);
}

// The "Still running" line proves that SIGXFSZ did not end the process; SIGXCPU then does. The
// status follows the shell convention of 128 plus the signal number, which on x86 Linux, where
// SIGXCPU is 24, gives 152.
TEST(CadhostBatch, OtherFatalSignalsAreNamedAndSigxfszIsIgnored)
{
    const auto dir = testFolder("signal");
    const auto run = runCadhost(dir, "TESTSIGNAL\n", {"--load", testModule("testmodule.arx")});
    EXPECT_EQ(run.exitStatus, 128 + SIGXCPU);
    EXPECT_CONTAINS(run.out, "\nStill running after SIGXFSZ.\n");
    EXPECT_EQ(run.err, "cadhost: stopped by SIGXCPU, CPU time limit exceeded\n");
}

// Four runs share one folder, each with its own script text: other line ends, a NUL byte, a byte
// that is not UTF-8, and a script path that is a directory.
TEST(CadhostBatch, ScriptsAreReadAsWritten)
{
    const auto dir = testFolder("scriptbytes");
    const std::vector<std::string> module = {"--load", testModule("testmodule.arx")};

    // A lone carriage return ends a line, and the last line runs although nothing terminates it.
    auto run = runCadhost(dir, "TESTHELLO\rnosuch\rTESTHELLO", module);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_CONTAINS(run.out, "Command: TESTHELLO\n\nHello from the test module.\n"
                             "Command: nosuch\n\nUnknown command \"NOSUCH\".\n"
                             "Command: TESTHELLO\n\nHello from the test module.\n");

    // The explicit length of 31 (10 + 11 + 10 bytes) is needed because a string built from the
    // bare literal would end at the NUL. "TESTHE" fills columns 1 to 6, so the NUL stands in
    // column 7.
    run = runCadhost(dir, std::string("TESTHELLO\nTESTHE\0LLO\nTESTHELLO\n", 31), module);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "cadhost: " + dir + "/script.scr:2: the line holds a NUL byte (column 7)\n");
    // The line must be refused whole, not run cut short as "TESTHE".
    EXPECT_FALSE(contains(run.out, "Command: TESTHE\n")) << run.out;

    // The byte 0xFF never occurs in UTF-8. It comes back unchanged in the error message, so the
    // comparison needs the same raw byte.
    run = runCadhost(dir, "TESTFILE\n@file " + dir + "/a\xff.txt\n", module);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "cadhost: " + dir + "/script.scr:2: cannot apply \"@file " + dir +
                           "/a\xff.txt\": the file name is not valid UTF-8, the host's "
                           "code page\n");

    // runCadhost() has already passed its own --script. The error names the directory given here,
    // so the later option is the one that counts. The script cannot be read at all, hence status 2
    // instead of 1.
    run = runCadhost(dir, "", {"--script", dir});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err, "cadhost: " + dir + ": Is a directory\n");
}

// The drawing is read before the script starts, so a bad one means status 2 and no "Command:"
// line, even though the script itself is fine.
TEST(CadhostBatch, UnreadableDrawingEndsTheStartWithTheReadersMessage)
{
    const auto dir = testFolder("baddrawing");
    // The fifth line holds the digit 1 and the letter O where DXF expects a numeric group code,
    // hence ":5:" in the message.
    writeFile(dir + "/bad.dxf", "  0\nSECTION\n  2\nENTITIES\n1O\nPOINT\n");
    auto run =
        runCadhost(dir, "TESTHELLO\n", {"--load", testModule("testmodule.arx"), dir + "/bad.dxf"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err, "cadhost: " + dir + "/bad.dxf:5: group code \"1O\" is not a number\n");
    EXPECT_FALSE(contains(run.out, "Command:"));

    run = runCadhost(dir, "", {dir + "/missing.dxf"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err,
              "cadhost: " + dir + "/missing.dxf: cannot open it: No such file or directory\n");
}

// Both runs fail before any command, one on the option list and one on opening the script. The
// usage text is compared literally, so a new option in cadhost needs a change here too.
TEST(CadhostBatch, BadOptionsAndScriptsExitWithStatusTwo)
{
    const auto dir = testFolder("options");
    auto run = runCadhost(dir, "", {"--frobnicate"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err,
              "cadhost: unknown option \"--frobnicate\"\n"
              "usage: cadhost [--batch] [--script FILE] [--report FILE] [--load MODULE]...\n"
              "               [--profile DIR] [--codepage NAME] [--threads N]\n"
              "               [--windows-version MAJOR.MINOR[,PLATFORM]] [DRAWING]\n");
    // Added after runCadhost()'s own --script, so the script file that does exist is not the one
    // used.
    run = runCadhost(dir, "", {"--script", dir + "/none.scr"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err, "cadhost: " + dir + "/none.scr: No such file or directory\n");
}
