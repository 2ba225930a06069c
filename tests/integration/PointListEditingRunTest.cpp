// Editing the point list through cadhost batch runs: the context menu, removing and adding points,
// and the direction mark on the headings.
#include "CadhostRun.h"
#include "DialogDump.h"

#include <gtest/gtest.h>

using namespace ostreltest;

namespace {

// With these settings stored, the point list opens without the warning about missing settings; a
// run without them has to answer that warning first.
const std::map<std::string, std::string> kSettings = {{"Delimiter", ";"},
                                                      {"LayerPoint", "Punkte"},
                                                      {"LayerNumber", "Nummer"},
                                                      {"LayerHeight", "Hoehe"}};

// Five points along the x axis, each with its number and height text. The height text of point 5
// is long enough to reach past x = 55, so the window kFivePoints leaves it out and it can be
// added later at the location of an existing record.
std::string FivePointDrawing()
{
    Drawing d;
    d.Header("$ACADVER", 1, "AC1009").Header("$LUPREC", 70, "2").Header("$DIMZIN", 70, "0");
    d.Layer("Punkte").Layer("Nummer").Layer("Hoehe");
    for (int i = 1; i <= 5; ++i) {
        // Point and texts share one location, and that is what joins them into one record. For i =
        // 3 the point lies at 30,0 with number "3" and height "3.5", which becomes kFiveRows[2].
        d.Point("Punkte", 10.0 * i, 0).Text("Nummer", 10.0 * i, 0, 0, std::to_string(i));
        d.Text("Hoehe", 10.0 * i, 0, 0, i < 5 ? std::to_string(i) + ".5" : "45.00 nachgemessen");
    }
    return d.Dxf();
}

// A window takes only what lies wholly inside it. This one ends at x = 55, so it holds all five
// points but cuts the long text that starts at x = 50; the next one ends at x = 15 and holds point
// 1 alone.
const char kFivePoints[] = "W 5,-1 55,2";
const char kFirstPoint[] = "W 5,-1 15,2";

// The row order is the order of the points in the drawing. The last field of row 5 is empty
// because the window leaves its height text out.
const std::vector<std::string> kFiveRows = {
    R"("1" "" "10.00" "0.00" "1.5")", R"("2" "" "20.00" "0.00" "2.5")",
    R"("3" "" "30.00" "0.00" "3.5")", R"("4" "" "40.00" "0.00" "4.5")",
    R"("5" "" "50.00" "0.00" "")"};

// The line breaks on both sides make a match a whole line of the output, not a part of another
// message.
const char kInvalidPick[] = "\nungültige Auswahl\n";

// Opens the point list on the pick, runs the lines in it, and closes it.
RunResult RunPointList(const Workspace& ws, const std::string& pick,
                       const std::vector<std::string>& lines)
{
    const std::string drawing = ws.WriteFile("survey.dxf", FivePointDrawing());
    // The empty entry ends the object selection, and only then does the dialog open. The lines
    // that follow must leave it open, because the closing click on 2 is added after them.
    std::vector<std::string> script = {"OSTREL", pick, ""};
    script.insert(script.end(), lines.begin(), lines.end());
    script.push_back("@click 2");
    return ws.Run(drawing, script);
}

// Opens the context menu of list 213, takes the entry for adding, answers the pick and ends the
// selection with an empty line. The lines that follow are for the point list again.
std::vector<std::string> AddPoints(const std::string& pick)
{
    return {"@rclick 213", "@menu 32771", pick, ""};
}

// Needs a selected row, so a "@row" line has to come first; without one the menu entry is greyed.
const std::vector<std::string> kRemoveSelected = {"@rclick 213", "@menu 32772"};

} // namespace

TEST(PointListEditing, RemoveIsGreyedUntilARowIsSelected)
{
    Workspace ws;
    ws.StoreSettings(kSettings);
    // "@menu none" closes the menu without a choice, so that "@row 1" reaches the list. Both dumps
    // are taken while the menu is open and show the menu, not the dialog.
    const RunResult run = RunPointList(
        ws, kFivePoints,
        {"@rclick 213", "@dump", "@menu none", "@row 1", "@rclick 213", "@dump", "@menu none"});
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    const std::vector<std::string> dumps = Dumps(run.out);
    ASSERT_EQ(dumps.size(), 2u) << run.out;
    EXPECT_EQ(dumps[0], "menu\n"
                        "  item 32771 \"Punkte &hinzufügen\" enabled\n"
                        "  item 32772 \"Punkt &entfernen\" grayed\n");
    EXPECT_EQ(dumps[1], "menu\n"
                        "  item 32771 \"Punkte &hinzufügen\" enabled\n"
                        "  item 32772 \"Punkt &entfernen\" enabled\n");
}

// Removing row 2 keeps the other rows, the table and the export in step; the removed record's
// ids leave the dialog's ids, so picking its objects again makes a new record at the end (which
// also shows that the location index forgot the removed record).
TEST(PointListEditing, RemovingAMiddleRowKeepsRowsTableAndExportInStep)
{
    Workspace ws;
    ws.StoreSettings(kSettings);
    const std::string out = ws.Path("punkte.txt").string();
    // Rows count from 0, so this selects the point numbered 3.
    std::vector<std::string> lines = {"@row 2"};
    lines.insert(lines.end(), kRemoveSelected.begin(), kRemoveSelected.end());
    // The export runs before the points are added again, so the file shows the state right after
    // the removal.
    lines.insert(lines.end(), {"@dump", "@click 201", "@file " + out});
    const std::vector<std::string> add = AddPoints(kFivePoints);
    lines.insert(lines.end(), add.begin(), add.end());
    lines.push_back("@dump");
    const RunResult run = RunPointList(ws, kFivePoints, lines);
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    const std::vector<std::string> dumps = Dumps(run.out);
    ASSERT_EQ(dumps.size(), 2u) << run.out;
    EXPECT_EQ(Rows(dumps[0]),
              (std::vector<std::string>{kFiveRows[0], kFiveRows[1], kFiveRows[3], kFiveRows[4]}));
    // The file uses the stored delimiter and ends each line with CR LF. The second column is
    // empty, hence the two delimiters after the number.
    EXPECT_EQ(Workspace::ReadFile(out), "1;;10.00;0.00;1.5\r\n"
                                        "2;;20.00;0.00;2.5\r\n"
                                        "4;;40.00;0.00;4.5\r\n"
                                        "5;;50.00;0.00;\r\n");
    // The pick covers all five points, but four are already listed, so just point 3 is new and
    // goes to the end instead of back to its old place.
    EXPECT_EQ(Rows(dumps[1]), (std::vector<std::string>{kFiveRows[0], kFiveRows[1], kFiveRows[3],
                                                        kFiveRows[4], kFiveRows[2]}));
}

TEST(PointListEditing, RemovingTheLastRowDisablesTheExport)
{
    Workspace ws;
    ws.StoreSettings(kSettings);
    std::vector<std::string> lines = {"@row 0"};
    lines.insert(lines.end(), kRemoveSelected.begin(), kRemoveSelected.end());
    // With no rows left a click on the active heading moves the mark but does not flip it.
    lines.insert(lines.end(), {"@dump", "@header 0", "@dump"});
    // The window holds one point, so removing row 0 empties the list.
    const RunResult run = RunPointList(ws, kFirstPoint, lines);
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    const std::vector<std::string> dumps = Dumps(run.out);
    ASSERT_EQ(dumps.size(), 2u) << run.out;
    EXPECT_TRUE(Rows(dumps[0]).empty()) << dumps[0];
    EXPECT_EQ(Control(dumps[0], 201), "button \"In Datei exportieren\" disabled");
    // Image 1 is the direction a fresh dialog starts with. With rows the same click would give
    // image 0, as the heading test below shows.
    EXPECT_EQ(Heading(dumps[1], 0), "format=0x5800 image=1");
}

TEST(PointListEditing, AddingKnownObjectsRebuildsTheListWithoutSelection)
{
    Workspace ws;
    ws.StoreSettings(kSettings);
    // The selection is made so that its loss can be seen; without it "selected=-1" below would
    // prove nothing.
    std::vector<std::string> lines = {"@row 1"};
    const std::vector<std::string> add = AddPoints(kFivePoints);
    lines.insert(lines.end(), add.begin(), add.end());
    lines.push_back("@dump");
    const RunResult run = RunPointList(ws, kFivePoints, lines);
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    const std::vector<std::string> dumps = Dumps(run.out);
    ASSERT_EQ(dumps.size(), 1u) << run.out;
    EXPECT_EQ(Rows(dumps[0]), kFiveRows);
    EXPECT_NE(Control(dumps[0], 213).find("rows=5 selected=-1"), std::string::npos) << dumps[0];
    // A pick of objects that are all known adds no row but still counts as valid.
    EXPECT_EQ(Count(run.out, kInvalidPick), 0) << run.out;
}

TEST(PointListEditing, AddedTextAtAnExistingLocationFillsThatRecord)
{
    Workspace ws;
    ws.StoreSettings(kSettings);
    // "ALL" also takes the long height text at 50,0 that the first pick left out. Point 5 is
    // already listed there, so the text fills its height field and no sixth row appears.
    std::vector<std::string> lines = AddPoints("ALL");
    lines.push_back("@dump");
    const RunResult run = RunPointList(ws, kFivePoints, lines);
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    const std::vector<std::string> dumps = Dumps(run.out);
    ASSERT_EQ(dumps.size(), 1u) << run.out;
    std::vector<std::string> expected = kFiveRows;
    expected[4] = R"("5" "" "50.00" "0.00" "45.00 nachgemessen")";
    EXPECT_EQ(Rows(dumps[0]), expected);
}

TEST(PointListEditing, FailedAddPickLeavesTheDialogAsItWas)
{
    struct Case
    {
        const char* name;
        const char* answer;
    };
    // Three ways to end the pick without an object: cancelling it, an empty line at once, and a
    // location where nothing is drawn.
    const Case cases[] = {{"Esc", "*Cancel*"}, {"nothing picked", ""}, {"only a miss", "500,500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.StoreSettings(kSettings);
        // Selects a row and moves the mark off heading 0 before the first dump, so that a dialog
        // reset to its starting state would differ in the second one.
        std::vector<std::string> lines = {"@row 1",      "@header 3",   "@dump",
                                          "@rclick 213", "@menu 32771", c.answer};
        // A miss leaves the selection open, so it takes an empty line to end it. The other two
        // answers end it themselves.
        if (std::string(c.answer) == "500,500")
            lines.push_back("");
        lines.push_back("@dump");
        const RunResult run = RunPointList(ws, kFivePoints, lines);
        ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
        const std::vector<std::string> dumps = Dumps(run.out);
        ASSERT_EQ(dumps.size(), 2u) << run.out;
        // Compares the whole dump, so rows, selection, headings and buttons are covered at once.
        EXPECT_EQ(dumps[1], dumps[0]);
        EXPECT_EQ(Count(run.out, kInvalidPick), 1) << run.out;
    }
}

TEST(PointListEditing, HeadingClicksMoveAndFlipTheMarkButNeverReorderRows)
{
    struct Step
    {
        int column;
        std::map<int, std::string> headings; // the headings to check after the click
    };
    struct Case
    {
        const char* name;
        bool withRows;
        std::vector<Step> steps;
    };
    // Images 0 and 1 are the two directions, and 2 is what a heading shows once the mark has left
    // it. A click on another heading carries the direction along, a click on the marked one flips
    // it. In the first case heading 0 goes from 1 to 0, heading 2 takes over 0 and flips to 1, and
    // heading 4 takes over 1 and flips to 0. In the empty list the direction stays 1 throughout.
    const Case cases[] = {
        {"fresh dialog with rows",
         true,
         {{0, {{0, "format=0x5800 image=0"}}},
          {2, {{0, "format=0x5800 image=2"}, {2, "format=0x5800 image=0"}}},
          {2, {{2, "format=0x5800 image=1"}}},
          {4,
           {{2, "format=0x5800 image=2"},
            {3, "format=0x5801 image=2"},
            {4, "format=0x5801 image=1"}}},
          {4, {{4, "format=0x5801 image=0"}}}}},
        {"first click on heading 1",
         true,
         {{1, {{0, "format=0x5800 image=2"}, {1, "format=0x5800 image=1"}}}}},
        {"empty list",
         false,
         {{0, {{0, "format=0x5800 image=1"}}},
          {0, {{0, "format=0x5800 image=1"}}},
          {3, {{0, "format=0x5800 image=2"}, {3, "format=0x5800 image=1"}}},
          {3, {{3, "format=0x5800 image=1"}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        std::vector<std::string> lines;
        if (c.withRows)
            ws.StoreSettings(kSettings);
        else
            lines.push_back("@answer ok"); // the warning about the missing settings
        // The dump before the first click is the reference for the rows, so step i belongs to dump
        // i + 1.
        lines.push_back("@dump");
        for (const Step& step : c.steps) {
            lines.push_back("@header " + std::to_string(step.column));
            lines.push_back("@dump");
        }
        const RunResult run = RunPointList(ws, kFivePoints, lines);
        ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
        const std::vector<std::string> dumps = Dumps(run.out);
        ASSERT_EQ(dumps.size(), c.steps.size() + 1) << run.out;
        // Without stored settings the same pick yields no rows, which gives the empty list.
        EXPECT_EQ(Rows(dumps[0]), c.withRows ? kFiveRows : std::vector<std::string>{});
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("click " + std::to_string(i + 1) + " on heading " +
                         std::to_string(c.steps[i].column));
            for (const auto& [column, heading] : c.steps[i].headings)
                EXPECT_EQ(Heading(dumps[i + 1], column), heading) << "heading " << column;
            EXPECT_EQ(Rows(dumps[i + 1]), Rows(dumps[0]));
        }
    }
}
