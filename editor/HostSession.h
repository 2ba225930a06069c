// What every cadhost session has, whatever drives it (a batch script or the window): the
// working drawing, the loaded modules, the command processor and the host's services.
#pragma once

#include "CommandProcessor.h"
#include "ModuleManager.h"
#include "Result.h"

#include <dxf/Error.h>
#include <optional>
#include <string>
#include <vector>

namespace cadhost {

// A module of the start that could not be loaded: as it was named, and why ("path: cause").
struct ModuleLoadFailure
{
    std::string module;
    std::string error;

    // "cannot load the module "nope": DIR/nope: cause"
    std::string message() const { return "cannot load the module \"" + module + "\": " + error; }
};

class HostSession
{
public:
    // `programDir` is the executable's folder: default modules are looked for beside it (a
    // build folder) or in the installed module folder relative to it.
    explicit HostSession(const std::string& programDir);
    // Every module still loaded gets the unload message, newest first.
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Makes a new drawing holding only layer "0" the working database.
    void startNewDrawing();
    // Makes the drawing the working database; a code page given replaces the drawing's own,
    // threads read its ENTITIES section (when not given, as many as its size calls for). Fails
    // with the reader's error (file, line or offset, cause).
    Result<void, dxf::DxfError> openDrawing(const std::string& path,
                                            const std::string& codepage = {},
                                            std::optional<unsigned> threads = {});
    // Loads the modules given, or ostrel.arx from the module folder when none are given
    // (if it is there). A module that fails does not stop the others; each failure is handed
    // back for the caller to report as its mode does.
    [[nodiscard]] std::vector<ModuleLoadFailure>
    loadStartupModules(const std::vector<std::string>& modules);

    ModuleManager& modules() { return m_modules; }
    CommandProcessor& processor() { return m_processor; }

private:
    std::string m_moduleDir;
    ModuleManager m_modules;
    CommandProcessor m_processor;
};

// Installs the host's file chooser for acedGetFileNavDialog (the framework's chooser, so
// that `@file` answers it in batch mode).
void installFileNavHandler();

struct Options;

// The host-wide settings of a start, the same in batch and window mode: the crash guard, Qt's
// translations, the dialog-data folder, the Windows version reported to modules and the file
// chooser. Needs the application object; the options have been checked when they were parsed.
void applyStartOptions(const Options& options);

} // namespace cadhost
