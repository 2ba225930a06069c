// Runs cadhost in batch mode on a drawing written for the case, and builds such drawings.
#include "CadhostRun.h"

#include <ProcessRun.h>
#include <acui/DialogData.h>
#include <charconv>
#include <gtest/gtest.h>
#include <unistd.h>

namespace ostreltest {

std::string Real(double value)
{
    // Given no format or precision, to_chars writes the shortest text that reads back as the same
    // double: 45.5 gives "45.5", 1.0 gives "1". Such a text is far shorter than 64 characters, so
    // the result is not checked. It has no terminating zero, hence the explicit end below.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// One header variable takes two groups: its name under code 9, then its value under the caller's
// code.
Drawing& Drawing::Header(const std::string& name, int code, const std::string& value)
{
    m_header.push_back({9, name});
    m_header.push_back({code, value});
    return *this;
}

// Only the LAYER table gets the name. Dxf() puts layer 0 in front itself, so adding "0" here would
// list it twice.
Drawing& Drawing::Layer(const std::string& name)
{
    m_layers.push_back(name);
    return *this;
}

// The layer is not checked against the table, so a case can place an entity on a layer the drawing
// does not declare.
Drawing& Drawing::Point(const std::string& layer, double x, double y, double z)
{
    m_entities.insert(m_entities.end(),
                      {{0, "POINT"}, {8, layer}, {10, Real(x)}, {20, Real(y)}, {30, Real(z)}});
    return *this;
}

Drawing& Drawing::Text(const std::string& layer, double x, double y, double z,
                       const std::string& text)
{
    m_entities.insert(m_entities.end(), {{0, "TEXT"},
                                         {8, layer},
                                         {10, Real(x)},
                                         {20, Real(y)},
                                         {30, Real(z)},
                                         {40, "1.0"},
                                         {1, text}});
    return *this;
}

Drawing& Drawing::Line(const std::string& layer, double x1, double y1, double x2, double y2)
{
    m_entities.insert(m_entities.end(), {{0, "LINE"},
                                         {8, layer},
                                         {10, Real(x1)},
                                         {20, Real(y1)},
                                         {30, "0.0"},
                                         {11, Real(x2)},
                                         {21, Real(y2)},
                                         {31, "0.0"}});
    return *this;
}

// Joins the collected groups in the order HEADER, TABLES, ENTITIES. It changes no member, so a
// drawing can be extended and written again.
std::string Drawing::Dxf() const
{
    dxftest::Groups out = {{0, "SECTION"}, {2, "HEADER"}};
    out.insert(out.end(), m_header.begin(), m_header.end());
    // Group 70 of the table counts its layers including layer 0: three added layers give 4.
    out.insert(out.end(), {{0, "ENDSEC"},
                           {0, "SECTION"},
                           {2, "TABLES"},
                           {0, "TABLE"},
                           {2, "LAYER"},
                           {70, std::to_string(m_layers.size() + 1)}});
    std::vector<std::string> layers = {"0"};
    layers.insert(layers.end(), m_layers.begin(), m_layers.end());
    for (const std::string& name : layers)
        out.insert(out.end(), {{0, "LAYER"}, {2, name}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"}});
    out.insert(out.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    out.insert(out.end(), m_entities.begin(), m_entities.end());
    out.insert(out.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return dxftest::encode(out, dxftest::Form::Lf);
}

Workspace::Workspace()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        info ? std::string(info->test_suite_name()) + "." + info->name() : "run";
    // Process id and test name keep test processes that run side by side apart. Two workspaces in
    // one test would share the folder, and the second constructor would empty it.
    m_dir = std::filesystem::temp_directory_path() /
            ("ostrel-it-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(ProfileDir());
}

Workspace::~Workspace()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

std::string Workspace::WriteFile(const std::string& name, const std::string& bytes) const
{
    const std::filesystem::path path = Path(name);
    testsupport::writeFile(path, bytes);
    return path.string();
}

std::string Workspace::ReadFile(const std::filesystem::path& path)
{
    return testsupport::readFile(path);
}

RunResult Workspace::Run(const std::string& drawingPath,
                         const std::vector<std::string>& scriptLines,
                         const std::vector<std::string>& extraArgs,
                         const std::vector<std::string>& env) const
{
    // Each entry becomes one line, so an empty entry is a blank line, and entry i stands on line i
    // + 1 of script.txt, the number cadhost's messages give.
    std::string script;
    for (const std::string& line : scriptLines)
        script += line + "\n";
    const std::string scriptPath = WriteFile("script.txt", script);

    std::vector<std::string> args = {(m_binDir / "cadhost").string(), "--batch",  "--profile",
                                     ProfileDir().string(),           "--script", scriptPath};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // An empty path starts cadhost without a drawing; otherwise the drawing comes last, after the
    // extra options.
    if (!drawingPath.empty())
        args.push_back(drawingPath);
    return RunProgram(args, env);
}

RunResult Workspace::RunProgram(std::vector<std::string> args,
                                const std::vector<std::string>& env) const
{
    testsupport::ProcessOptions options;
    options.env = {"QT_QPA_PLATFORM=offscreen"};
    options.env.insert(options.env.end(), env.begin(), env.end());
    options.outputFolder = m_dir;
    options.asNobody = m_asNobody;
    RunResult run = testsupport::runProcess(args, options);
    // The outputs go, so that a case can list what a run left in the folder.
    std::filesystem::remove(Path("stdout.txt"));
    std::filesystem::remove(Path("stderr.txt"));
    return run;
}

// Call it once per workspace: on a second call the programs already lie in bin, so link and copy
// both fail and the error is returned.
std::string Workspace::RunAsNobody()
{
    namespace fs = std::filesystem;
    fs::permissions(m_dir, fs::perms{0755});
    fs::permissions(ProfileDir(), fs::perms{0755});
    // cadhost finds its libraries and the module beside itself, as the user command finds them.
    const fs::path bin = Path("bin");
    fs::create_directory(bin);
    for (const fs::directory_entry& entry : fs::directory_iterator(OSTREL_BIN_DIR)) {
        const fs::path& from = entry.path();
        const std::string ext = from.extension().string();
        const std::string name = from.filename().string();
        if (name != "cadhost" && name != "ostrel" && name != "ostrel_settings" && ext != ".so" &&
            ext != ".arx")
            continue;
        std::error_code ec;
        // A hard link takes no extra space but cannot cross file systems; then the file is copied.
        // copy_file clears ec on success, so the last check sees only a failure of both.
        fs::create_hard_link(from, bin / from.filename(), ec);
        if (ec)
            fs::copy_file(from, bin / from.filename(), ec);
        if (ec)
            return "cannot copy " + from.string() + " to " + bin.string() + ": " + ec.message();
    }
    if (std::string why = testsupport::unreachableForNobody(bin / "cadhost"); !why.empty())
        return why;
    // Set only after everything succeeded: after a failure, later runs still use the build's
    // folder and the caller's user.
    m_binDir = bin;
    m_asNobody = true;
    return {};
}

void Workspace::StoreSettings(const std::map<std::string, std::string>& values) const
{
    StoreSettingsIn(ProfileDir(), values);
}

std::map<std::string, std::string> Workspace::StoredSettings() const
{
    return StoredSettingsIn(ProfileDir());
}

void StoreSettingsIn(const std::filesystem::path& profile,
                     const std::map<std::string, std::string>& values)
{
    // The profile folder is a setting of the acui library, so it is put back after the writes;
    // later calls must not land in this folder.
    acui::setProfileDir(profile.string());
    for (const auto& [key, value] : values)
        acui::writeDialogData("ostrel", key, value);
    acui::setProfileDir("");
}

std::map<std::string, std::string> StoredSettingsIn(const std::filesystem::path& profile)
{
    acui::setProfileDir(profile.string());
    std::map<std::string, std::string> values;
    // Only these four keys are read; a new setting has to be added here to show up in the map.
    for (const char* key : {"Delimiter", "LayerPoint", "LayerHeight", "LayerNumber"}) {
        if (auto value = acui::readDialogData("ostrel", key))
            values[key] = *value;
    }
    acui::setProfileDir("");
    return values;
}

int Count(const std::string& text, const std::string& needle)
{
    // Matches do not overlap, as the search goes on behind each one: "aa" occurs once in "aaa".
    // The needle must not be empty, or the search would never advance.
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

} // namespace ostreltest
