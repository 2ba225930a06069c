// `./ostrel export`: options, messages and exit statuses, and that the user's settings stay.
#include "CadhostRun.h"

#include <gtest/gtest.h>

using namespace ostreltest;

namespace {

// The script in the source tree finds the build through OSTREL_BUILD_DIR, which is the folder
// above the binaries: /b/bin gives /b. The macro must not end in a slash, since parent_path()
// would then remove only that.
const std::string kBuildDir = std::filesystem::path(OSTREL_BIN_DIR).parent_path().string();

// Each test has its own workspace, and XDG_CONFIG_HOME points into it, so a run reads and could
// change only the test's settings, not those of whoever runs the suite.
class ExportScript : public testing::Test
{
protected:
    RunResult Export(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {OSTREL_SOURCE_DIR "/ostrel", "export"});
        return m_ws.RunProgram(args, {"OSTREL_BUILD_DIR=" + kBuildDir, "XDG_CONFIG_HOME=" + Xdg()});
    }
    std::string Xdg() const { return m_ws.Path("xdg").string(); }
    // The user's own profile, where cadhost keeps the settings between sessions.
    std::map<std::string, std::string> UserSettings() const
    {
        return StoredSettingsIn(Xdg() + "/cadhost");
    }
    void StoreUserSettings(const std::map<std::string, std::string>& values) const
    {
        StoreSettingsIn(Xdg() + "/cadhost", values);
    }
    std::string Survey() const
    {
        // With Punkte as the point layer, 1r at (1, 2) has point, number and height, while 2 at
        // (3, 4) has only its number text. With "@click 2" as the point layer it is 2 that has the
        // point. $LUPREC 2 gives the two decimals of 1.00.
        Drawing d;
        d.Header("$LUPREC", 70, "2").Header("$DIMZIN", 70, "0");
        d.Layer("Punkte").Layer("Nummer").Layer("Hoehe").Layer("@click 2").Layer("@answer ok");
        d.Point("Punkte", 1, 2).Text("Nummer", 1, 2, 0, "1r").Text("Hoehe", 1, 2, 0, "9.5");
        d.Point("@click 2", 3, 4).Text("Nummer", 3, 4, 0, "2");
        return m_ws.WriteFile("survey.dxf", d.Dxf());
    }

    Workspace m_ws;
};

} // namespace

TEST_F(ExportScript, WritesTheFileAndLeavesTheUserSettingsAlone)
{
    // No --delimiter is given below, so the stored one must show up in the export, while the
    // stored layer Alt must give way to --point-layer.
    StoreUserSettings({{"Delimiter", "|"}, {"LayerPoint", "Alt"}});
    const std::string drawing = Survey();
    const std::string out = m_ws.Path("punkte.txt").string();
    const RunResult run = Export({drawing, "-o", out, "--point-layer", "Punkte", "--number-layer",
                                  "Nummer", "--height-layer", "Hoehe"});
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "ostrel: wrote 2 lines to " + out +
                           ": 1 complete point, 1 row from texts without a point object, 0 "
                           "points without a number\n");
    // The number 1r comes with KR in the second field, the plain 2 with an empty one. The row
    // without a point still keeps its four delimiters.
    EXPECT_EQ(Workspace::ReadFile(out), "1r|KR|1.00|2.00|9.5\r\n2||||\r\n");
    // The whole map is compared, so a layer option that got stored as an extra key would fail here
    // too.
    EXPECT_EQ(UserSettings(),
              (std::map<std::string, std::string>{{"Delimiter", "|"}, {"LayerPoint", "Alt"}}));
}

TEST_F(ExportScript, LongOptionsTakeTheirValueAfterEqualsToo)
{
    const std::string drawing = Survey();
    // Only the first equals sign may split option and value: the file name must stay a=b.txt, and
    // --delimiter== must give the delimiter "=".
    const std::string out = m_ws.Path("a=b.txt").string();
    const RunResult run =
        Export({drawing, "--output=" + out, "--point-layer=Punkte", "--number-layer=Nummer",
                "--height-layer", "Hoehe", "--delimiter==", "--codepage=ANSI_1252", "--jobs=1"});
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    EXPECT_EQ(Workspace::ReadFile(out), "1r=KR=1.00=2.00=9.5\r\n2====\r\n");
}

TEST_F(ExportScript, ValuesThatLookLikeScriptLinesAreOnlyValues)
{
    const std::string drawing = Survey();
    // A value that reached cadhost's script as a line of its own would be carried out as a step,
    // so the file, layers and delimiter all start like one.
    const std::string out = m_ws.Path("@file x.txt").string();
    const RunResult run =
        Export({drawing, "-o", out, "--point-layer", "@click 2", "--number-layer", "Nummer",
                "--height-layer", "@answer ok", "--delimiter", "@click 2"});
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    // With D for the delimiter the rows read 1rDKRDDD and 2DD3.00D4.00D: only 2 has a point on
    // this point layer, and the height layer holds no texts.
    EXPECT_EQ(Workspace::ReadFile(out), "1r@click 2KR@click 2@click 2@click 2\r\n"
                                        "2@click 2@click 23.00@click 24.00@click 2\r\n");
}

TEST_F(ExportScript, RefusesWhatItCannotUse)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    };
    const std::string drawing = Survey();
    // The fifth line has a capital letter O after the 1 where a group code must stand, hence the
    // ":5:" in the expected message.
    const std::string broken =
        m_ws.WriteFile("broken.dxf", "  0\nSECTION\n  2\nENTITIES\n 1O\nPOINT\n");
    const Case cases[] = {
        {"no layer settings",
         {drawing},
         "ostrel export: no layer given or stored for --point-layer, --number-layer, "
         "--height-layer; give them with --point-layer L --number-layer L --height-layer L, or "
         "choose them once in the point list's settings (Einstellungen) under ostrel editor\n"},
        {"one layer missing",
         {drawing, "--point-layer", "P", "--number-layer", "N"},
         "ostrel export: no layer given or stored for --height-layer; give them with "
         "--point-layer L --number-layer L --height-layer L, or choose them once in the point "
         "list's settings (Einstellungen) under ostrel editor\n"},
        {"unreadable drawing",
         {broken, "--point-layer", "P", "--number-layer", "N", "--height-layer", "H"},
         "ostrel export: " + broken + ":5: group code \"1O\" is not a number\n"},
        {"missing drawing",
         {m_ws.Path("none.dxf").string(), "--point-layer", "P", "--number-layer", "N",
          "--height-layer", "H"},
         "ostrel export: " + m_ws.Path("none.dxf").string() +
             ": cannot open it: No such file or directory\n"},
        {"line break in a layer",
         {drawing, "--point-layer", "Pun\nkte"},
         "ostrel export: --point-layer: a layer name can be neither empty nor hold a line break\n"},
        {"empty delimiter",
         {drawing, "--delimiter", ""},
         "ostrel export: --delimiter: a delimiter can be neither empty nor hold a line break\n"},
        {"line feed as delimiter",
         {drawing, "--delimiter", "\n"},
         "ostrel export: --delimiter: a delimiter can be neither empty nor hold a line break\n"},
        {"carriage return in the delimiter",
         {drawing, "--delimiter", ";\r"},
         "ostrel export: --delimiter: a delimiter can be neither empty nor hold a line break\n"},
        {"option without value",
         {drawing, "--delimiter"},
         "ostrel export: --delimiter needs a value\n"},
        {"unknown option",
         {drawing, "--layer", "P"},
         "ostrel export: unknown option --layer (ostrel export --help lists them)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = Export(c.args);
        // Status 2 marks a request that is refused; a write that fails part way gives 1, as in the
        // next test.
        EXPECT_EQ(run.exitStatus, 2) << run.out << run.err;
        EXPECT_EQ(run.err, c.message);
        EXPECT_FALSE(std::filesystem::exists(m_ws.Path("punkte.txt")));
    }
}

TEST_F(ExportScript, AFailedWriteLeavesTheUserFileAsItWas)
{
    // A file-size limit below the export's size stops cadhost partway through the file.
    Drawing d;
    d.Layer("Punkte").Layer("Nummer").Layer("Hoehe");
    // A row such as 1000;;1000.0000;1000.0000;100.25 takes 34 bytes with its line end, so the
    // thousand rows from 1000 on come to 34000 bytes, already above the 32768 that the limit
    // allows.
    for (int i = 0; i < 2000; ++i)
        d.Point("Punkte", i, i)
            .Text("Nummer", i, i, 0, std::to_string(i))
            .Text("Hoehe", i, i, 0, "100.25");
    const std::string drawing = m_ws.WriteFile("large.dxf", d.Dxf());
    const std::string out = m_ws.WriteFile("punkte.txt", "kept\r\n");
    // The limit set in the shell passes through exec to the export; bash counts -f in units of
    // 1024 bytes. The word "bash" after the script fills $0, so that "$@" begins with the program.
    const RunResult run =
        m_ws.RunProgram({"/bin/bash", "-c", "ulimit -f 32; exec \"$@\"", "bash",
                         OSTREL_SOURCE_DIR "/ostrel", "export", drawing, "-o", out, "--point-layer",
                         "Punkte", "--number-layer", "Nummer", "--height-layer", "Hoehe"},
                        {"OSTREL_BUILD_DIR=" + kBuildDir, "XDG_CONFIG_HOME=" + Xdg()});
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    EXPECT_EQ(run.err, "ostrel export: cannot write " + out +
                           ": the file-size limit (ulimit -f) was reached; it is left as it was\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Workspace::ReadFile(out) == "kept\r\n") << "the user's file was replaced";
    for (const auto& entry : std::filesystem::directory_iterator(m_ws.Path("")))
        EXPECT_EQ(entry.path().filename().string().find(".unfinished-"), std::string::npos)
            << "a temporary file stayed beside punkte.txt";
}
