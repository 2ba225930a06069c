// Start-up of a session: the drawing, the modules, the host services.
#include "HostSession.h"

#include "CrashGuard.h"
#include "Drawing.h"
#include "Options.h"

#include <acui/DialogData.h>
#include <cad/Host.h>
#include <cstdio>
#include <filesystem>
#include <win32/System.h>

namespace cadhost {

void applyStartOptions(const Options& options)
{
    CrashGuard::install();
    if (options.profileDir)
        acui::setProfileDir(*options.profileDir);
    if (options.windowsVersion) {
        if (const auto version = win32::parseWindowsVersion(*options.windowsVersion))
            win32::setWindowsVersion(*version);
    }
    installFileNavHandler();
}

HostSession::HostSession(std::string programDir)
    : m_programDir(std::move(programDir)), m_modules(m_programDir), m_processor(m_modules)
{
}

HostSession::~HostSession()
{
    m_modules.unloadAll();
}

std::optional<std::string> HostSession::openDrawing(const std::optional<std::string>& path)
{
    if (!path) {
        cad::setWorkingDatabase(newDrawing());
        return std::nullopt;
    }
    auto drawing = readDrawing(*path);
    if (!drawing.database)
        return drawing.error;
    cad::setWorkingDatabase(std::move(drawing.database));
    // Warnings go beside the transcript, not into it.
    if (!drawing.warnings.empty())
        std::fprintf(stderr, "cadhost: %s\n", drawing.warnings.c_str());
    return std::nullopt;
}

bool HostSession::loadStartupModules(const std::vector<std::string>& modules)
{
    std::vector<std::string> wanted = modules;
    if (wanted.empty()) {
        const auto standard = std::filesystem::path(m_programDir) / "ostrel.arx";
        std::error_code ec;
        if (std::filesystem::is_regular_file(standard, ec))
            wanted.push_back(standard.string());
    }
    bool allLoaded = true;
    for (const std::string& module : wanted) {
        std::string error;
        if (!m_modules.load(module, error)) {
            cad::print("\nCannot load " + error + "\n");
            allLoaded = false;
        }
    }
    return allLoaded;
}

} // namespace cadhost
