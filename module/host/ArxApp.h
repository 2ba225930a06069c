// The application object: receives the host's application messages, registers and removes the
// module's commands and service.
#pragma once

#include <afxwin.h>
#include <arxHeaders.h>

class CAppUIContext;
class CCommandGroupBase;

// One per process, created at process attach and deleted at process detach. Its constructor and
// destructor touch nothing in the host.
class CArxApp
{
public:
    CArxApp();
    virtual ~CArxApp();

    CArxApp(const CArxApp&) = delete;
    CArxApp& operator=(const CArxApp&) = delete;

    // The message code as the host sends it: any 32-bit value, not only the known messages.
    AcRx::AppRetCode HandleMessage(Adesk::Int32 message, void* pPacket);

protected:
    virtual AcRx::AppRetCode InitApplication();
    virtual AcRx::AppRetCode UnloadApplication();

private:
    void RegisterCommandGroups();
    void RemoveCommandGroups();
    void AddContextMenu();
    void RemoveContextMenu();

    CString m_appName;
    void* m_appId;
    AcRxObject* m_service;
    bool m_initialized;
    CAppUIContext* m_uiContext;
    AcArray<CCommandGroupBase*> m_commandGroups;
};
