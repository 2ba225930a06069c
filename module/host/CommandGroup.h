// The module's command group: the commands it registers with the host's command stack.
#pragma once

#include <arxHeaders.h>

// A set of commands that the application registers at initialisation.
class CCommandGroupBase
{
public:
    virtual ~CCommandGroupBase();
    // Adds the group's commands to the stack under groupName; the base adds none.
    virtual void RegisterCommands(AcEdCommandStack* pCommandStack, const ACHAR* groupName);
};

// The two commands of the module, in registration order: "OSTREL" ("ostx") and "OSTREL_ABOUT"
// ("About").
class CCommandGroup : public CCommandGroupBase
{
public:
    void RegisterCommands(AcEdCommandStack* pCommandStack, const ACHAR* groupName) override;
};
