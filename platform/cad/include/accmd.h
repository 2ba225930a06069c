// The command stack: command groups with global and local command names.
#pragma once

#include "rxdict.h"

class AcEdUIContext;

typedef void (*AcRxFunctionPtr)();

// Command flags (a plain modal command is 0).
constexpr Adesk::Int32 ACRX_CMD_MODAL = 0x00000000;
constexpr Adesk::Int32 ACRX_CMD_TRANSPARENT = 0x00000001;
constexpr Adesk::Int32 ACRX_CMD_USEPICKSET = 0x00000002;
constexpr Adesk::Int32 ACRX_CMD_REDRAW = 0x00000004;
constexpr Adesk::Int32 ACRX_CMD_NOPERSPECTIVE = 0x00000008;
constexpr Adesk::Int32 ACRX_CMD_NOMULTIPLE = 0x00000010;
constexpr Adesk::Int32 ACRX_CMD_NOTILEMODE = 0x00000020;
constexpr Adesk::Int32 ACRX_CMD_NOPAPERSPACE = 0x00000040;
constexpr Adesk::Int32 ACRX_CMD_SESSION = 0x00200000;

// One registered command.
class CAD_API AcEdCommand : public AcRxObject
{
public:
    ACRX_DECLARE_MEMBERS(AcEdCommand);
    ~AcEdCommand() override;

    const ACHAR* globalName() const;
    const ACHAR* localName() const;
    const ACHAR* groupName() const;
    Adesk::Int32 commandFlags() const;
    AcRxFunctionPtr functionAddr() const;
    AcEdUIContext* UIContext() const;

    struct Data;
    explicit AcEdCommand(std::unique_ptr<Data> data);
    const Data& cadData() const { return *m_data; }

private:
    std::unique_ptr<Data> m_data;
};

// Global and local names are unique within a group and compared without regard to case. When
// groups share a name, lookup finds the command of the group registered last.
class CAD_API AcEdCommandStack : public AcRxObject
{
public:
    ACRX_DECLARE_MEMBERS(AcEdCommandStack);
    AcEdCommandStack();
    ~AcEdCommandStack() override;

    // eOk; eInvalidInput for a null or empty group or global name or a null function, or a name
    // holding a blank; eDuplicateKey when the group already has that global or local name.
    // A null or empty local name takes the global one. cmdPtr, when given, receives the command.
    Acad::ErrorStatus addCommand(const ACHAR* cmdGroupName, const ACHAR* cmdGlobalName,
                                 const ACHAR* cmdLocalName, Adesk::Int32 commandFlags,
                                 AcRxFunctionPtr functionAddr, AcEdUIContext* UIContext = nullptr,
                                 int fcode = -1, HINSTANCE hResourceHandle = nullptr,
                                 AcEdCommand** cmdPtr = nullptr);
    // By global name (a leading "_" is allowed) or, with globalFlag false, by local name.
    AcEdCommand* lookupCmd(const ACHAR* cmdName, bool globalFlag) const;
    AcEdCommand* lookupGlobalCmd(const ACHAR* cmdName) const { return lookupCmd(cmdName, true); }
    AcEdCommand* lookupLocalCmd(const ACHAR* cmdName) const { return lookupCmd(cmdName, false); }
    // eOk, or eKeyNotFound.
    Acad::ErrorStatus removeCmd(const ACHAR* cmdGroupName, const ACHAR* cmdGlobalName);
    // Removes the group and all its commands: eOk, or eKeyNotFound.
    Acad::ErrorStatus removeGroup(const ACHAR* groupName);

    struct Impl;
    Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

#define acedRegCmds AcEdCommandStack::cast(acrxSysRegistry()->at(ACRX_COMMAND_DOCK))
