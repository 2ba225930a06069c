// Loading and unloading modules by path and name, with the host's refusals.
#include "ModuleManager.h"

#include "CrashGuard.h"

#include <cad/AsciiText.h>
#include <cad/Host.h>
#include <filesystem>

namespace cadhost {

using cad::equalIgnoringCase;

namespace fs = std::filesystem;

// Keeps the list of running modules and takes each one from a path to a started ModuleRecord and
// out again. load() resolves the path, refuses a second module of the same name, then opens and
// initialises the record, which joins m_modules only when both succeed. unload() removes a record
// once its module agrees, while unloadAll() empties the list from the back whatever the modules
// answer. Before a library closes, the hook set in load() runs dropLeftovers() over the host's
// registrations.
ModuleManager::ModuleManager(std::string searchDir) : m_searchDir(std::move(searchDir)) {}

// Without this call the records would be destroyed with no unload message, since a record's
// destructor just closes its library.
ModuleManager::~ModuleManager()
{
    unloadAll();
}

std::string ModuleManager::resolvePath(const std::string& path) const
{
    std::error_code ec;
    // A name without extension means the module NAME.arx: that form comes first, so that a
    // file of the bare name (the ostrel command beside cadhost, say) is not taken for it.
    const bool bare = !fs::path(path).has_extension();
    // For "ostrel" with the search folder /m the order is ostrel.arx, ostrel, /m/ostrel.arx,
    // /m/ostrel; "sub/ostrel" has a slash and gets the first two forms only.
    std::vector<fs::path> candidates;
    auto addBoth = [&](const fs::path& candidate) {
        if (bare)
            candidates.push_back(candidate.string() + ".arx");
        candidates.push_back(candidate);
    };
    addBoth(fs::path(path));
    if (!m_searchDir.empty() && path.find('/') == std::string::npos)
        addBoth(fs::path(m_searchDir) / path);
    for (const auto& candidate : candidates) {
        if (fs::is_regular_file(candidate, ec))
            return fs::absolute(candidate, ec).lexically_normal().string();
    }
    // Not found: keep what was asked for, the loader names the cause.
    return fs::absolute(path, ec).lexically_normal().string();
}

ModuleRecord* ModuleManager::find(std::string_view name) const
{
    // The stem drops a folder as well as the extension: "/m/Ostrel.ARX" becomes "Ostrel" and
    // matches the module ostrel.
    const std::string stem = fs::path(std::string(name)).stem().string();
    for (const auto& module : m_modules) {
        if (equalIgnoringCase(module->name(), stem))
            return module.get();
    }
    return nullptr;
}

Result<ModuleRecord*> ModuleManager::load(const std::string& path)
{
    auto record = std::make_unique<ModuleRecord>(resolvePath(path));
    if (ModuleRecord* loaded = find(record->name()))
        return failure(record->path() + ": a module named \"" + loaded->name() +
                       "\" is already loaded (" + loaded->path() + ")");
    // Set before open(), because open() and initialise() close the library themselves on failure,
    // and the module may have registered commands by then.
    record->setBeforeClose([](const ModuleRecord& module) {
        for (const std::string& what : dropLeftovers(module))
            cad::print("\n" + module.name() + " left " + what + " registered; removed.\n");
    });
    CrashGuard::Scope scope("loading the module \"" + record->path() + "\"");
    if (!record->open() || !record->initialise())
        return failure(record->errorString());
    // A growing vector moves the pointers, not the records, so the ModuleRecord* handed out stays
    // valid until the module is unloaded.
    m_modules.push_back(std::move(record));
    return m_modules.back().get();
}

Result<void> ModuleManager::unload(std::string_view name)
{
    ModuleRecord* module = find(name);
    if (!module)
        return failure("no module named \"" + std::string(name) + "\" is loaded");
    if (!cad::canUnloadApplication(module->appId()))
        return failure(module->path() + ": the module is locked and cannot be unloaded");
    CrashGuard::Scope scope("unloading the module \"" + module->path() + "\"");
    if (!module->unload())
        return failure(module->errorString());
    cad::forgetApplication(module->appId());
    std::erase_if(m_modules, [module](const auto& m) { return m.get() == module; });
    return {};
}

void ModuleManager::unloadAll()
{
    while (!m_modules.empty()) {
        CrashGuard::Scope scope("unloading the module \"" + m_modules.back()->path() + "\"");
        m_modules.back()->unloadForExit();
        cad::forgetApplication(m_modules.back()->appId());
        m_modules.pop_back();
    }
}

} // namespace cadhost

namespace cadhost {

std::vector<std::string> dropLeftovers(const ModuleRecord& module)
{
    std::vector<std::string> dropped;
    for (const cad::CommandEntry& command : cad::commands()) {
        // A command belongs to the module when its function's address lies in the library,
        // whatever its group is called.
        if (!module.contains(reinterpret_cast<const void*>(command.function)))
            continue;
        if (AcEdCommandStack* stack = acedRegCmds)
            stack->removeCmd(command.group.c_str(), command.globalName.c_str());
        dropped.push_back("the command \"" + command.globalName + "\"");
    }
    // Either sign is enough: the module's application id, or a class inside its library. The
    // object itself is read only when the id differs.
    for (const cad::ContextMenuEntry& entry : cad::defaultContextMenus()) {
        // The object's class (its virtual table) lives in the module that made it.
        if (entry.appId != module.appId() &&
            !module.contains(*reinterpret_cast<void* const*>(entry.context)))
            continue;
        acedRemoveDefaultContextMenu(entry.context);
        dropped.push_back("the context menu \"" + entry.caption + "\"");
    }
    return dropped;
}

} // namespace cadhost
