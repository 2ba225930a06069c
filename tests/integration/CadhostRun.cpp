// Runs cadhost in batch mode on a drawing written for the case, and builds such drawings.
#include "CadhostRun.h"

#include <ProcessRun.h>
#include <acui/DialogData.h>
#include <charconv>
#include <gtest/gtest.h>
#include <unistd.h>

namespace ostreltest {

namespace {

void Pair(std::string& out, int code, const std::string& value)
{
    out += std::to_string(code);
    out += '\n';
    out += value;
    out += '\n';
}

} // namespace

std::string Real(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

Drawing& Drawing::Header(const std::string& name, int code, const std::string& value)
{
    std::string pairs;
    Pair(pairs, code, value);
    m_header.emplace_back(name, pairs);
    return *this;
}

Drawing& Drawing::Layer(const std::string& name)
{
    m_layers.push_back(name);
    return *this;
}

Drawing& Drawing::Point(const std::string& layer, double x, double y, double z)
{
    Pair(m_entities, 0, "POINT");
    Pair(m_entities, 8, layer);
    Pair(m_entities, 10, Real(x));
    Pair(m_entities, 20, Real(y));
    Pair(m_entities, 30, Real(z));
    return *this;
}

Drawing& Drawing::Text(const std::string& layer, double x, double y, double z,
                       const std::string& text)
{
    Pair(m_entities, 0, "TEXT");
    Pair(m_entities, 8, layer);
    Pair(m_entities, 10, Real(x));
    Pair(m_entities, 20, Real(y));
    Pair(m_entities, 30, Real(z));
    Pair(m_entities, 40, "1.0");
    Pair(m_entities, 1, text);
    return *this;
}

Drawing& Drawing::Line(const std::string& layer, double x1, double y1, double x2, double y2)
{
    Pair(m_entities, 0, "LINE");
    Pair(m_entities, 8, layer);
    Pair(m_entities, 10, Real(x1));
    Pair(m_entities, 20, Real(y1));
    Pair(m_entities, 30, "0.0");
    Pair(m_entities, 11, Real(x2));
    Pair(m_entities, 21, Real(y2));
    Pair(m_entities, 31, "0.0");
    return *this;
}

std::string Drawing::Dxf() const
{
    std::string out;
    Pair(out, 0, "SECTION");
    Pair(out, 2, "HEADER");
    for (const auto& [name, pairs] : m_header) {
        Pair(out, 9, name);
        out += pairs;
    }
    Pair(out, 0, "ENDSEC");
    Pair(out, 0, "SECTION");
    Pair(out, 2, "TABLES");
    Pair(out, 0, "TABLE");
    Pair(out, 2, "LAYER");
    Pair(out, 70, std::to_string(m_layers.size() + 1));
    for (const std::string& name : std::vector<std::string>{"0"}) {
        Pair(out, 0, "LAYER");
        Pair(out, 2, name);
        Pair(out, 70, "0");
        Pair(out, 62, "7");
        Pair(out, 6, "CONTINUOUS");
    }
    for (const std::string& name : m_layers) {
        Pair(out, 0, "LAYER");
        Pair(out, 2, name);
        Pair(out, 70, "0");
        Pair(out, 62, "7");
        Pair(out, 6, "CONTINUOUS");
    }
    Pair(out, 0, "ENDTAB");
    Pair(out, 0, "ENDSEC");
    Pair(out, 0, "SECTION");
    Pair(out, 2, "ENTITIES");
    out += m_entities;
    Pair(out, 0, "ENDSEC");
    Pair(out, 0, "EOF");
    return out;
}

Workspace::Workspace()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        info ? std::string(info->test_suite_name()) + "." + info->name() : "run";
    m_dir = std::filesystem::temp_directory_path() /
            ("ostrel-it-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(ProfileDir());
}

Workspace::~Workspace()
{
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
    std::string script;
    for (const std::string& line : scriptLines)
        script += line + "\n";
    const std::string scriptPath = WriteFile("script.txt", script);

    std::vector<std::string> args = {(m_binDir / "cadhost").string(), "--batch",  "--profile",
                                     ProfileDir().string(),           "--script", scriptPath};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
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
        fs::create_hard_link(from, bin / from.filename(), ec);
        if (ec)
            fs::copy_file(from, bin / from.filename(), ec);
        if (ec)
            return "cannot copy " + from.string() + " to " + bin.string() + ": " + ec.message();
    }
    if (std::string why = testsupport::unreachableForNobody(bin / "cadhost"); !why.empty())
        return why;
    m_binDir = bin;
    m_asNobody = true;
    return {};
}

void Workspace::StoreSettings(const std::map<std::string, std::string>& values) const
{
    acui::setProfileDir(ProfileDir().string());
    for (const auto& [key, value] : values)
        acui::writeDialogData("ostrel", key, value);
    acui::setProfileDir("");
}

std::map<std::string, std::string> Workspace::StoredSettings() const
{
    acui::setProfileDir(ProfileDir().string());
    std::map<std::string, std::string> values;
    for (const char* key : {"Delimiter", "LayerPoint", "LayerHeight", "LayerNumber"}) {
        if (auto value = acui::readDialogData("ostrel", key))
            values[key] = *value;
    }
    acui::setProfileDir("");
    return values;
}

int Count(const std::string& text, const std::string& needle)
{
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

} // namespace ostreltest
