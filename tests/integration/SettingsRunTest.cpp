// The settings dialog through cadhost batch runs: layer lists from the drawing, the stored names
// found again, OK and Cancel, and the settings stored at close and used at the next start.
#include "CadhostRun.h"
#include "DialogDump.h"

#include <gtest/gtest.h>

using namespace ostreltest;

namespace {

using Settings = std::map<std::string, std::string>;

// Layers in an order that differs from the sorted one, names that are prefixes of others and
// names that differ from the stored ones only in case.
std::string LayerDrawing()
{
    Drawing d;
    d.Header("$ACADVER", 1, "AC1009").Header("$LUPREC", 70, "2").Header("$DIMZIN", 70, "0");
    for (const char* layer : {"Punkte", "Nummern", "Hoehe2", "Gamma", "Hoehe"})
        d.Layer(layer);
    d.Point("Punkte", 1, 2);
    return d.Dxf();
}

const std::vector<std::string> kSortedLayers = {"0",      "Gamma",   "Hoehe",
                                                "Hoehe2", "Nummern", "Punkte"};

// The entries of a drop-down list as the dump prints them, without their indexes.
std::vector<std::string> Entries(const std::string& dump, int id)
{
    const std::size_t start = dump.find("  control " + std::to_string(id) + " ");
    if (start == std::string::npos)
        return {};
    const std::size_t end = dump.find("\n  control ", start + 1);
    std::vector<std::string> entries;
    for (const std::string& entry : DumpLines(dump.substr(start, end - start), "entry ")) {
        const std::size_t quote = entry.find('"');
        entries.push_back(entry.substr(quote + 1, entry.size() - quote - 2));
    }
    return entries;
}

// The dump line of a layer list that shows the layer.
std::string ComboShowing(const std::string& layer)
{
    int index = 0;
    while (index < static_cast<int>(kSortedLayers.size()) && kSortedLayers[index] != layer)
        ++index;
    return "combo \"" + layer + "\" enabled selection=" + std::to_string(index);
}

// Opens the point list on every object, then the settings; runs the lines there, then closes
// the point list, which stores the settings.
RunResult RunSettings(const Workspace& ws, const std::vector<std::string>& lines,
                      bool warningFirst = false)
{
    const std::string drawing = ws.WriteFile("layers.dxf", LayerDrawing());
    std::vector<std::string> script = {"OSTREL", "ALL", ""};
    if (warningFirst)
        script.push_back("@answer ok");
    script.push_back("@click 203");
    script.insert(script.end(), lines.begin(), lines.end());
    script.push_back("@click 2");
    return ws.Run(drawing, script);
}

} // namespace

TEST(SettingsRun, ListsHoldEveryLayerSortedAndFindStoredNamesByPrefixIgnoringCase)
{
    struct Case
    {
        const char* name;
        Settings stored;
        Settings afterOk;
    };
    const Case cases[] = {
        {"no match, case only, exact name beside a longer one",
         {{"Delimiter", ";"},
          {"LayerPoint", "Zeta"},
          {"LayerNumber", "gAMMA"},
          {"LayerHeight", "hoehe"}},
         {{"Delimiter", ";"},
          {"LayerPoint", "0"},
          {"LayerNumber", "Gamma"},
          {"LayerHeight", "Hoehe"}}},
        {"prefix of a longer name only, longer name exactly, no match",
         {{"Delimiter", ";"},
          {"LayerPoint", "numm"},
          {"LayerNumber", "HOEHE2"},
          {"LayerHeight", "Hoehe3"}},
         {{"Delimiter", ";"},
          {"LayerPoint", "Nummern"},
          {"LayerNumber", "Hoehe2"},
          {"LayerHeight", "0"}}},
        {"nothing stored",
         {},
         {{"Delimiter", ";"}, {"LayerPoint", "0"}, {"LayerNumber", "0"}, {"LayerHeight", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.StoreSettings(c.stored);
        const RunResult run = RunSettings(ws, {"@dump", "@click 1"}, c.stored.empty());
        ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
        const std::vector<std::string> dumps = Dumps(run.out);
        ASSERT_EQ(dumps.size(), 1u) << run.out;
        const Settings& expected = c.afterOk;
        const std::pair<int, const char*> lists[] = {
            {205, "LayerNumber"}, {206, "LayerPoint"}, {207, "LayerHeight"}};
        for (const auto& [list, key] : lists) {
            SCOPED_TRACE(key);
            EXPECT_EQ(Entries(dumps[0], list), kSortedLayers);
            EXPECT_EQ(Control(dumps[0], list), ComboShowing(expected.at(key)));
        }
        EXPECT_EQ(ws.StoredSettings(), expected);
    }
}

TEST(SettingsRun, EachListFeedsItsOwnSettingWhichTheNextStartUses)
{
    Workspace ws;
    const RunResult first = RunSettings(ws,
                                        {"@select 206 Punkte", "@select 205 Nummern",
                                         "@select 207 Hoehe2", "@type 204 |", "@click 1"},
                                        true);
    ASSERT_EQ(first.exitStatus, 0) << first.out << first.err;
    EXPECT_EQ(ws.StoredSettings(), (Settings{{"Delimiter", "|"},
                                             {"LayerPoint", "Punkte"},
                                             {"LayerNumber", "Nummern"},
                                             {"LayerHeight", "Hoehe2"}}));

    // The next start reads them: a number text and a height text on their layers pair with the
    // point; swapped roles would put the number into the height field.
    Drawing d;
    d.Header("$ACADVER", 1, "AC1009").Header("$LUPREC", 70, "2").Header("$DIMZIN", 70, "0");
    d.Layer("Punkte").Layer("Nummern").Layer("Hoehe2");
    d.Point("Punkte", 1, 2).Text("Nummern", 1, 2, 0, "7").Text("Hoehe2", 1, 2, 0, "3.5");
    const std::string drawing = ws.WriteFile("survey.dxf", d.Dxf());
    const std::string out = ws.Path("punkte.txt").string();
    const RunResult second =
        ws.Run(drawing, {"OSTREL", "ALL", "", "@click 201", "@file " + out, "@click 2"});
    ASSERT_EQ(second.exitStatus, 0) << second.out << second.err;
    EXPECT_EQ(Workspace::ReadFile(out), "7||1.00|2.00|3.5\r\n");
}

TEST(SettingsRun, DelimiterIsHandedBackExactlyAsTypedAndUsedByTheNextExport)
{
    struct Case
    {
        const char* name;
        const char* typeLine;
        const char* delimiter;
    };
    const Case cases[] = {
        {"empty", "@type 204", ""},
        {"several characters", "@type 204 ::", "::"},
        {"blanks kept", "@type 204 \t,\t", "\t,\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.StoreSettings({{"Delimiter", ";"},
                          {"LayerPoint", "Punkte"},
                          {"LayerNumber", "Nummern"},
                          {"LayerHeight", "Hoehe"}});
        const std::string out = ws.Path("punkte.txt").string();
        const RunResult run =
            RunSettings(ws, {c.typeLine, "@click 1", "@click 201", "@file " + out});
        ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
        EXPECT_EQ(ws.StoredSettings()["Delimiter"], c.delimiter);
        const std::string d = c.delimiter;
        EXPECT_EQ(Workspace::ReadFile(out), d + d + "1.00" + d + "2.00" + d + "\r\n");
    }
}

TEST(SettingsRun, CancelKeepsTheDelimiterAndTheLayerNames)
{
    // Names that match no layer would change on OK; after Cancel they stay as stored.
    const Settings stored = {{"Delimiter", "#"},
                             {"LayerPoint", "Zeta"},
                             {"LayerNumber", "nummern"},
                             {"LayerHeight", ""}};
    for (const char* cancel : {"@click 2", "@close"}) {
        SCOPED_TRACE(cancel);
        Workspace ws;
        ws.StoreSettings(stored);
        const RunResult run = RunSettings(ws,
                                          {"@type 204 ::", "@select 206 Hoehe", "@select 205 Gamma",
                                           "@select 207 Punkte", cancel},
                                          true);
        ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
        EXPECT_EQ(ws.StoredSettings(), stored);
    }
}
