// Runs cadhost in batch mode on a drawing written for the case, and builds such drawings.
#pragma once

#include <DxfText.h>
#include <ProcessRun.h>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ostreltest {

// A small ASCII DXF drawing: header variables, layers and the entities the cases need, written
// by the tests' DXF writer.
class Drawing
{
public:
    Drawing& Header(const std::string& name, int code, const std::string& value);
    Drawing& Layer(const std::string& name);
    Drawing& Point(const std::string& layer, double x, double y, double z = 0.0);
    Drawing& Text(const std::string& layer, double x, double y, double z, const std::string& text);
    Drawing& Line(const std::string& layer, double x1, double y1, double x2, double y2);
    std::string Dxf() const;

private:
    dxftest::Groups m_header;
    std::vector<std::string> m_layers;
    dxftest::Groups m_entities;
};

// The text of a real as written in a drawing, with all the digits it needs.
std::string Real(double value);

// What a run of cadhost or another program gave: the shared harness's result.
using RunResult = testsupport::ProcessResult;

// A scratch folder with a profile for the dialog data, removed again at the end.
class Workspace
{
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    std::filesystem::path Path(const std::string& name) const { return m_dir / name; }
    std::filesystem::path ProfileDir() const { return m_dir / "profile"; }

    std::string WriteFile(const std::string& name, const std::string& bytes) const;
    static std::string ReadFile(const std::filesystem::path& path);

    // The module's settings in the workspace's profile (see StoreSettingsIn).
    void StoreSettings(const std::map<std::string, std::string>& values) const;
    std::map<std::string, std::string> StoredSettings() const;

    // cadhost --batch --profile P --script S [extra...] DRAWING, with env added to the environment.
    RunResult Run(const std::string& drawingPath, const std::vector<std::string>& scriptLines,
                  const std::vector<std::string>& extraArgs = {},
                  const std::vector<std::string>& env = {}) const;

    // Any program with the environment added (an entry replaces one of the same name); standard
    // input is empty. Throws std::runtime_error when the program cannot be started.
    RunResult RunProgram(std::vector<std::string> args,
                         const std::vector<std::string>& env = {}) const;

    // Later runs drop to the unprivileged user nobody (the caller is root); the folder and the
    // profile become readable for that user, not writable. cadhost then starts from a copy of
    // the build's programs in this folder, as nobody may not enter the folder the build lies in.
    // Empty on success, otherwise why nobody cannot run cadhost here.
    std::string RunAsNobody();

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_binDir = OSTREL_BIN_DIR;
    bool m_asNobody = false;
};

// Counts how often needle occurs in text.
int Count(const std::string& text, const std::string& needle);

// Stores the module's settings (dialog name "ostrel") in the profile folder.
void StoreSettingsIn(const std::filesystem::path& profile,
                     const std::map<std::string, std::string>& values);
// The settings stored in the profile folder; a key that is not held is absent from the map.
std::map<std::string, std::string> StoredSettingsIn(const std::filesystem::path& profile);

} // namespace ostreltest
