// The modules loaded into this session, in load order, found by name for ARXUNLOAD.
#pragma once

#include "ModuleRecord.h"
#include "Result.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cadhost {

class ModuleManager
{
public:
    // `searchDir` is where a bare module file name is also looked for (the host's module folder).
    explicit ModuleManager(std::string searchDir = {});
    // Unloads every module still loaded, newest first.
    ~ModuleManager();
    ModuleManager(const ModuleManager&) = delete;
    ModuleManager& operator=(const ModuleManager&) = delete;

    // Opens and initialises the module; fails with "path: cause". The same module name loaded
    // twice is refused.
    Result<ModuleRecord*> load(const std::string& path);
    // Sends the unload message to the module named `name` (file name, with or without
    // extension, any letter case) and closes it.
    Result<void> unload(std::string_view name);
    // At exit: every module gets the unload message, newest first, then is closed.
    void unloadAll();

    ModuleRecord* find(std::string_view name) const;
    const std::vector<std::unique_ptr<ModuleRecord>>& modules() const { return m_modules; }

    // The path a module argument stands for: as given, with ".arx" added when the
    // file has no extension, or beside the executable for a bare file name.
    std::string resolvePath(const std::string& path) const;

private:
    std::string m_searchDir;
    std::vector<std::unique_ptr<ModuleRecord>> m_modules;
};

// Removes commands and context-menu entries whose code lies in the module, so that
// nothing registered points into a library that is about to be closed.
// Returns a line for each leftover removed.
std::vector<std::string> dropLeftovers(const ModuleRecord& module);

} // namespace cadhost
