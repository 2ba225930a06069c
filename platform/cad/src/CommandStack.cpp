// The command stack: groups of commands, looked up by global or local name without regard to case.
#include "accmd.h"
#include "cad/AsciiText.h"
#include "cad/Host.h"

#include <algorithm>
#include <list>
#include <string>

// Keeps commands in named groups and finds them again by name without regard to case. addCommand
// checks the names, finds or makes the group and stores a new command that owns its data.
// lookupCmd, removeCmd and removeGroup then search the same lists. The free functions at the end
// work on one process-wide stack. A command belongs to its group, so a pointer to it or its entry
// is good only until that command or group is removed.
struct AcEdCommand::Data
{
    cad::CommandEntry entry;
    AcEdUIContext* context = nullptr;
    int fcode = -1;
    HINSTANCE resource = nullptr;
};

// Each group owns its commands, so erasing a list node destroys what it holds and leaves pointers
// to other commands good.
struct AcEdCommandStack::Impl
{
    struct Group
    {
        std::string name;
        std::list<std::unique_ptr<AcEdCommand>> commands;
    };
    std::list<Group> groups; // in registration order; lookup searches from the back
};

namespace {

// Refuses null, empty and any name holding one of six white-space characters: "MY CMD" fails,
// "_LINE" passes.
bool isValidName(const ACHAR* name)
{
    if (!name || !*name)
        return false;
    return std::none_of(name, name + std::char_traits<char>::length(name), [](char c) {
        return std::string_view(" \t\n\v\f\r").find(c) != std::string_view::npos;
    });
}

} // namespace

ACRX_DEFINE_MEMBERS(AcEdCommand, AcRxObject)
ACRX_DEFINE_MEMBERS(AcEdCommandStack, AcRxObject)

AcEdCommand::AcEdCommand(std::unique_ptr<Data> data) : m_data(std::move(data)) {}
// Defined here, where Data is complete, because unique_ptr needs the full type to delete it.
AcEdCommand::~AcEdCommand() = default;
// The name getters return pointers into the command's own entry, so they last no longer than the
// command.
const ACHAR* AcEdCommand::globalName() const
{
    return m_data->entry.globalName.c_str();
}
const ACHAR* AcEdCommand::localName() const
{
    return m_data->entry.localName.c_str();
}
const ACHAR* AcEdCommand::groupName() const
{
    return m_data->entry.group.c_str();
}
Adesk::Int32 AcEdCommand::commandFlags() const
{
    return m_data->entry.flags;
}
AcRxFunctionPtr AcEdCommand::functionAddr() const
{
    return m_data->entry.function;
}
AcEdUIContext* AcEdCommand::UIContext() const
{
    return m_data->context;
}
AcEdCommandStack::AcEdCommandStack() : m_impl(std::make_unique<Impl>()) {}
AcEdCommandStack::~AcEdCommandStack() = default;

Acad::ErrorStatus AcEdCommandStack::addCommand(const ACHAR* cmdGroupName,
                                               const ACHAR* cmdGlobalName,
                                               const ACHAR* cmdLocalName, Adesk::Int32 commandFlags,
                                               AcRxFunctionPtr functionAddr,
                                               AcEdUIContext* UIContext, int fcode,
                                               HINSTANCE hResourceHandle, AcEdCommand** cmdPtr)
{
    // Cleared before any check, so every failure leaves the caller with null.
    if (cmdPtr)
        *cmdPtr = nullptr;
    if (!isValidName(cmdGroupName) || !isValidName(cmdGlobalName) || !functionAddr)
        return Acad::eInvalidInput;
    // A null or empty local name falls back to the global one, so every command can be found by
    // both kinds of name.
    const char* local = (cmdLocalName && *cmdLocalName) ? cmdLocalName : cmdGlobalName;
    if (!isValidName(local))
        return Acad::eInvalidInput;

    auto group =
        std::find_if(m_impl->groups.begin(), m_impl->groups.end(), [&](const Impl::Group& g) {
            return cad::equalIgnoringCase(g.name, cmdGroupName);
        });
    // Making the group before the duplicate test is harmless: a new group is empty, so the test
    // cannot fail and leave it behind.
    if (group == m_impl->groups.end()) {
        m_impl->groups.push_back({cmdGroupName, {}});
        group = std::prev(m_impl->groups.end());
    }
    // Global is compared with global and local with local, within this group only. With LINE/LINIE
    // registered, LINIE/STRICH is accepted, while line/STRICH is a duplicate.
    for (const auto& command : group->commands) {
        const cad::CommandEntry& e = command->cadData().entry;
        if (cad::equalIgnoringCase(e.globalName, cmdGlobalName) ||
            cad::equalIgnoringCase(e.localName, local))
            return Acad::eDuplicateKey;
    }
    auto data = std::make_unique<AcEdCommand::Data>();
    // Takes the group's stored name, so all its commands carry the spelling used when the group
    // was made.
    data->entry = {group->name, cmdGlobalName, local, commandFlags, functionAddr};
    data->context = UIContext;
    data->fcode = fcode;
    data->resource = hResourceHandle;
    group->commands.push_back(std::make_unique<AcEdCommand>(std::move(data)));
    if (cmdPtr)
        *cmdPtr = group->commands.back().get();
    return Acad::eOk;
}

AcEdCommand* AcEdCommandStack::lookupCmd(const ACHAR* cmdName, bool globalFlag) const
{
    if (!cmdName)
        return nullptr;
    std::string_view name(cmdName);
    // A global lookup drops one leading underscore, "_LINE" becoming "LINE"; a lone "_" is kept,
    // so the name never becomes empty.
    if (globalFlag && name.size() > 1 && name.front() == '_')
        name.remove_prefix(1);
    // Groups run from newest to oldest, so when two groups hold the same name the later group
    // wins.
    for (auto group = m_impl->groups.rbegin(); group != m_impl->groups.rend(); ++group) {
        for (const auto& command : group->commands) {
            const cad::CommandEntry& e = command->cadData().entry;
            if (cad::equalIgnoringCase(globalFlag ? e.globalName : e.localName, name))
                return command.get();
        }
    }
    return nullptr;
}

Acad::ErrorStatus AcEdCommandStack::removeCmd(const ACHAR* cmdGroupName, const ACHAR* cmdGlobalName)
{
    if (!cmdGroupName || !cmdGlobalName)
        return Acad::eInvalidInput;
    for (auto& group : m_impl->groups) {
        if (!cad::equalIgnoringCase(group.name, cmdGroupName))
            continue;
        // addCommand never makes two groups of equal name, so the first match settles the answer.
        auto it = std::find_if(group.commands.begin(), group.commands.end(), [&](const auto& c) {
            return cad::equalIgnoringCase(c->cadData().entry.globalName, cmdGlobalName);
        });
        if (it == group.commands.end())
            return Acad::eKeyNotFound;
        // Destroys the command. A group left empty stays and keeps its place in the search order.
        group.commands.erase(it);
        return Acad::eOk;
    }
    return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcEdCommandStack::removeGroup(const ACHAR* groupName)
{
    if (!groupName)
        return Acad::eInvalidInput;
    auto it = std::find_if(m_impl->groups.begin(), m_impl->groups.end(), [&](const Impl::Group& g) {
        return cad::equalIgnoringCase(g.name, groupName);
    });
    if (it == m_impl->groups.end())
        return Acad::eKeyNotFound;
    // Destroys all the group's commands with it; adding the group again puts it last, where lookup
    // starts.
    m_impl->groups.erase(it);
    return Acad::eOk;
}

namespace cad {

namespace detail {
AcEdCommandStack& commandStack()
{
    static AcEdCommandStack s_stack;
    return s_stack;
}
} // namespace detail

// Tries the global name over the whole stack before any local one, so a global match in an old
// group beats a local match in a newer group.
const CommandEntry* findCommand(std::string_view name)
{
    // A string_view need not end in a zero, which the lookups' C strings require.
    const std::string text(name);
    AcEdCommandStack& stack = detail::commandStack();
    AcEdCommand* command = stack.lookupGlobalCmd(text.c_str());
    if (!command)
        command = stack.lookupLocalCmd(text.c_str());
    if (!command)
        return nullptr;
    // The entry lives inside the command, so it stays valid while the command is registered.
    for (const auto& group : stack.impl().groups) {
        for (const auto& c : group.commands) {
            if (c.get() == command)
                return &c->cadData().entry;
        }
    }
    return nullptr;
}

// Returns copies, oldest group first, so the result outlives later removals.
std::vector<CommandEntry> commands()
{
    std::vector<CommandEntry> result;
    for (const auto& group : detail::commandStack().impl().groups) {
        for (const auto& c : group.commands)
            result.push_back(c->cadData().entry);
    }
    return result;
}

} // namespace cad
