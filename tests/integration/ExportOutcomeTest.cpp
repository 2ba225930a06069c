// `ostrel export`'s outcomes: the layer check, the summary, the file left alone when nothing
// complete was found, the hint for heights held as z, reader warnings, code pages, many drawings
// at once, and a configuration folder left untouched.
#include "CadhostRun.h"

#include <ProcessRun.h>
#include <acui/DialogData.h>
#include <algorithm>
#include <dxf/Encoding.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace ostreltest;
namespace fs = std::filesystem;

namespace {

const std::string kBuildDir = fs::path(OSTREL_BIN_DIR).parent_path().string();
const std::string kUserCommand = OSTREL_BIN_DIR "/ostrel";

// The messages of an output, each a line with the indented lines under it, sorted: for the
// outputs of several drawings, whose messages come in the order the drawings end.
std::vector<std::string> SortedMessages(const std::string& text)
{
    // A line that does not start with a blank opens a new message; indented lines are added to the
    // last one. The lines "a", "  b" and "c" give two messages, the first holding "a" and "  b".
    // The check for an empty list keeps back() valid when the text starts with an indented line.
    std::vector<std::string> messages;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(' ', 0) != 0 || messages.empty())
            messages.emplace_back();
        messages.back() += line + "\n";
    }
    // With several jobs the drawings can end in any order, so both the output and the expected
    // text go through this sort before they are compared.
    std::sort(messages.begin(), messages.end());
    return messages;
}

// The reader's warning for the drawings made here, which declare no code page.
std::string NoCodepageWarning(const std::string& drawing)
{
    return "ostrel export: " + drawing +
           ": warning: no $DWGCODEPAGE, text read as the default code page\n";
}

// Runs the export on drawings written into a workspace. Each test gets a new fixture object and
// with it an emptied folder, so file names such as survey.dxf can be used again from test to test.
class ExportOutcome : public testing::Test
{
protected:
    // Calls the user command with XDG_CONFIG_HOME inside the workspace, so that what the real user
    // has stored cannot change a result. The xdg folder is not created here: a test that needs it
    // to exist makes it first.
    RunResult Export(std::vector<std::string> args, std::vector<std::string> env = {}) const
    {
        args.insert(args.begin(), {kUserCommand, "export"});
        env.push_back("XDG_CONFIG_HOME=" + m_ws.Path("xdg").string());
        return m_ws.RunProgram(args, env);
    }
    // Gives all three layers on the command line, so no stored setting is needed for them. What is
    // in more goes behind these options and may hold further options or further drawings.
    RunResult ExportWithLayers(const std::string& drawing, const std::string& out,
                               std::vector<std::string> more = {}) const
    {
        std::vector<std::string> args = {
            drawing,          "-o",   out, "--point-layer", "Punkte", "--number-layer", "Nr",
            "--height-layer", "Hoehe"};
        args.insert(args.end(), more.begin(), more.end());
        return Export(args);
    }
    // Two complete points, a number text without a point, a point without a number.
    std::string Survey(const std::string& name = "survey.dxf") const
    {
        // These come out as four rows: numbers 1 and 2 with their points, number 3 alone at 5,6,
        // and the point at 7,8 without a number. Rest stays empty and serves the checks on layer
        // names and listings. Many expected texts below depend on these counts.
        Drawing d;
        d.Layer("Punkte").Layer("Nr").Layer("Hoehe").Layer("Rest");
        d.Point("Punkte", 1, 2).Text("Nr", 1, 2, 0, "1").Text("Hoehe", 1, 2, 0, "9.5");
        d.Point("Punkte", 3, 4).Text("Nr", 3, 4, 0, "2").Text("Hoehe", 3, 4, 0, "9.7");
        d.Text("Nr", 5, 6, 0, "3");
        d.Point("Punkte", 7, 8).Text("Hoehe", 7, 8, 0, "9.9");
        return m_ws.WriteFile(name, d.Dxf());
    }
    // Points that carry their height as z while their texts stand at z = 0.
    std::string HeightsAsZ(int heightsAsZ, int paired) const
    {
        Drawing d;
        d.Layer("Punkte").Layer("Nr").Layer("Hoehe");
        // Point z 45.5 and text z 0 do not agree, so each pass gives two rows, a text without a
        // point and a point without a number. The first pair stands at 10,20, the place the hint
        // quotes.
        for (int i = 0; i < heightsAsZ; ++i)
            d.Point("Punkte", 10 + i, 20, 45.5).Text("Nr", 10 + i, 20, 0, std::to_string(i));
        // Here point and text both stand at z = 0 and pair. Their y of 60 keeps them apart from
        // the first loop's places at y = 20.
        for (int i = 0; i < paired; ++i)
            d.Point("Punkte", 50 + i, 60).Text("Nr", 50 + i, 60, 0, "p" + std::to_string(i));
        return m_ws.WriteFile("z.dxf", d.Dxf());
    }

    Workspace m_ws;
};

} // namespace

TEST_F(ExportOutcome, TheSummaryCountsTheRowsInWordsThatFitTheNumber)
{
    const std::string drawing = Survey();
    const std::string out = m_ws.Path("punkte.txt").string();
    const RunResult run = ExportWithLayers(drawing, out);
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    // The counts add up to the lines written: 2 + 1 + 1 = 4. Rows that lack a point or a number
    // are written as well once there are complete ones. "1 row" and "1 point" check the singular.
    EXPECT_EQ(run.out, "ostrel: wrote 4 lines to " + out +
                           ": 2 complete points, 1 row from texts without a point object, 1 point "
                           "without a number\n");
    EXPECT_EQ(Count(Workspace::ReadFile(out), "\r\n"), 4);
}

TEST_F(ExportOutcome, ALayerTheDrawingLacksIsAnErrorBeforeAnythingRuns)
{
    const std::string drawing = Survey();
    const std::string out = m_ws.WriteFile("punkte.txt", "kept\r\n");
    struct Case
    {
        const char* name;
        std::vector<std::string> layers;
        std::string message;
    } cases[] = {
        {"misspelt",
         {"--point-layer", "Punke", "--number-layer", "Nr", "--height-layer", "Hoehe"},
         "ostrel export: --point-layer: no layer 'Punke' in " + drawing + "\n"},
        {"other letter case",
         {"--point-layer", "Punkte", "--number-layer", "nr", "--height-layer", "Hoehe"},
         "ostrel export: --number-layer: no layer 'nr' in " + drawing + "; did you mean 'Nr'?\n"},
        // The host's code page is UTF-8, so no layer has such a name.
        {"not valid UTF-8",
         {"--point-layer", "P\xfcnkte", "--number-layer", "Nr", "--height-layer", "Hoehe"},
         "ostrel export: --point-layer: no layer 'P\xfcnkte' in " + drawing + "\n"},
        // One run names every layer to mend.
        {"all three",
         {"--point-layer", "punkte", "--number-layer", "Nummer", "--height-layer", "Höhe"},
         "ostrel export: --point-layer: no layer 'punkte' in " + drawing +
             "; did you mean 'Punkte'?\n"
             "ostrel export: --number-layer: no layer 'Nummer' in " +
             drawing +
             "\n"
             "ostrel export: --height-layer: no layer 'Höhe' in " +
             drawing + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {drawing, "-o", out};
        args.insert(args.end(), c.layers.begin(), c.layers.end());
        const RunResult run = Export(args);
        EXPECT_EQ(run.exitStatus, 2) << run.out << run.err;
        // The listing comes once however many layers are wrong, and the reader's warning comes
        // last. Layer 0 is in it because Drawing writes it into every table. The counts are those
        // of Survey(): three points, the number texts 1 to 3, and the heights 9.5, 9.7 and 9.9.
        EXPECT_EQ(run.err, c.message + "  layers of " + drawing +
                               ":\n"
                               "    0: 0 points, 0 texts\n"
                               "    Punkte: 3 points, 0 texts\n"
                               "    Nr: 0 points, 3 texts\n"
                               "    Hoehe: 0 points, 3 texts\n"
                               "    Rest: 0 points, 0 texts\n" +
                               NoCodepageWarning(drawing));
        EXPECT_EQ(Workspace::ReadFile(out), "kept\r\n");
    }
}

// A tab inside a layer's name is part of the name: the layer is found, and listed whole.
TEST_F(ExportOutcome, ALayerNameWithATabIsFoundAndListedWhole)
{
    Drawing d;
    d.Layer("Punkte").Layer("Nr\tA");
    d.Point("Punkte", 1, 2).Text("Nr\tA", 1, 2, 0, "1");
    const std::string drawing = m_ws.WriteFile("tab.dxf", d.Dxf());
    const std::string out = m_ws.Path("punkte.txt").string();
    // Only the point layer is misspelt, which brings up the listing. The number and height options
    // both name the layer with the tab, and the absence of a message about them shows that it was
    // found.
    const RunResult run = Export({drawing, "-o", out, "--point-layer", "Punkt", "--number-layer",
                                  "Nr\tA", "--height-layer", "Nr\tA"});
    EXPECT_EQ(run.exitStatus, 2) << run.out << run.err;
    EXPECT_EQ(run.err, "ostrel export: --point-layer: no layer 'Punkt' in " + drawing +
                           "\n"
                           "  layers of " +
                           drawing +
                           ":\n"
                           "    0: 0 points, 0 texts\n"
                           "    Punkte: 1 point, 0 texts\n"
                           "    Nr\tA: 0 points, 1 text\n" +
                           NoCodepageWarning(drawing));
}

TEST_F(ExportOutcome, AStoredSettingIsNamedAsSuch)
{
    const std::string drawing = Survey();
    // The export finds stored settings in the folder cadhost under XDG_CONFIG_HOME, so this path
    // has to match the value Export() sets and the profile folder set in the loop.
    const std::string userFile = m_ws.Path("xdg/cadhost/dialogdata.ini").string();
    const std::map<std::string, std::string> layers = {
        {"LayerPoint", "Punkte"}, {"LayerNumber", "Nr"}, {"LayerHeight", "Hoehe"}};
    struct Case
    {
        const char* name;
        std::map<std::string, std::string> stored;
        std::string damage; // appended to the user's file
        int status;
        std::string err; // how standard error starts
    } cases[] = {
        {"a layer the drawing lacks",
         {{"LayerNumber", "Nummern"}},
         "",
         2,
         "ostrel export: the stored LayerNumber setting: no layer 'Nummern' in " + drawing + "\n"},
        {"an empty delimiter",
         {{"Delimiter", ""}},
         "",
         2,
         "ostrel export: the stored Delimiter setting: a delimiter can be neither empty nor hold a "
         "line break\n"},
        {"a line break as delimiter",
         {{"Delimiter", "\n"}},
         "",
         2,
         "ostrel export: the stored Delimiter setting: a delimiter can be neither empty nor hold a "
         "line break\n"},
        {"a damaged value", {}, "Delimiter=\"x\n", 0, "ostrel export: warning: " + userFile + ":"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the settings of the case before, or a stored Delimiter would carry over into the
        // next one.
        fs::remove_all(m_ws.Path("xdg"));
        acui::setProfileDir(m_ws.Path("xdg/cadhost").string());
        std::map<std::string, std::string> stored = c.stored;
        // insert keeps a key that is already there, so the case's own value wins: LayerNumber
        // stays "Nummern" in the first case, while LayerPoint and LayerHeight are filled in.
        stored.insert(layers.begin(), layers.end());
        for (const auto& [key, value] : stored)
            acui::writeDialogData("ostrel", key, value);
        acui::setProfileDir("");
        // The broken line is appended as raw bytes, after the regular writes. In the other cases
        // damage is empty and the same bytes are written back.
        testsupport::writeFile(userFile, Workspace::ReadFile(userFile) + c.damage);
        const RunResult run = Export({drawing, "-o", m_ws.Path("b.txt").string()});
        EXPECT_EQ(run.exitStatus, c.status) << run.out << run.err;
        // rfind from position 0 can match only at the start of the text. The rest is left open, as
        // other messages such as the reader's warning may follow.
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    }
}

// Cron jobs and service units may run without HOME: the export still runs. Every setting is
// given, so that what the real user has stored under the password database's home cannot change
// the outcome.
TEST_F(ExportOutcome, AnExportRunsWithoutHome)
{
    const std::string drawing = Survey();
    const std::string out = m_ws.Path("p.txt").string();
    // env -u takes both variables out of the environment. Export() cannot be used here, as it sets
    // XDG_CONFIG_HOME.
    const RunResult run =
        m_ws.RunProgram({"/usr/bin/env", "-u", "HOME", "-u", "XDG_CONFIG_HOME", kUserCommand,
                         "export", drawing, "-o", out, "--point-layer", "Punkte", "--number-layer",
                         "Nr", "--height-layer", "Hoehe", "--delimiter", ";"});
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    EXPECT_EQ(run.out.rfind("ostrel: wrote 4 lines to " + out, 0), 0u) << run.out << run.err;
}

// The export works on a copy of the stored settings; a store it cannot copy is named.
TEST_F(ExportOutcome, StoredSettingsThatCannotBeCopiedAreNamed)
{
    const std::string drawing = Survey();
    const std::string userFile = m_ws.Path("xdg/cadhost/dialogdata.ini").string();
    // Creates a folder where the settings file is expected. Unlike a file without read permission,
    // this stops the copy for root as well.
    fs::create_directories(userFile);
    const std::string out = m_ws.Path("b.txt").string();
    // All layers are given as options and the run still fails, because the settings are copied in
    // any case.
    const RunResult run = Export({drawing, "-o", out, "--point-layer", "Punkte", "--number-layer",
                                  "Nr", "--height-layer", "Hoehe"});
    EXPECT_EQ(run.exitStatus, 2) << run.out;
    EXPECT_EQ(run.err, "ostrel export: cannot copy the stored settings: " + userFile +
                           ": not a regular file\n");
    EXPECT_FALSE(fs::exists(out));
}

namespace {

// Where nothing on the layers given could be exported, the user learns what does count and how
// to see what the layers hold.
std::string WhatCounts(const std::string& drawing)
{
    // Expected after the causes when the layers hold nothing to pair; heights held as z get the
    // hint instead. OSTREL_BIN_DIR is joined to the text at compile time, so it has to be a string
    // literal.
    return "ostrel export: only POINT and TEXT objects are exported; " OSTREL_BIN_DIR "/dxfinfo " +
           drawing + " lists the objects on each layer\n";
}

} // namespace

TEST_F(ExportOutcome, WithoutACompletePointNothingIsWrittenAndTheCauseIsNamed)
{
    const std::string out = m_ws.WriteFile("punkte.txt", "kept\r\n");
    // Three points and three texts, none of them paired, make the 6 rows in the message: 3 + 3.
    const std::string drawing = HeightsAsZ(3, 0);
    const RunResult run = ExportWithLayers(drawing, out);
    // Status 1 says that the export ran but found nothing complete to write; status 2, elsewhere
    // in these tests, stands for wrong options or layers and for drawings that cannot be read.
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "ostrel export: " + drawing +
                           ": no row has both a number and coordinates; nothing written, " + out +
                           " is left as it was\n"
                           "ostrel export: 6 rows: 0 complete points, 3 rows from texts without a "
                           "point object, 3 points without a number\n"
                           "ostrel export: hint: 3 texts on 'Nr' stand on points of 'Punkte' in x "
                           "and y but not in z (e.g. at 10,20: point z 45.5, text z 0); points and "
                           "texts pair only where x, y and z all agree\n" +
                           NoCodepageWarning(drawing));
    EXPECT_EQ(Workspace::ReadFile(out), "kept\r\n");

    // Empty layers are named when nothing else explains it.
    Drawing empty;
    empty.Layer("Punkte").Layer("Nr").Layer("Hoehe").Layer("Andere");
    // The height text is the only object on a layer the export uses. It makes the one row
    // reported; the point on Andere is not counted. As the height layer is not empty, only the
    // other two are named.
    empty.Point("Andere", 1, 1).Text("Hoehe", 1, 1, 0, "3.5");
    const std::string emptyLayers = m_ws.WriteFile("e.dxf", empty.Dxf());
    const RunResult second = ExportWithLayers(emptyLayers, out);
    EXPECT_EQ(second.exitStatus, 1) << second.out << second.err;
    EXPECT_EQ(second.err, "ostrel export: " + emptyLayers +
                              ": no row has both a number and coordinates; nothing written, " +
                              out +
                              " is left as it was\n"
                              "ostrel export: 1 row: 0 complete points, 1 row from texts without "
                              "a point object, 0 points without a number\n"
                              "ostrel export: the point layer 'Punkte' holds no point objects\n"
                              "ostrel export: the number layer 'Nr' holds no texts\n" +
                              WhatCounts(emptyLayers) + NoCodepageWarning(emptyLayers));
    EXPECT_EQ(Workspace::ReadFile(out), "kept\r\n");
    // Where there was no file, none is left as it was.
    const std::string missing = m_ws.Path("none.txt").string();
    const RunResult toMissing = ExportWithLayers(emptyLayers, missing);
    EXPECT_EQ(toMissing.exitStatus, 1) << toMissing.out << toMissing.err;
    // Only the first line is compared, as it is the one that depends on whether the output file
    // exists.
    EXPECT_EQ(toMissing.err.substr(0, toMissing.err.find('\n')),
              "ostrel export: " + emptyLayers +
                  ": no row has both a number and coordinates; nothing written");
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A drawing without point or text objects opens no list at all.
    Drawing lines;
    // All three layers exist, so the layer check passes and the run gets as far as finding nothing
    // but a LINE. The message then has no row counts.
    lines.Layer("Punkte").Layer("Nr").Layer("Hoehe").Line("Punkte", 0, 0, 1, 1);
    const std::string onlyLines = m_ws.WriteFile("l.dxf", lines.Dxf());
    const RunResult third = ExportWithLayers(onlyLines, out);
    EXPECT_EQ(third.exitStatus, 1) << third.out << third.err;
    EXPECT_EQ(third.err, "ostrel export: " + onlyLines +
                             " holds no point or text objects to export; nothing written\n" +
                             WhatCounts(onlyLines) + NoCodepageWarning(onlyLines));
    EXPECT_EQ(Workspace::ReadFile(out), "kept\r\n");
}

TEST_F(ExportOutcome, HeightsAsZBesideCompletePointsGiveAHintOnSuccess)
{
    const std::string out = m_ws.Path("punkte.txt").string();
    // One pair apart in z and two pairs that agree: 2 complete points, one text row and one point
    // row make 4 lines. No text stands on Hoehe, so a point counts as complete without a height.
    const std::string drawing = HeightsAsZ(1, 2);
    const RunResult run = ExportWithLayers(drawing, out);
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "ostrel: wrote 4 lines to " + out +
                           ": 2 complete points, 1 row from texts without a point object, 1 point "
                           "without a number\n");
    EXPECT_EQ(run.err, "ostrel export: " + drawing +
                           ": warning: no $DWGCODEPAGE, text read as the default code page\n"
                           "ostrel export: hint: 1 text on 'Nr' stands on points of 'Punkte' in x "
                           "and y but not in z (e.g. at 10,20: point z 45.5, text z 0); points and "
                           "texts pair only where x, y and z all agree\n");

    // A place at negative zero is shown as the place it is, not as "-0".
    Drawing atZero;
    atZero.Layer("Punkte").Layer("Nr").Layer("Hoehe");
    // Real(-0.0) gives "-0", so the drawing file does hold negative zeros. The z values 0 and 2.5
    // differ and bring up the hint.
    atZero.Point("Punkte", -0.0, -0.0, -0.0).Text("Nr", -0.0, -0.0, 2.5, "1");
    // A complete point, without which the run would end with status 1 and write nothing.
    atZero.Point("Punkte", 5, 5).Text("Nr", 5, 5, 0, "2");
    const std::string zeroDrawing = m_ws.WriteFile("zero.dxf", atZero.Dxf());
    const RunResult zero = ExportWithLayers(zeroDrawing, out);
    ASSERT_EQ(zero.exitStatus, 0) << zero.out << zero.err;
    EXPECT_NE(zero.err.find("(e.g. at 0,0: point z 0, text z 2.5)"), std::string::npos) << zero.err;
}

TEST_F(ExportOutcome, ReaderWarningsReachTheUserOnSuccessOneLineEach)
{
    Drawing d;
    d.Layer("Punkte").Layer("Nr").Layer("Hoehe");
    d.Point("Punkte", 1, 2).Text("Nr", 1, 2, 0, "1").Text("Hoehe", 1, 2, 0, "9.5");
    // The text is edited after Dxf(), because Drawing can write only points, texts and lines. Rest
    // is not among the layers added above, so the inserted entity causes two warnings, one for its
    // type and one for its layer.
    std::string dxf = d.Dxf();
    // An entity type the reader does not know, and bytes the declared code page cannot hold.
    dxf.insert(dxf.find("0\nPOINT"), "0\nWIPEOUT\n8\nRest\n");
    const std::string drawing = m_ws.WriteFile("w.dxf", dxf);
    const RunResult run = ExportWithLayers(drawing, m_ws.Path("p.txt").string());
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    const std::string prefix = "ostrel export: " + drawing + ": warning: ";
    EXPECT_EQ(run.err, prefix + "no $DWGCODEPAGE, text read as the default code page\n" + prefix +
                           "1 layer used by entities but missing from the LAYER table, added "
                           "(at line 65)\n" +
                           prefix + "1 entity of type WIPEOUT not read (at line 65)\n");
}

TEST_F(ExportOutcome, ACodePageGivenReplacesTheDrawingsOwn)
{
    Drawing d;
    // The drawing declares code page 1252, in which the bytes of the number text read "Ïóíêò"; it
    // takes the option to turn them into the Cyrillic word.
    d.Header("$ACADVER", 1, "AC1015").Header("$DWGCODEPAGE", 3, "ANSI_1252");
    d.Layer("Punkte").Layer("Nr").Layer("Hoehe");
    // "Пункт" in code page 1251.
    d.Point("Punkte", 1, 2).Text("Nr", 1, 2, 0, "\xCF\xF3\xED\xEA\xF2").Text("Hoehe", 1, 2, 0, "1");
    const std::string drawing = m_ws.WriteFile("cyr.dxf", d.Dxf());
    const std::string out = m_ws.Path("p.txt").string();
    const RunResult run = ExportWithLayers(drawing, out, {"--codepage", "ANSI_1251"});
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    // Five Cyrillic letters take two bytes each in UTF-8; with the delimiter that makes 11 bytes.
    // The number is the first column, and ";" is the delimiter when none is given or stored.
    EXPECT_EQ(Workspace::ReadFile(out).substr(0, 11), "Пункт;");

    // The list of names is written out in the expected text, so a code page added to or taken from
    // the converter has to be changed there too.
    const RunResult unknown = ExportWithLayers(drawing, out, {"--codepage", "KOI9"});
    EXPECT_EQ(unknown.exitStatus, 2) << unknown.out << unknown.err;
    // The list and a hint, not the whole usage after it.
    EXPECT_EQ(unknown.err,
              "ostrel export: --codepage \"KOI9\" is not a code page this system converts; known: "
              "ANSI_874, ANSI_932, ANSI_936, ANSI_949, ANSI_950, ANSI_1250, ANSI_1251, ANSI_1252, "
              "ANSI_1253, ANSI_1254, ANSI_1255, ANSI_1256, ANSI_1257, ANSI_1258, ANSI_1361, "
              "DOS437, DOS850, DOS852, DOS855, DOS857, DOS860, DOS861, DOS863, DOS864, DOS865, "
              "DOS866, DOS869, DOS932, MACINTOSH, BIG5, GB2312, KSC5601, JOHAB, ISO8859-1, "
              "ISO8859-2, ISO8859-5, ISO8859-7, ISO8859-9, ISO8859-15, UTF-8\n"
              "ostrel export: see ostrel export --help\n");
    // A bad option is named before anything else: no layers given or stored, no such drawing.
    const RunResult first = Export({m_ws.Path("missing.dxf").string(), "--codepage", "KOI9"});
    EXPECT_EQ(first.exitStatus, 2);
    EXPECT_EQ(first.err, unknown.err);
}

TEST_F(ExportOutcome, ManyDrawingsGoIntoAFolderAndOneFailureStopsNoOther)
{
    const std::string a = Survey("a.dxf");
    const std::string b = Survey("b.dxf");
    const std::string broken = m_ws.WriteFile("c.dxf", "  0\nSECTION\n  2\nENTITIES\n 1O\nPOINT\n");
    // The closing slash marks the output as a folder; each drawing's file takes its name with
    // .txt, so a.dxf goes to a.txt.
    const std::string folder = m_ws.Path("exporte").string() + "/";
    fs::create_directories(folder);
    // Stands where the export of c.dxf would go; the failure to read that drawing must leave it
    // alone.
    const std::string keptC = m_ws.WriteFile("exporte/c.txt", "kept\r\n");
    Drawing otherCase;
    otherCase.Layer("Punkte").Layer("nr").Layer("Hoehe").Point("Punkte", 1, 2);
    const std::string lowerNr = m_ws.WriteFile("d.dxf", otherCase.Dxf());
    // Drawings may follow the options: b, c and d come behind the layers. With two jobs the order
    // in which the messages appear is not fixed.
    const RunResult run = ExportWithLayers(a, folder, {b, broken, lowerNr, "--jobs", "2"});
    EXPECT_EQ(run.exitStatus, 2) << run.out << run.err;
    const std::string summary =
        ".txt: 2 complete points, 1 row from texts without a point object, 1 point without a "
        "number\n";
    // One message per drawing, in the order they end, and what explains it indented under it;
    // no progress line off a terminal.
    const std::vector<std::string> expected =
        SortedMessages("ostrel export: --number-layer: no layer 'Nr' in " + lowerNr +
                       "; did you mean 'nr'?\n"
                       "    layers of " +
                       lowerNr +
                       ":\n"
                       "      0: 0 points, 0 texts\n"
                       "      Punkte: 1 point, 0 texts\n"
                       "      nr: 0 points, 0 texts\n"
                       "      Hoehe: 0 points, 0 texts\n"
                       "  " +
                       lowerNr +
                       ": warning: no $DWGCODEPAGE, text read as the default code page\n"
                       "ostrel: wrote 4 lines to " +
                       folder + "a" + summary + "  " + a +
                       ": warning: no $DWGCODEPAGE, text read as the default code page\n"
                       "ostrel: wrote 4 lines to " +
                       folder + "b" + summary + "  " + b +
                       ": warning: no $DWGCODEPAGE, text read as the default code page\n"
                       "ostrel export: " +
                       broken + ":5: group code \"1O\" is not a number\n");
    EXPECT_EQ(SortedMessages(run.out), expected) << run.out;
    // With several drawings the messages go to standard output, errors included; a single drawing
    // has them on standard error.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Count(Workspace::ReadFile(folder + "a.txt"), "\r\n"), 4);
    EXPECT_EQ(Count(Workspace::ReadFile(folder + "b.txt"), "\r\n"), 4);
    EXPECT_EQ(Workspace::ReadFile(keptC), "kept\r\n");

    // A folder argument stands for its drawings; two drawings of one name are refused.
    fs::create_directories(m_ws.Path("more"));
    fs::copy_file(a, m_ws.Path("more/a.dxf"));
    const RunResult twice = ExportWithLayers(a, folder, {m_ws.Path("more").string()});
    EXPECT_EQ(twice.exitStatus, 2) << twice.out << twice.err;
    EXPECT_EQ(twice.err, "ostrel export: " + m_ws.Path("more/a.dxf").string() + " and " + a +
                             " would both write " + folder + "a.txt\n");
}

TEST_F(ExportOutcome, OnATerminalAProgressLineCountsDrawingsAndFailures)
{
    // script(1) runs the command on a pseudo-terminal, which the export needs to show its progress
    // line; without it the test is skipped, not failed.
    if (!fs::exists("/usr/bin/script"))
        GTEST_SKIP() << "no script(1) to give the export a terminal";
    const std::string a = Survey("a.dxf");
    const std::string broken = m_ws.WriteFile("c.dxf", "  0\nSECTION\n");
    // script passes the command as one string to a shell, hence the single quotes around the
    // paths. With one job the drawings end in the order given: a first without a failure, then the
    // broken one, which gives the two counts checked below.
    const std::string command = kUserCommand + " export '" + a + "' '" + broken + "' -o '" +
                                m_ws.Path("out").string() +
                                "/' --jobs 1 --point-layer Punkte --number-layer Nr "
                                "--height-layer Hoehe";
    // -q leaves out script's own messages, -e hands on the command's exit status, -c names the
    // command, and /dev/null takes the recorded session. XDG_CONFIG_HOME is set by hand, as
    // Export() is not used.
    const RunResult run = m_ws.RunProgram({"/usr/bin/script", "-qec", command, "/dev/null"},
                                          {"XDG_CONFIG_HOME=" + m_ws.Path("xdg").string()});
    EXPECT_NE(run.out.find("1 of 2 drawings done, 0 failures"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 of 2 drawings done, 1 failure"), std::string::npos) << run.out;
    // The line is cleared at the end.
    EXPECT_EQ(run.out.substr(run.out.size() - 4), "\r\033[K") << run.out;

    // A single drawing with a folder as output gets the progress line too, with "drawing" in the
    // singular.
    const std::string alone = kUserCommand + " export '" + a + "' -o '" +
                              m_ws.Path("alone").string() +
                              "/' --point-layer Punkte --number-layer Nr --height-layer Hoehe";
    const RunResult one = m_ws.RunProgram({"/usr/bin/script", "-qec", alone, "/dev/null"},
                                          {"XDG_CONFIG_HOME=" + m_ws.Path("xdg").string()});
    EXPECT_NE(one.out.find("1 of 1 drawing done, 0 failures"), std::string::npos) << one.out;
}

TEST_F(ExportOutcome, TheUsersConfigurationFolderStaysEmpty)
{
    // The folder has to exist, or is_empty would throw instead of answering when the run creates
    // nothing.
    fs::create_directories(m_ws.Path("xdg"));
    const RunResult run = ExportWithLayers(Survey(), m_ws.Path("p.txt").string());
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    EXPECT_TRUE(fs::is_empty(m_ws.Path("xdg")));
}

namespace {

// Help texts are read in a terminal of 80 columns (the texts are ASCII).
void ExpectFitsATerminal(const std::string& text)
{
    // getline takes off the newline, so for ASCII text the size is the number of columns: 80
    // characters pass, 81 fail.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        EXPECT_LE(line.size(), 80u) << line;
}

} // namespace

TEST_F(ExportOutcome, EveryCommandExplainsItselfWithHelp)
{
    const std::vector<std::vector<std::string>> commands = {
        {kUserCommand, "--help"},
        {kUserCommand, "export", "--help"},
        {kUserCommand, "editor", "--help"},
        {OSTREL_BIN_DIR "/cadhost", "--help"},
        {OSTREL_BIN_DIR "/dxfinfo", "--help"},
        {OSTREL_SOURCE_DIR "/ostrel", "--help"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.back() == "--help" ? command[command.size() - 2] : command.back());
        const RunResult run = m_ws.RunProgram(command);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out.rfind("usage: ", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("Exit status"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Example"), std::string::npos) << run.out;
        ExpectFitsATerminal(run.out);
    }
    EXPECT_NE(m_ws.RunProgram({kUserCommand, "export", "--help"}).out.find("--jobs N"),
              std::string::npos);
    // The checkout's own commands, without building anything.
    for (const char* command : {"deps", "build", "test", "format", "tidy", "demo"}) {
        SCOPED_TRACE(command);
        const RunResult run = m_ws.RunProgram({OSTREL_SOURCE_DIR "/ostrel", command, "--help"});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        // The usage line has to name the command itself after ./ostrel, so one general help text
        // for all of them would fail.
        EXPECT_EQ(run.out.rfind(std::string("usage: ./ostrel ") + command, 0), 0u) << run.out;
        EXPECT_NE(run.out.find("Example: ./ostrel " + std::string(command)), std::string::npos);
        ExpectFitsATerminal(run.out);
    }
}

TEST_F(ExportOutcome, UsageErrorsExitWithTwoEverywhere)
{
    const std::string cadhost = OSTREL_BIN_DIR "/cadhost";
    const std::string dxfinfo = OSTREL_BIN_DIR "/dxfinfo";
    // cadhost and dxfinfo print their usage after the error, while the ostrel commands point to
    // --help. Both usage texts are compared whole, so a new option has to be added here as well.
    const std::string cadhostUsage =
        "usage: cadhost [--batch] [--script FILE] [--report FILE] "
        "[--load MODULE]...\n"
        "               [--profile DIR] [--codepage NAME] [--threads N]\n"
        "               [--windows-version MAJOR.MINOR[,PLATFORM]] "
        "[DRAWING]\n";
    const std::string dxfinfoUsage =
        "usage: dxfinfo [--entities] [--codepage NAME] [--threads N] DRAWING\n";
    const struct
    {
        std::vector<std::string> command;
        std::string err;
    } cases[] = {
        {{kUserCommand, "exprot", "a.dxf"},
         "ostrel: unknown command 'exprot' (ostrel --help lists them)\n"},
        {{kUserCommand, "--version"},
         "ostrel: unknown option --version (ostrel --help lists the commands)\n"},
        {{kUserCommand, "export", "a.dxf", "--bogus"},
         "ostrel export: unknown option --bogus (ostrel export --help lists them)\n"},
        {{kUserCommand, "export", "a.dxf", "--output="},
         "ostrel export: --output= needs a value after =\n"},
        {{kUserCommand, "export", "a.dxf", "-o", "-"},
         "ostrel export: -o -: the export is written to a file, not to standard output; name the "
         "file (./- for one named -)\n"},
        {{kUserCommand, "export", "a.dxf", "--jobs=0"},
         "ostrel export: --jobs needs a number of 1 or more, not '0'\n"},
        // After "--" every argument is a drawing: an option there that names no file is named
        // once, not tried as a drawing word by word.
        {{kUserCommand, "export", "--", "a.dxf", "-o", "b.txt", "--point-layer=P"},
         "ostrel export: -o after -- would be a drawing, and there is no such file; options go "
         "before --\n"},
        {{kUserCommand, "editor", "--bogus"},
         "ostrel editor: unknown option --bogus (ostrel editor --help lists them)\n"},
        {{kUserCommand, "editor", "--codepage="},
         "ostrel editor: --codepage= needs a value after =\n"},
        {{kUserCommand, "editor", "--codepage"}, "ostrel editor: --codepage needs a value\n"},
        // The values reach cadhost, which refuses them before a window opens.
        {{kUserCommand, "editor", "--codepage=KOI9", "a.dxf"},
         "ostrel editor: --codepage \"KOI9\" is not a code page this system converts; known: " +
             dxf::knownCodepageList() + "\nostrel editor: see ostrel editor --help\n"},
        {{kUserCommand, "editor", "--threads", "0", "a.dxf"},
         "ostrel editor: --threads \"0\" is not a number from 1 to 64\n"
         "ostrel editor: see ostrel editor --help\n"},
        {{cadhost, "--bogus"}, "cadhost: unknown option \"--bogus\"\n" + cadhostUsage},
        {{cadhost, "--report="},
         "cadhost: option --report= needs a value after \"=\"\n" + cadhostUsage},
        {{dxfinfo, "--bogus", "a.dxf"}, "dxfinfo: unknown option --bogus\n" + dxfinfoUsage},
        {{dxfinfo, "--codepage=", "a.dxf"},
         "dxfinfo: option --codepage= needs a value after \"=\"\n" + dxfinfoUsage},
        {{dxfinfo, "--codepage"}, "dxfinfo: option --codepage needs a value\n" + dxfinfoUsage},
        {{dxfinfo}, "dxfinfo: no drawing given\n" + dxfinfoUsage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        // The drawings named in the cases are not created here: the errors have to come before a
        // drawing is opened.
        const RunResult run = m_ws.RunProgram(c.command);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }

    // A drawing whose name starts with a dash reads as an option; the message says how to give
    // it instead.
    m_ws.WriteFile("-plan.dxf", "");
    for (const char* command : {"export", "editor"}) {
        SCOPED_TRACE(command);
        // The shell takes the first argument after its script as $0, here the folder to enter,
        // then the program and the subcommand as $1 and $2. The file -plan.dxf lies in that
        // folder, so the message can offer ./-plan.dxf for it.
        const RunResult run =
            m_ws.RunProgram({"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" \"$2\" -plan.dxf",
                             m_ws.Path("").string(), kUserCommand, command});
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.err, "ostrel " + std::string(command) +
                               ": unknown option -plan.dxf; for the file of that name, give "
                               "./-plan.dxf or put it after --\n");
    }
}

TEST_F(ExportOutcome, ExpectLinesHoldOrStopTheRunWithTheirOwnStatus)
{
    // Run() passes this profile to cadhost, so the dialog opens with the layers chosen and its
    // list holds Survey()'s four rows.
    m_ws.StoreSettings({{"LayerPoint", "Punkte"}, {"LayerNumber", "Nr"}, {"LayerHeight", "Hoehe"}});
    const std::string drawing = Survey();
    const std::vector<std::string> open = {"OSTREL", "ALL", ""};
    // Several columns after filled ask for one row with text in all of them: 0,2,3,4 holds, while
    // 0,9 fails although column 0 has text.
    struct Case
    {
        std::string line;
        std::string why; // empty: it holds
    } cases[] = {
        {"@expect layer Rest", ""},
        {"@expect layer rest", "no layer \"rest\"; did you mean \"Rest\"?"},
        {"@expect dialog 223", ""},
        {"@expect dialog 100", "dialog 223 \"Punkte exportieren\" is open, not dialog 100"},
        {"@expect 201 enabled", ""},
        {"@expect 201 disabled", "control 201 is enabled"},
        {"@expect 213 rows 4", ""},
        {"@expect 213 rows 3", "list 213 has 4 rows, not 3"},
        {"@expect 213 filled 0,2,3,4", ""},
        {"@expect 213 filled 1", "no row of list 213 has text in column 1 (4 rows)"},
        {"@expect 213 filled 0,9", "no row of list 213 has text in columns 0,9 (4 rows)"},
        {"@expect 201 filled 0", "control 201 is not a list"},
        {"@expect 213 full", "@expect knows enabled, disabled, rows N and filled COLUMNS, not "
                             "\"full\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> script = open;
        script.push_back(c.line);
        // Reached only when the expectation holds; one that fails has already stopped the run.
        script.push_back("@click 2");
        const RunResult run = m_ws.Run(drawing, script);
        if (c.why.empty()) {
            EXPECT_EQ(run.exitStatus, 0) << run.err;
            continue;
        }
        // Status 4 covers expectations that do not hold and those that are not understood, such as
        // "full". A script line that cannot be applied ends with 1 instead, as in the context menu
        // tests.
        EXPECT_EQ(run.exitStatus, 4);
        EXPECT_EQ(run.err, "cadhost: " + drawing +
                               ": warning: no $DWGCODEPAGE, text read as the default code page\n"
                               "cadhost: " +
                               m_ws.Path("script.txt").string() + ":4: \"" + c.line +
                               "\" does not hold: " + c.why + "\n");
    }
    // A list of one row says so in the singular.
    Drawing one;
    // The stored number and height layers are missing from this drawing, and the list still shows
    // the point as one row. The failed expectation ends the run, so the script needs no click to
    // leave the dialog.
    one.Layer("Punkte").Point("Punkte", 1, 2);
    const RunResult run =
        m_ws.Run(m_ws.WriteFile("one.dxf", one.Dxf()), {"OSTREL", "ALL", "", "@expect 213 rows 2"});
    EXPECT_EQ(run.exitStatus, 4);
    EXPECT_NE(run.err.find("\" does not hold: list 213 has 1 row, not 2\n"), std::string::npos)
        << run.err;
}
