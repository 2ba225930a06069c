// The command line's processor, shared by batch mode and the window: runs what the user
// typed at the command prompt (host commands, module commands by global or local name)
// and the strings modules send to execute.
#pragma once

#include "ContextMenu.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace cad {
class InputSource;
}

namespace cadhost {

class ModuleManager;

// A line sent by a module with sendStringToExecute, waiting to be taken as typed input.
struct PendingLine
{
    std::string text;
    bool echo = true;
};

class CommandProcessor
{
public:
    enum class Outcome
    {
        Done,    // the command ran (or there was nothing to run)
        Unknown, // no such command; the message was printed
        Failed,  // the command ended with an exception or a host command failed; reported
    };

    explicit CommandProcessor(ModuleManager& modules);

    // Runs one line typed at the command prompt. Host commands: ARXLOAD path, ARXUNLOAD name.
    Outcome execute(std::string_view line);

    // Where host commands ask for a missing argument (null: the argument is required).
    void setPrompter(cad::InputSource* prompter) { m_prompter = prompter; }

    // The next line modules queued for execution, if any (their strings split at line ends).
    std::optional<PendingLine> takePending();
    bool hasPending();

    // Opens the default context menu (the registered entries, "Repeat" of the last command,
    // then `extraItems`, e.g. the window's own) as the framework's popup menu and runs what
    // was chosen; module items usually queue a command string. Only with no command running.
    void showDefaultContextMenu(const std::vector<HostMenuItem>& extraItems = {});

    const std::string& lastCommand() const { return m_lastCommand; }
    bool commandRunning() const { return m_running > 0; }

private:
    Outcome runHostCommand(std::string_view name, std::string_view argument);
    Outcome runModuleCommand(std::string_view name);
    std::optional<std::string> askArgument(std::string_view argument, const char* prompt);
    void collectPending();

    ModuleManager& m_modules;
    cad::InputSource* m_prompter = nullptr;
    std::deque<PendingLine> m_pending;
    std::string m_lastCommand;
    int m_running = 0;
};

} // namespace cadhost
