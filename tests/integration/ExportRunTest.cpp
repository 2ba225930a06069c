// The export command end to end: cadhost batch runs of ostrel.arx on drawings made for the case.
#include "CadhostRun.h"

#include <ProcessRun.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

using namespace ostreltest;

namespace {

// These names match the layers SurveyDrawing fills, so a run with these settings finds its points,
// numbers and heights. The layers Gebaeude and Sonst are left out on purpose: what lies on them
// must not supply a field.
const std::map<std::string, std::string> kLayers = {{"Delimiter", ";"},
                                                    {"LayerPoint", "Punkte"},
                                                    {"LayerNumber", "Nummer"},
                                                    {"LayerHeight", "Hoehe"}};

// Points with their texts in every order, a text above a point (z differs), texts within and
// beyond the tolerance of a point, a point on another layer, a text on another layer, and a line
// that the filter keeps out.
std::string SurveyDrawing()
{
    Drawing d;
    // kSurveyExport depends on these header values: $LUPREC 3 gives three decimals, and $DIMZIN 0
    // keeps trailing zeros, so 100.5 is exported as 100.500.
    d.Header("$ACADVER", 1, "AC1009").Header("$LUPREC", 70, "3").Header("$DIMZIN", 70, "0");
    for (const char* layer : {"Punkte", "Gebaeude", "Nummer", "Hoehe", "Sonst"})
        d.Layer(layer);
    d.Point("Punkte", 100.5, 200.25)
        .Text("Nummer", 100.5, 200.25, 0, "17r")
        .Text("Hoehe", 100.5, 200.25, 0, "45.10");
    // Both texts come before their point here, so joining them must not depend on the order in the
    // drawing. The blanks around 45.55 are gone in the expected line.
    d.Text("Hoehe", 110, 210, 0, " 45.55 ")
        .Text("Nummer", 110, 210, 0, "18")
        .Point("Punkte", 110, 210);
    d.Text("Nummer", 120, 220, 0, "19S")
        .Point("Punkte", 120, 220)
        .Text("Hoehe", 120, 220, 0, "46.2");
    // Same x and y as 19S but z is 5 instead of 0, so it must not join that point. It gets its own
    // line, 19z;;;;, without coordinates.
    d.Text("Nummer", 120, 220, 5, "19z");
    d.Point("Punkte", 130, 230)
        .Text("Hoehe", 130 + 5e-11, 230, 0, "47.0")
        .Text("Nummer", 130 + 1e-9, 230, 0, "20");
    d.Point("Gebaeude", 140, 240)
        .Text("Sonst", 150, 250, 0, "Grenzstein")
        .Line("Punkte", 0, 0, 10, 10);
    return d.Dxf();
}

// Fields are number, code, x, y and height, and each line ends in CR LF. The code follows the last
// letter of the number: 17r gives KR and 19S gives KS, while 18 and 19z leave it empty. Heights
// keep the text as drawn, so 45.10 and 46.2 are not brought to three decimals as the coordinates
// are. Any change to SurveyDrawing has to be carried over here.
const std::string kSurveyExport = "17r;KR;100.500;200.250;45.10\r\n"
                                  "18;;110.000;210.000;45.55\r\n"
                                  "19S;KS;120.000;220.000;46.2\r\n"
                                  "19z;;;;\r\n"
                                  ";;130.000;230.000;47.0\r\n"
                                  "20;;;;\r\n"
                                  ";;;;\r\n";

// Builds the script for one export: run the command, select everything, end the selection with an
// empty line, press the export button (201), name the file, then close the dialog with button 2.
// The entries of afterFile go in before the closing click because the message boxes they answer
// appear while the export is still running.
std::vector<std::string> ExportScript(const std::string& out,
                                      const std::vector<std::string>& afterFile = {})
{
    std::vector<std::string> lines = {"OSTREL", "ALL", "", "@click 201", "@file " + out};
    lines.insert(lines.end(), afterFile.begin(), afterFile.end());
    lines.push_back("@click 2");
    return lines;
}

// The line breaks are part of the match, so the notice has to stand on a line of its own to be
// counted.
const char kUnloadNotice[] = "\nostrel wurde entladen ... \n";

} // namespace

TEST(ExportRun, WritesOneLinePerLocationThroughEitherChooser)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
    };
    // The first two cases differ in the Windows version passed to the host, which decides the
    // chooser that opens. The German locale normally uses a decimal comma, yet the same export is
    // expected, with points in 100.500.
    const Case cases[] = {
        {"system save dialog", {"--windows-version", "5.0"}, {}},
        {"host file chooser", {"--windows-version", "4.0"}, {}},
        {"German locale", {}, {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new workspace for each case keeps the settings and the output file of one case from
        // affecting the next.
        Workspace ws;
        ws.StoreSettings(kLayers);
        const std::string drawing = ws.WriteFile("survey.dxf", SurveyDrawing());
        // This path is named but not created, so no question about replacing a file comes up and
        // the script needs no answer for one.
        const std::string out = ws.Path("punkte.txt").string();
        const RunResult run = ws.Run(drawing, ExportScript(out), c.args, c.env);
        EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
        EXPECT_EQ(Workspace::ReadFile(out), kSurveyExport);
        EXPECT_NE(run.out.find("\nObjekte wählen\n"), std::string::npos) << run.out;
        // The script has no unload command, so this shows that an ordinary run also prints the
        // notice, and prints it once.
        EXPECT_EQ(Count(run.out, kUnloadNotice), 1) << run.out;
    }
}

TEST(ExportRun, StoredDelimiterIsUsedAsItIs)
{
    Workspace ws;
    auto settings = kLayers;
    settings["Delimiter"] = "";
    ws.StoreSettings(settings);
    Drawing d;
    // $LUPREC is not set here, unlike in SurveyDrawing, and the coordinates come out with four
    // decimals: 1.0000 and 2.0000.
    d.Header("$DIMZIN", 70, "0").Layer("Punkte").Layer("Nummer").Layer("Hoehe");
    d.Point("Punkte", 1, 2).Text("Nummer", 1, 2, 0, "7s").Text("Hoehe", 1, 2, 0, "3.5");
    const std::string drawing = ws.WriteFile("one.dxf", d.Dxf());
    const std::string out = ws.Path("punkte.txt").string();
    const RunResult run = ws.Run(drawing, ExportScript(out));
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    // The five fields 7s, KS, 1.0000, 2.0000 and 3.5 run together with nothing between them. The
    // default semicolon, which a first use stores, must not step in for a delimiter that is
    // already stored.
    EXPECT_EQ(Workspace::ReadFile(out), "7sKS1.00002.00003.5\r\n");
    EXPECT_EQ(ws.StoredSettings()["Delimiter"], "");
}

// The question takes Qt's wording, in the user's language from Qt's translations.
TEST(ExportRun, ReplacesAnExistingFileAfterAskingInTheUsersLanguage)
{
    struct Case
    {
        const char* locale;
        const char* question;
    };
    const Case cases[] = {
        {"C.UTF-8", "%s already exists.\nDo you want to replace it?"},
        {"de_DE.UTF-8", "Die Datei %s existiert bereits.\nSoll sie überschrieben werden?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        Workspace ws;
        ws.StoreSettings(kLayers);
        const std::string drawing = ws.WriteFile("survey.dxf", SurveyDrawing());
        // The old content is far longer than the 133 bytes of the export, so any part of it left
        // behind after the replacement would make the comparison fail.
        const std::string out = ws.WriteFile("punkte.txt", std::string(5000, 'x') + "\r\n");
        // LANGUAGE is emptied because it would take precedence over LC_ALL when translations are
        // chosen, and the developer's own setting could then decide the wording.
        const RunResult run = ws.Run(
            drawing, ExportScript(out, {"@answer yes"}), {},
            {"LANGUAGE=", std::string("LC_ALL=") + c.locale, std::string("LANG=") + c.locale});
        EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
        EXPECT_EQ(Workspace::ReadFile(out), kSurveyExport);
        std::string question = c.question;
        // Puts the full path in place of the two characters %s. Every question in the table must
        // contain %s, since replace throws if find returns npos.
        question.replace(question.find("%s"), 2, out);
        // The answer has to follow the question directly in the output, which shows that it was
        // given to this box and not to another.
        EXPECT_NE(run.out.find('\n' + question + "\n@answer yes\n"), std::string::npos) << run.out;
    }
}

TEST(ExportRun, CancelledChooserWritesNothing)
{
    Workspace ws;
    ws.StoreSettings(kLayers);
    const std::string drawing = ws.WriteFile("survey.dxf", SurveyDrawing());
    // Here the word cancel after @file stands for dismissing the chooser. The dialog stays open
    // afterwards, so the script still has to close it.
    const RunResult run =
        ws.Run(drawing, {"OSTREL", "ALL", "", "@click 201", "@file cancel", "@click 2"});
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    // The order of a directory listing is unspecified, so the names are collected in a set.
    // Comparing the whole set catches a stray file under any name, not just a missing or expected
    // one.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(ws.Path("")))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"profile", "script.txt", "survey.dxf"}));
}

TEST(ExportRun, FileThatCannotBeOpenedIsReportedWithItsCause)
{
    Workspace ws;
    // Root may write any file, so as root cadhost runs as nobody.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        if (const std::string why = testsupport::nobodyUnavailable(); !why.empty())
            GTEST_SKIP() << "running as root and cannot drop to nobody: " << why;
        // Both helpers return the reason as text, and an empty string means success. The test is
        // skipped when the drop to nobody is impossible, because root would be able to write the
        // file and the error could not occur.
        if (const std::string why = ws.RunAsNobody(); !why.empty())
            GTEST_SKIP() << "running as root and nobody cannot run cadhost: " << why;
    }
    ws.StoreSettings(kLayers);
    const std::string drawing = ws.WriteFile("survey.dxf", SurveyDrawing());
    const std::string readOnly = ws.WriteFile("readonly.txt", "kept");
    std::filesystem::permissions(readOnly, std::filesystem::perms{0444});
    // A user other than root can also hold rights that override the file mode, so this is tried
    // out. As root the check is left out: this process could open the file anyway, and what counts
    // is what nobody may do.
    if (!asRoot && testsupport::openableForWriting(readOnly))
        GTEST_SKIP() << "this user may write a read-only file";
    // The file exists, so two boxes appear in turn: first the question about replacing it, then
    // the error. The answers must be in that order.
    const RunResult run = ws.Run(drawing, ExportScript(readOnly, {"@answer yes", "@answer ok"}));
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    // The number after Fehler depends on the cause: 5 for this write-protected file, 3 in the test
    // with the missing folder.
    EXPECT_NE(run.out.find("\n@answer yes\n" + readOnly +
                           "\nkann nicht geöffnet werden,\nFehler: 5\n@answer ok\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(Workspace::ReadFile(readOnly), "kept");
}

TEST(ExportRun, MissingFolderIsReportedAndNothingIsWritten)
{
    Workspace ws;
    ws.StoreSettings(kLayers);
    const std::string drawing = ws.WriteFile("survey.dxf", SurveyDrawing());
    const std::string out = ws.Path("no-such-folder/punkte.txt").string();
    // There is no file to replace, so the error box is the first to appear and one answer is
    // enough.
    const RunResult run = ws.Run(drawing, ExportScript(out, {"@answer ok"}));
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    // The whole message box text, between the chosen file and the answer.
    EXPECT_NE(run.out.find("\n@file " + out + "\n" + out +
                           "\nkann nicht geöffnet werden,\nFehler: 3\n@answer ok\n"),
              std::string::npos)
        << run.out;
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(ExportRun, CancelledOrEmptyPickOpensNoDialog)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> script;
    };
    // In the last case the window from -1,-1 to 11,11 encloses the line from 0,0 to 10,10 but not
    // the point at 50,50. The filter rejects the line, so the selection ends up as empty as when
    // nothing is picked.
    const Case cases[] = {
        {"end of input at the prompt", {"OSTREL"}},
        {"Esc at the prompt", {"OSTREL", "*Cancel*"}},
        {"nothing picked", {"OSTREL", ""}},
        {"local name, only a line in the window", {"ostx", "W -1,-1 11,11", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.StoreSettings(kLayers);
        Drawing d;
        d.Layer("Punkte").Line("Punkte", 0, 0, 10, 10).Point("Punkte", 50, 50);
        const std::string drawing = ws.WriteFile("line.dxf", d.Dxf());
        const RunResult run = ws.Run(drawing, c.script);
        EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
        EXPECT_EQ(Count(run.out, "\nungültige Auswahl\n"), 1) << run.out;
        EXPECT_NE(run.out.find("\nObjekte wählen\n"), std::string::npos) << run.out;
    }
}

TEST(ExportRun, WarnsWithoutSettingsAndStoresWhatItReadOnClose)
{
    struct Case
    {
        const char* name;
        std::map<std::string, std::string> stored;
        std::vector<std::string> script;
        std::map<std::string, std::string> expected;
    };
    const std::string warning = "Es konnten keine Voreinstellungen gefunden werden.\n"
                                "Klicken Sie zuerst auf die Schaltfläche ''Einstellungen''.\n"
                                "Wählen Sie dort Ihre Layer und Trennzeichen.\n"
                                "Schließen Sie dieses Fenster und wiederholen Sie Ihre Auswahl.";
    // Settings that were not stored are written on close with the value the dialog started from: a
    // semicolon for the delimiter, empty for a layer. Stored values come back unchanged, including
    // the blanks in " ; " and the umlaut in Pünkte. The last case closes with @close instead of
    // button 2, so both ways of closing are shown to store.
    const Case cases[] = {
        {"first use",
         {},
         {"OSTREL", "ALL", "", "@answer ok", "@dump", "@click 2"},
         {{"Delimiter", ";"}, {"LayerPoint", ""}, {"LayerHeight", ""}, {"LayerNumber", ""}}},
        {"one layer missing",
         {{"Delimiter", "|"}, {"LayerPoint", "Punkte"}, {"LayerNumber", "Nummer"}},
         {"OSTREL", "ALL", "", "@answer ok", "@dump", "@click 2"},
         {{"Delimiter", "|"},
          {"LayerPoint", "Punkte"},
          {"LayerHeight", ""},
          {"LayerNumber", "Nummer"}}},
        {"all set, odd values kept",
         {{"Delimiter", " ; "},
          {"LayerPoint", "Pünkte"},
          {"LayerNumber", "Nr"},
          {"LayerHeight", "H"}},
         {"OSTREL", "ALL", "", "@dump", "@close"},
         {{"Delimiter", " ; "},
          {"LayerPoint", "Pünkte"},
          {"LayerHeight", "H"},
          {"LayerNumber", "Nr"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.StoreSettings(c.stored);
        const std::string drawing = ws.WriteFile("survey.dxf", SurveyDrawing());
        const RunResult run = ws.Run(drawing, c.script);
        EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
        // Whether the warning is due is read from LayerHeight, which is empty in exactly the cases
        // that warn. A new case that lacks a different layer would need another condition here.
        const bool warned = c.expected.at("LayerHeight").empty();
        // Comparing with warned checks both directions: the text must appear when settings are
        // missing and must be absent when they are complete. The two checks after it work the same
        // way.
        EXPECT_EQ(run.out.find(warning) != std::string::npos, warned) << run.out;
        // Without settings the dialog opens with its five columns, no rows and export disabled.
        EXPECT_EQ(run.out.find("rows=0") != std::string::npos, warned) << run.out;
        EXPECT_EQ(run.out.find("control 201 button \"In Datei exportieren\" disabled") !=
                      std::string::npos,
                  warned)
            << run.out;
        // Columns are counted from 0, so column 4 is the last of the five. It is expected in every
        // case, with or without the warning.
        EXPECT_NE(run.out.find("column 4 \"Punkthöhe\" width=100"), std::string::npos) << run.out;
        EXPECT_EQ(ws.StoredSettings(), c.expected);
    }
}

TEST(ExportRun, UnloadPrintsTheNoticeOnceAndRemovesBothNames)
{
    Workspace ws;
    // Both command names are tried after the unload and must be unknown by then. The host reports
    // them in capitals, so ostx appears as OSTX.
    const RunResult run = ws.Run("", {"ARXUNLOAD ostrel", "OSTREL", "ostx"});
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    // Ordinary runs print the notice too, so a count of one shows that an explicit unload does not
    // lead to a second notice when the host ends.
    EXPECT_EQ(Count(run.out, kUnloadNotice), 1) << run.out;
    EXPECT_NE(run.out.find("Unknown command \"OSTREL\"."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Unknown command \"OSTX\"."), std::string::npos) << run.out;
}
