// Runs cadhost in batch mode on a drawing written for the case, and builds such drawings.
#include "CadhostRun.h"

#include <acui/DialogData.h>
#include <gtest/gtest.h>

#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

Drawing& Drawing::Text(const std::string& layer, double x, double y, double z, const std::string& text)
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
    const std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "run";
    m_dir = std::filesystem::temp_directory_path() / ("ostrel-it-" + std::to_string(::getpid()) + "-" + name);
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
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

std::string Workspace::ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

RunResult Workspace::Run(const std::string& drawingPath, const std::vector<std::string>& scriptLines,
                         const std::vector<std::string>& extraArgs, const std::vector<std::string>& env) const
{
    std::string script;
    for (const std::string& line : scriptLines)
        script += line + "\n";
    const std::string scriptPath = WriteFile("script.txt", script);

    std::vector<std::string> args = {OSTREL_BIN_DIR "/cadhost", "--batch", "--profile", ProfileDir().string(),
                                     "--script", scriptPath};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    if (!drawingPath.empty())
        args.push_back(drawingPath);
    return RunProgram(args, env);
}

RunResult Workspace::RunProgram(std::vector<std::string> args, const std::vector<std::string>& env) const
{
    const std::string outPath = Path("stdout.txt").string();
    const std::string errPath = Path("stderr.txt").string();
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    environment.emplace_back("QT_QPA_PLATFORM=offscreen");
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    RunResult result;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.exitStatus = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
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
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

} // namespace ostreltest
