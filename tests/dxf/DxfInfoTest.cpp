// dxfinfo's output, which users and other tests read: header lines, layers, counts, entity lines
// with escaped strings, and exit status 2 with the reader's message for a bad drawing.
#include "DxfText.h"

#include <ProcessRun.h>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace dxftest;

namespace {

// Runs the built dxfinfo program on a small drawing and compares its exit status, standard output
// and standard error with literal text. A test puts t.dxf in a temporary folder with write(), then
// calls run(), which hands back what the program printed. The folder's name is the shared state:
// SetUp() has mkdtemp complete it, so path(), write() and run() are of use only after that.
class DxfInfo : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mkdtemp(m_folder)); }
    void TearDown() override
    {
        std::remove(path().c_str());
        rmdir(m_folder);
    }
    std::string path() const { return std::string(m_folder) + "/t.dxf"; }
    // dxfinfo with the arguments; its outputs go through files in the test's folder.
    testsupport::ProcessResult run(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), std::string(OSTREL_BIN_DIR) + "/dxfinfo");
        testsupport::ProcessOptions options;
        options.outputFolder = m_folder;
        const testsupport::ProcessResult result = testsupport::runProcess(arguments, options);
        // rmdir in TearDown() removes only an empty folder, so the two output files must be gone
        // by then; the result still holds their text.
        std::remove((std::string(m_folder) + "/stdout.txt").c_str());
        std::remove((std::string(m_folder) + "/stderr.txt").c_str());
        return result;
    }
    void write(const std::string& bytes) const { std::ofstream(path(), std::ios::binary) << bytes; }

private:
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array that
    // ends in them.
    char m_folder[32] = "/tmp/dxfinfo-test-XXXXXX";
};

TEST_F(DxfInfo, PrintsHeaderLayersCountsAndEntities)
{
    const Groups entities = {
        {0, "POINT"}, {5, "2A"}, {8, "Punkte"}, {10, "2600000.125"}, {20, "0.1"},   {30, "-5"},
        {0, "TEXT"},  {5, "2B"}, {8, "Nummer"}, {10, "1"},           {20, "2"},     {1, "a\\b\tc"},
        {72, "1"},    {11, "3"}, {21, "4"},     {31, "0"},           {0, "TEXT"},   {8, "Nummer"},
        {67, "1"},    {10, "0"}, {20, "0"},     {1, "paper"},        {0, "CIRCLE"}, {8, "0"},
        {10, "0"},    {20, "0"}, {40, "1"},
    };
    Groups groups = drawing("AC1015", entities, {{0, "LAYER"}, {2, "Punkte"}, {70, "0"}});
    write(encode(groups, Form::Crlf));
    const testsupport::ProcessResult result = run({"--entities", path()});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err,
              path() + ": warning: no $DWGCODEPAGE, text read as the default code page\n" + path() +
                  ": warning: 1 layer used by entities but missing from the LAYER "
                  "table, added (at line 55)\n");
    // The text with group 67 set to 1 is in paper space: it is in the count of 2 but has no entity
    // line. The CIRCLE has no group 5, so its handle field is empty. Counts are sorted by type,
    // while entity lines keep the drawing's order.
    EXPECT_EQ(result.out, "version AC1015\n"
                          "codepage ANSI_1252\n"
                          "lunits 2\n"
                          "luprec 3\n"
                          "layer 0\n"
                          "layer Punkte\n"
                          "layer Nummer\n"
                          "count CIRCLE 0 1\n"
                          "count POINT Punkte 1\n"
                          "count TEXT Nummer 2\n"
                          "POINT\tPunkte\t2A\t2600000.125\t0.1\t-5\n"
                          "TEXT\tNummer\t2B\t1\t2\t0\t3\t4\t0\ta\\\\b\\tc\n"
                          "CIRCLE\t0\t\n");
}

// A count line's layer is one field, whatever the name holds; plain names stay as they are.
TEST_F(DxfInfo, ACountLinesLayerCannotBeMisread)
{
    Groups entities;
    for (const char* layer : {"Punkt Nr", "Say \"hi\"", "C:\\plan", "a\tb", "Punkte"})
        entities.insert(entities.end(), {{0, "POINT"}, {8, layer}, {10, "1"}, {20, "2"}});
    write(encode(drawing("AC1015", entities), Form::Lf));
    const testsupport::ProcessResult result = run({"--entities", path()});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // A layer line holds nothing after the name, so a blank in it needs no quotes.
    EXPECT_NE(result.out.find("layer Punkt Nr\n"), std::string::npos) << result.out;
    // Names with a blank, quote, backslash or tab are quoted here because the count follows them.
    // The order is by byte: the blank in "Punkt Nr" sorts before the e of "Punkte", and capitals
    // before a small a.
    EXPECT_NE(result.out.find("count POINT \"C:\\\\plan\" 1\n"
                              "count POINT \"Punkt Nr\" 1\n"
                              "count POINT Punkte 1\n"
                              "count POINT \"Say \\\"hi\\\"\" 1\n"
                              "count POINT \"a\\tb\" 1\n"),
              std::string::npos)
        << result.out;
    // Entity fields are divided by tabs, so a tab in a name is escaped, without quotes.
    EXPECT_NE(result.out.find("POINT\ta\\tb\t"), std::string::npos) << result.out;
}

TEST_F(DxfInfo, CodepageGivenInEitherFormWins)
{
    write(encode(drawing("AC1015", {}), Form::Crlf));
    for (const auto& args : {std::vector<std::string>{"--codepage", "ANSI_1251", path()},
                             std::vector<std::string>{"--codepage=ANSI_1251", path()}}) {
        SCOPED_TRACE(args[0]);
        const testsupport::ProcessResult result = run(args);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        // rfind from position 0 gives 0 only if the output starts with this text. The drawing
        // declares no code page, so ANSI_1251 can only come from the option.
        EXPECT_EQ(result.out.rfind("version AC1015\ncodepage ANSI_1251\n", 0), 0u) << result.out;
    }
}

TEST_F(DxfInfo, UnreadableDrawingExitsWithStatusTwo)
{
    // The fifth line has a letter O where a zero would make it a group code; the error names that
    // line, after the warnings gathered up to then.
    write("  0\nSECTION\n  2\nENTITIES\n 1O\nx\n");
    const testsupport::ProcessResult result = run({path()});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, path() + ": warning: no HEADER section (at line 1)\n" + path() +
                              ": warning: no $DWGCODEPAGE, text read as the default code page\n" +
                              path() + ":5: group code \"1O\" is not a number\n");
}

} // namespace
