// The module's command group: the commands it registers with the host's command stack.
#include "CommandGroup.h"

#include "AboutCommand.h"
#include "ExportCommand.h"

namespace {

struct CommandEntry
{
    const ACHAR* globalName;
    const ACHAR* localName;
    AcRxFunctionPtr function;
};

// Registration order; every command is plain modal, without context menu or resource handle.
const CommandEntry kCommands[] = {
    {_T("OSTREL"), _T("ostx"), ExportCommand},
    {_T("OSTREL_ABOUT"), _T("About"), AboutCommand},
};

} // namespace

CCommandGroupBase::~CCommandGroupBase() = default;

void CCommandGroupBase::RegisterCommands(AcEdCommandStack*, const ACHAR*) {}

void CCommandGroup::RegisterCommands(AcEdCommandStack* pCommandStack, const ACHAR* groupName)
{
    // The statuses are not examined: a command the host refuses is simply not there.
    for (const CommandEntry& command : kCommands)
        pCommandStack->addCommand(groupName, command.globalName, command.localName, ACRX_CMD_MODAL,
                                  command.function, nullptr, -1, nullptr, nullptr);
}
