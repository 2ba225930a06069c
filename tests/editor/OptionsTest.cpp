// cadhost's command line: what each option sets and how a bad one is refused.
#include "Options.h"

#include <dxf/Encoding.h>
#include <gtest/gtest.h>

using namespace cadhost;

// Feeds argument lists to parseOptions and checks both of its outcomes. An accepted list yields an
// Options value, compared field by field; a refused one yields an error whose message and
// withUsage flag are both compared. The lists hold no program name in front. Each result passes an
// ASSERT before value() or error() is read, so a wrong outcome ends that test there.
TEST(Options, EveryOptionTogetherInBothForms)
{
    const std::vector<std::string> forms[] = {
        {"--batch", "--script", "s.scr", "--load", "a.arx", "--load", "b", "--profile", "/tmp/p",
         "--windows-version", "4.10", "--codepage", "ANSI_1251", "--report", "run.txt", "--threads",
         "3", "drawing.dxf"},
        // The value after "=", which may hold "=" itself.
        {"--batch", "--script=s.scr", "--load=a.arx", "--load=b", "--profile=/tmp/p",
         "--windows-version=4.10", "--codepage=ANSI_1251", "--report=run.txt", "--threads=3",
         "drawing.dxf"},
    };
    for (const auto& args : forms) {
        // The third argument tells the two forms apart in a failure: "s.scr" for separate values,
        // "--load=a.arx" for joined ones. The first is "--batch" in both.
        SCOPED_TRACE(args[2]);
        const auto result = parseOptions(args);
        ASSERT_TRUE(result);
        const Options& o = result.value();
        EXPECT_TRUE(o.batch);
        EXPECT_EQ(o.script, "s.scr");
        // A repeated --load adds to the list in command-line order; it does not replace the
        // earlier module.
        EXPECT_EQ(o.modules, (std::vector<std::string>{"a.arx", "b"}));
        EXPECT_EQ(o.profileDir, "/tmp/p");
        EXPECT_EQ(o.windowsVersion, "4.10");
        EXPECT_EQ(o.codepage, "ANSI_1251");
        EXPECT_EQ(o.report, "run.txt");
        EXPECT_EQ(o.threads, 3u);
        EXPECT_EQ(o.drawing, "drawing.dxf");
    }
    // Only the first "=" ends the option's name, so the script keeps "a=b.scr". An argument
    // without leading dashes is not split: "x=y.dxf" is the drawing.
    const auto withEquals = parseOptions({"--script=a=b.scr", "x=y.dxf"});
    ASSERT_TRUE(withEquals);
    EXPECT_EQ(withEquals.value().script, "a=b.scr");
    EXPECT_EQ(withEquals.value().drawing, "x=y.dxf");
}

TEST(Options, DrawingAfterDoubleDashMayStartWithADash)
{
    const auto result = parseOptions({"--", "-odd.dxf"});
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value().drawing, "-odd.dxf");
}

TEST(Options, RefusalsNameTheArgument)
{
    const struct
    {
        std::vector<std::string> args;
        // Compared in full, so the wording is fixed: an unknown option is quoted with its "=1",
        // while "--batch=yes" is named without its value.
        std::string message;
        bool withUsage; // a bad value of a known option says what it takes instead
    } cases[] = {
        {{"--script"}, "option --script needs a value", true},
        {{"--frobnicate"}, "unknown option \"--frobnicate\"", true},
        {{"--frobnicate=1"}, "unknown option \"--frobnicate=1\"", true},
        {{"--script="}, "option --script= needs a value after \"=\"", true},
        {{"--batch=yes"}, "option --batch takes no value", true},
        {{"--windows-version", "5"},
         "--windows-version \"5\" is not of the form MAJOR.MINOR[,nt|windows|win32s]",
         false},
        {{"a.dxf", "b.dxf"}, "more than one drawing given (\"a.dxf\" and \"b.dxf\")", true},
        {{"--codepage=KOI9"},
         "--codepage \"KOI9\" is not a code page this system converts; known: " +
             dxf::knownCodepageList(),
         false},
        {{"--threads", "0"}, "--threads \"0\" is not a number from 1 to 64", false},
        {{"--threads=65"}, "--threads \"65\" is not a number from 1 to 64", false},
        {{"--threads", "2x"}, "--threads \"2x\" is not a number from 1 to 64", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto result = parseOptions(c.args);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, c.message);
        EXPECT_EQ(result.error().withUsage, c.withUsage);
    }
}
