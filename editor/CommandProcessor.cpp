// Command dispatch: host commands first, then the module commands of the command stack.
#include "CommandProcessor.h"

#include "CrashGuard.h"
#include "ModuleManager.h"

#include <arxHeaders.h>
#include <cad/AsciiText.h>
#include <cad/Host.h>
#include <exception>

namespace cadhost {

using cad::asciiUpper;
using cad::trimBlanks;

namespace {

// Turns a typed line into a host or module command and prints what went wrong. execute() splits
// the line and picks runHostCommand or runModuleCommand. Strings that modules send, and the menu's
// Repeat item, are not run on the spot: they gather in m_pending until the caller fetches them one
// at a time with takePending().
void print(const std::string& text)
{
    // The text goes in as an argument, so a percent sign in a path or an error message is not read
    // as a format.
    acutPrintf("%s", text.c_str());
}

} // namespace

CommandProcessor::CommandProcessor(ModuleManager& modules) : m_modules(modules) {}

CommandProcessor::Outcome CommandProcessor::execute(std::string_view line)
{
    line = trimBlanks(line);
    if (line.empty())
        return Outcome::Done;
    const auto blank = line.find_first_of(" \t");
    const std::string_view name = line.substr(0, blank);
    // Only the first run of blanks splits the line: "arxload  my file.arx" gives the name
    // "arxload" and the argument "my file.arx".
    const std::string_view argument =
        blank == std::string_view::npos ? std::string_view{} : trimBlanks(line.substr(blank));
    const std::string key = asciiUpper(name);
    // Stored before the command is looked up, so Repeat also offers a line that turned out to be
    // unknown.
    m_lastCommand = std::string(line);
    if (key == "ARXLOAD" || key == "_ARXLOAD" || key == "ARXUNLOAD" || key == "_ARXUNLOAD")
        return runHostCommand(key, argument);
    // Module commands take no argument on the line; they ask for their input through prompts.
    if (!argument.empty()) {
        print("\nUnknown command \"" + asciiUpper(line) + "\".\n");
        return Outcome::Unknown;
    }
    return runModuleCommand(name);
}

std::optional<std::string> CommandProcessor::askArgument(std::string_view argument,
                                                         const char* prompt)
{
    if (!argument.empty())
        return std::string(argument);
    if (!m_prompter)
        return std::nullopt;
    auto answer = m_prompter->readLine(prompt);
    if (!answer || trimBlanks(*answer).empty())
        return std::nullopt;
    return std::string(trimBlanks(*answer));
}

CommandProcessor::Outcome CommandProcessor::runHostCommand(std::string_view name,
                                                           std::string_view argument)
{
    // Tested on UNLOAD because "LOAD" occurs in all four names that execute() sends here.
    const bool load = name.find("UNLOAD") == std::string_view::npos;
    const auto value =
        askArgument(argument, load ? "\nModule file to load: " : "\nModule to unload: ");
    if (!value) {
        print("\n*Cancel*\n");
        // Declining to give the argument is no failure, so a batch run goes on.
        return Outcome::Done;
    }
    if (load) {
        if (const auto module = m_modules.load(*value))
            print("\n" + module.value()->path() + " loaded.\n");
        else
            print("\nARXLOAD failed: " + module.error() + "\n");
    } else {
        if (const auto unloaded = m_modules.unload(*value))
            print("\n" + *value + " unloaded.\n");
        else
            print("\nARXUNLOAD failed: " + unloaded.error() + "\n");
    }
    return Outcome::Done;
}

CommandProcessor::Outcome CommandProcessor::runModuleCommand(std::string_view typed)
{
    const cad::CommandEntry* command = cad::findCommand(typed);
    if (!command || !command->function) {
        print("\nUnknown command \"" + asciiUpper(typed) + "\".\n");
        return Outcome::Unknown;
    }
    // The entry may go away while the command runs (a command may unload its own group).
    const std::string globalName = command->globalName;
    const AcRxFunctionPtr function = command->function;
    CrashGuard::Scope scope("the command \"" + globalName + "\"");
    ++m_running;
    // The destructor lowers the count on a normal return and on an exception alike; otherwise
    // commandRunning() would stay true. A count, unlike a flag, stays right when one command runs
    // inside another.
    struct Leave
    {
        int& running;
        ~Leave() { --running; }
    } leave{m_running};
    try {
        function();
        return Outcome::Done;
    } catch (const std::exception& e) {
        print("\nThe command \"" + globalName + "\" failed: " + e.what() + "\n");
    } catch (...) {
        print("\nThe command \"" + globalName + "\" failed with an unknown exception.\n");
    }
    return Outcome::Failed;
}

void CommandProcessor::collectPending()
{
    // Each string is cut at CR, LF or CRLF, and its lines keep its echo setting. "A\r\nB\n\nC"
    // gives "A", "B", an empty line and "C"; the empty one is kept because a prompt can take it as
    // an answer. "A\n" gives just "A", and text without a line end still counts as a line.
    while (auto sent = cad::takePendingInput()) {
        std::string_view rest = sent->text;
        while (!rest.empty()) {
            const auto end = rest.find_first_of("\r\n");
            m_pending.push_back({std::string(rest.substr(0, end)), sent->echo});
            if (end == std::string_view::npos)
                break;
            // CRLF must be skipped as a pair, or its LF would add an empty line.
            const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
            rest.remove_prefix(end + (crlf ? 2 : 1));
        }
    }
}

bool CommandProcessor::hasPending()
{
    // Strings still held by the framework are fetched first, so one sent a moment ago is counted.
    collectPending();
    return !m_pending.empty();
}

std::optional<PendingLine> CommandProcessor::takePending()
{
    collectPending();
    if (m_pending.empty())
        return std::nullopt;
    PendingLine line = std::move(m_pending.front());
    m_pending.pop_front();
    return line;
}

void CommandProcessor::showDefaultContextMenu(const std::vector<HostMenuItem>& extraItems)
{
    std::vector<HostMenuItem> items;
    if (!m_lastCommand.empty()) {
        const std::string last = m_lastCommand;
        // Choosing the item only queues the line, so the command runs after the menu has closed,
        // when the caller next takes pending input. The lambda holds its own copy of the text.
        items.push_back({"Repeat " + asciiUpper(last), [this, last] {
                             m_pending.push_back({last, true});
                         }});
    }
    items.insert(items.end(), extraItems.begin(), extraItems.end());
    CrashGuard::Scope scope("the default context menu");
    try {
        // The qualification is needed: the member function of the same name hides the free one.
        cadhost::showDefaultContextMenu(items);
    } catch (const std::exception& e) {
        print(std::string("\nThe context menu failed: ") + e.what() + "\n");
    } catch (...) {
        print("\nThe context menu failed with an unknown exception.\n");
    }
}

} // namespace cadhost
