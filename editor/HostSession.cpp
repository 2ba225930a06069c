// Start-up of a session: the drawing, the modules, the host services.
#include "HostSession.h"

#include "CrashGuard.h"
#include "Drawing.h"
#include "Options.h"
#include "StopSignals.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QString>
#include <QTranslator>
#include <acui/DialogData.h>
#include <cad/Host.h>
#include <cstdio>
#include <filesystem>
#include <win32/System.h>

namespace cadhost {

namespace {

// Qt's own texts (the file chooser, the standard buttons, the framework's questions that take
// Qt's wording) in the user's language, from Qt's installed translations; English without them.
void installQtTranslations()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

// The folder of the standard modules: beside the executable in a build folder, the installed
// module folder (CADHOST_MODULE_DIR, relative to the executable's) otherwise.
std::string moduleDirFor(const std::string& programDir)
{
    const std::filesystem::path beside(programDir);
    std::error_code ec;
    if (std::filesystem::is_regular_file(beside / "ostrel.arx", ec))
        return beside.string();
    const auto installed = (beside / CADHOST_MODULE_DIR).lexically_normal();
    if (std::filesystem::is_directory(installed, ec))
        return installed.string();
    return beside.string();
}

} // namespace

void applyStartOptions(const Options& options)
{
    CrashGuard::install();
    installStopSignals();
    installQtTranslations();
    if (options.profileDir) {
        acui::setProfileDir(*options.profileDir);
        // Qt's own settings (the file dialog's history, QtProject.conf) go there too.
        const QString folder = QString::fromStdString(*options.profileDir);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    }
    if (options.windowsVersion) {
        if (const auto version = win32::parseWindowsVersion(*options.windowsVersion))
            win32::setWindowsVersion(*version);
    }
    installFileNavHandler();
}

HostSession::HostSession(const std::string& programDir)
    : m_moduleDir(moduleDirFor(programDir)), m_modules(m_moduleDir), m_processor(m_modules)
{
}

HostSession::~HostSession()
{
    m_modules.unloadAll();
}

void HostSession::startNewDrawing()
{
    cad::setWorkingDatabase(newDrawing());
}

Result<void, dxf::DxfError> HostSession::openDrawing(const std::string& path,
                                                     const std::string& codepage,
                                                     std::optional<unsigned> threads)
{
    dxf::ReadOptions options;
    options.codepage = codepage;
    options.threads = threads;
    auto drawing = readDrawing(path, options);
    if (!drawing)
        return failure(drawing.error());
    cad::setWorkingDatabase(std::move(drawing.value().database));
    // Warnings go beside the transcript, not into it.
    for (const std::string& warning : drawing.value().warnings)
        std::fprintf(stderr, "cadhost: %s: warning: %s\n", path.c_str(), warning.c_str());
    return {};
}

std::vector<ModuleLoadFailure>
HostSession::loadStartupModules(const std::vector<std::string>& modules)
{
    std::vector<std::string> wanted = modules;
    if (wanted.empty()) {
        const auto standard = std::filesystem::path(m_moduleDir) / "ostrel.arx";
        std::error_code ec;
        if (std::filesystem::is_regular_file(standard, ec))
            wanted.push_back(standard.string());
    }
    std::vector<ModuleLoadFailure> failures;
    for (const std::string& module : wanted) {
        if (const auto loaded = m_modules.load(module); !loaded)
            failures.push_back({module, loaded.error()});
    }
    return failures;
}

} // namespace cadhost
