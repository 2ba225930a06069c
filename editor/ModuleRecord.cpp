// The module lifecycle on top of dlopen: open, initialise, unload, each checked and reported.
#include "ModuleRecord.h"

#include <cad/Host.h>
#include <dlfcn.h>
#include <exception>
#include <filesystem>
#include <utility>

namespace cadhost {

// Takes one shared library from file to running module and back with dlopen, dlsym and dlclose.
// open(), initialise() and unload() each demand one state and advance it only on success; a
// failure goes through fail(), which stores the text and yields the false they return. Messages
// reach the module through sendMessage(), and close() releases the library, running the
// before-close hook while the code is still mapped.
const char* moduleStateName(ModuleState state)
{
    switch (state) {
    case ModuleState::Invalid:
        return "invalid";
    case ModuleState::Opened:
        return "opened";
    case ModuleState::Initialised:
        return "initialised";
    case ModuleState::Unloaded:
        return "unloaded";
    }
    return "?";
}

namespace {

// What sendMessage answers when the entry point let an exception escape.
constexpr int kThrew = -1;

// dlerror() often starts with the path itself; the record adds the path once.
std::string loaderError(const std::string& path)
{
    const char* text = ::dlerror();
    std::string cause = text ? text : "unknown loader error";
    // For /m/a.arx, "/m/a.arx: file too short" becomes "file too short"; the 2 covers the colon
    // and the space.
    if (cause.rfind(path + ": ", 0) == 0)
        cause.erase(0, path.size() + 2);
    return cause;
}

// 0x000F0000 reads "15.0", as the host names its releases.
std::string versionText(Adesk::UInt32 version)
{
    return std::to_string(version >> 16) + "." + std::to_string(version & 0xffffu);
}

} // namespace

// The name is taken from m_path because the parameter has been moved from by then; this needs
// m_path declared before m_name.
ModuleRecord::ModuleRecord(std::string path)
    : m_path(std::move(path)), m_name(std::filesystem::path(m_path).stem().string())
{
}

ModuleRecord::~ModuleRecord()
{
    close();
}

bool ModuleRecord::fail(const std::string& cause)
{
    m_error = m_path + ": " + cause;
    return false;
}

void ModuleRecord::close()
{
    if (!m_handle)
        return;
    // The hook needs the record intact: contains() works from m_entryPoint, and dropLeftovers()
    // compares appId(), which is the handle. Both are cleared only after dlclose.
    if (m_beforeClose && m_entryPoint)
        m_beforeClose(*this);
    ::dlclose(m_handle);
    m_handle = nullptr;
    m_entryPoint = nullptr;
}

bool ModuleRecord::open()
{
    if (m_state != ModuleState::Invalid)
        return fail(std::string("cannot open a module that is ") + moduleStateName(m_state));
    m_error.clear();
    ::dlerror();
    // RTLD_NOW makes an unresolved function fail here, not in the middle of a command; RTLD_LOCAL
    // keeps one module's symbols from resolving another's references.
    m_handle = ::dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        return fail(loaderError(m_path));
    m_entryPoint = ::dlsym(m_handle, "acrxEntryPoint");
    if (!m_entryPoint) {
        close();
        return fail("not a module: it exports no acrxEntryPoint");
    }
    void* versionFunction = ::dlsym(m_handle, "acrxGetApiVersion");
    if (!versionFunction) {
        close();
        return fail("not a module: it exports no acrxGetApiVersion");
    }
    const auto getVersion = reinterpret_cast<AcRxGetApiVersionFunc>(versionFunction);
    const Adesk::UInt32 version = getVersion(cad::kApiVersion);
    if (version != cad::kApiVersion) {
        close();
        return fail("built for interface version " + versionText(version) +
                    ", this host has interface version " + versionText(cad::kApiVersion));
    }
    m_state = ModuleState::Opened;
    return true;
}

int ModuleRecord::sendMessage(int message)
{
    const auto entryPoint = reinterpret_cast<AcRxEntryPointFunc>(m_entryPoint);
    try {
        return entryPoint(message, appId());
    } catch (const std::exception& e) {
        // Kept as a copy: the exception ends with this handler, and initialise() closes the
        // library before resultText() reads the text.
        m_thrown = e.what();
    } catch (...) {
        m_thrown = "an unknown exception";
    }
    return kThrew;
}

std::string ModuleRecord::resultText(int result)
{
    if (result == kThrew)
        return "it threw " + std::exchange(m_thrown, {});
    return "result " + std::to_string(result);
}

bool ModuleRecord::initialise()
{
    if (m_state != ModuleState::Opened)
        return fail(std::string("cannot initialise a module that is ") + moduleStateName(m_state));
    m_error.clear();
    const int result = sendMessage(AcRx::kInitAppMsg);
    if (result != 0) {
        close();
        // close() leaves the state alone, so it is set here; Invalid lets open() be tried again on
        // the same record.
        m_state = ModuleState::Invalid;
        return fail("the module refused to start (" + resultText(result) + ")");
    }
    m_state = ModuleState::Initialised;
    return true;
}

bool ModuleRecord::unload()
{
    if (m_state != ModuleState::Initialised)
        return fail(std::string("cannot unload a module that is ") + moduleStateName(m_state));
    m_error.clear();
    const int result = sendMessage(AcRx::kUnloadAppMsg);
    if (result != 0)
        return fail("the module refused to unload (" + resultText(result) + ")");
    close();
    // Final for this record, as open() accepts only Invalid; loading the file again takes a new
    // record.
    m_state = ModuleState::Unloaded;
    return true;
}

void ModuleRecord::unloadForExit()
{
    if (m_state == ModuleState::Initialised)
        sendMessage(AcRx::kUnloadAppMsg);
    close();
    if (m_state != ModuleState::Invalid)
        m_state = ModuleState::Unloaded;
}

bool ModuleRecord::contains(const void* address) const
{
    if (!m_entryPoint || !address)
        return false;
    Dl_info self{};
    Dl_info other{};
    // dladdr() finds the library that holds each address, and equal load bases mean the same one.
    // An address in no library, such as heap memory, makes it fail, and the answer is false.
    if (!::dladdr(m_entryPoint, &self) || !::dladdr(address, &other))
        return false;
    return self.dli_fbase == other.dli_fbase;
}

} // namespace cadhost
