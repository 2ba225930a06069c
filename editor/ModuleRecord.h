// One loaded (or failed) module: its file, library handle, state and last error.
// Each step checks the state it needs, does one thing, and on failure records
// "path: cause" and leaves the record in its last good state.
#pragma once

#include <functional>
#include <string>

namespace cadhost {

enum class ModuleState
{
    Invalid,     // not opened, or opening failed
    Opened,      // library mapped, entry points found, interface version accepted
    Initialised, // the initialise message was accepted
    Unloaded,    // the unload message was sent and the library closed
};

const char* moduleStateName(ModuleState state);

class ModuleRecord
{
public:
    explicit ModuleRecord(std::string path);
    // Closes a library that is still open, without sending any message.
    ~ModuleRecord();
    ModuleRecord(const ModuleRecord&) = delete;
    ModuleRecord& operator=(const ModuleRecord&) = delete;

    // Invalid -> Opened: maps the library (its process attach runs), resolves
    // acrxEntryPoint and acrxGetApiVersion and checks the interface version.
    // A library that maps but is no module is closed again.
    bool open();
    // Opened -> Initialised: sends the initialise message with the application id.
    // A refusal closes the library (state Invalid).
    bool initialise();
    // Initialised -> Unloaded: sends the unload message and closes the library.
    // A refusal keeps the module loaded (state Initialised).
    bool unload();
    // At exit: the unload message whatever the module answers, then the library is closed.
    void unloadForExit();

    ModuleState state() const { return m_state; }
    bool hasError() const { return !m_error.empty(); }
    const std::string& errorString() const { return m_error; }
    const std::string& path() const { return m_path; }
    // The file name without its extension ("ostrel" for ".../ostrel.arx").
    const std::string& name() const { return m_name; }
    // What the module gets as application id with every message.
    void* appId() const { return m_handle; }
    // True when `address` lies inside this module's mapped library.
    bool contains(const void* address) const;
    // Called just before the library is closed (while its code is still mapped), so the
    // host can drop whatever the module left registered.
    void setBeforeClose(std::function<void(const ModuleRecord&)> hook)
    {
        m_beforeClose = std::move(hook);
    }

private:
    bool fail(const std::string& cause);
    // The entry point's result; an exception escaping it is caught and kept for resultText.
    int sendMessage(int message);
    std::string resultText(int result);
    void close();

    std::string m_path;
    std::string m_name;
    std::string m_error;
    std::string m_thrown;
    ModuleState m_state = ModuleState::Invalid;
    void* m_handle = nullptr;
    void* m_entryPoint = nullptr;
    std::function<void(const ModuleRecord&)> m_beforeClose;
};

} // namespace cadhost
