// The application object: receives the host's application messages, registers and removes the
// module's commands and service.
#include "ArxApp.h"

#include "AppUIContext.h"
#include "CommandGroup.h"

namespace {

// The host's command stack and dynamic linker, used only when the registry holds them as such.
AcEdCommandStack* CommandStack()
{
    // The cast gives null for a missing entry or one of another class, so callers test the result
    // before using it.
    return AcEdCommandStack::cast(acrxSysRegistry()->at(ACRX_COMMAND_DOCK));
}

AcRxDynamicLinker* DynamicLinker()
{
    return AcRxDynamicLinker::cast(acrxSysRegistry()->at(ACRX_DYNAMIC_LINKER));
}

} // namespace

CArxApp::CArxApp()
    : m_appName(_T("ostrel")), m_appId(nullptr), m_service(nullptr), m_initialized(false),
      m_uiContext(nullptr)
{
}

CArxApp::~CArxApp()
{
    // Deletes only groups still in the array; after RemoveCommandGroups it is empty, so no group
    // is deleted twice.
    for (CCommandGroupBase* pGroup : m_commandGroups)
        delete pGroup;
}

AcRx::AppRetCode CArxApp::HandleMessage(Adesk::Int32 message, void* pPacket)
{
    switch (message) {
    case AcRx::kInitAppMsg:
        // With this message the packet is the application id, kept for the later lock, unlock and
        // menu calls.
        m_appId = pPacket;
        return InitApplication();
    case AcRx::kUnloadAppMsg:
        return UnloadApplication();
    case AcRx::kDependencyMsg:
        // Only a dependency on the module's own service locks it against unloading. The null test
        // keeps an empty packet from matching an m_service that is not registered yet.
        if (pPacket && pPacket == m_service) {
            if (AcRxDynamicLinker* pLinker = DynamicLinker())
                pLinker->lockApplication(m_appId);
        }
        return AcRx::kRetOK;
    case AcRx::kNoDependencyMsg:
        if (pPacket && pPacket == m_service) {
            if (AcRxDynamicLinker* pLinker = DynamicLinker())
                pLinker->unlockApplication(m_appId);
        }
        return AcRx::kRetOK;
    default:
        return AcRx::kRetOK;
    }
}

AcRx::AppRetCode CArxApp::InitApplication()
{
    // The host loads applications locked; without this call the module could not be unloaded.
    acrxUnlockApplication(m_appId);
    if (AcRxDynamicLinker* pLinker = DynamicLinker())
        pLinker->registerAppMDIAware(m_appId);
    RegisterCommandGroups();
    acrxBuildClassHierarchy();
    m_service = acrxRegisterService(_T("ostrelServices"));
    AddContextMenu();
    m_initialized = true;
    return AcRx::kRetOK;
}

AcRx::AppRetCode CArxApp::UnloadApplication()
{
    // Runs outside the m_initialized test because it checks m_uiContext itself.
    RemoveContextMenu();
    if (m_initialized) {
        RemoveCommandGroups();
        acutPrintf(_T("\n%s wurde entladen ... \n"), static_cast<LPCTSTR>(m_appName));
    }
    return AcRx::kRetOK;
}

void CArxApp::RegisterCommandGroups()
{
    // Appended before the stack is looked up, so the array owns the group even when no command can
    // be registered.
    m_commandGroups.append(new CCommandGroup);
    AcEdCommandStack* pStack = CommandStack();
    if (!pStack)
        return;
    for (CCommandGroupBase* pGroup : m_commandGroups)
        pGroup->RegisterCommands(pStack, m_appName);
}

void CArxApp::RemoveCommandGroups()
{
    for (CCommandGroupBase* pGroup : m_commandGroups)
        delete pGroup;
    m_commandGroups.removeAll();
    // The commands were registered under m_appName, so removing that one group takes them all off
    // the stack.
    if (AcEdCommandStack* pStack = CommandStack())
        pStack->removeGroup(m_appName);
}

void CArxApp::AddContextMenu()
{
    // Without its menu, or refused by the host, the entry simply does not exist.
    auto* pContext = new CAppUIContext;
    // On success the host holds the pointer until RemoveContextMenu; on refusal the object is
    // deleted here.
    if (pContext->Register(m_appId))
        m_uiContext = pContext;
    else
        delete pContext;
}

void CArxApp::RemoveContextMenu()
{
    if (!m_uiContext)
        return;
    // The host must let go of the object before it is deleted. The null afterwards turns a second
    // call into a no-op.
    m_uiContext->Remove();
    delete m_uiContext;
    m_uiContext = nullptr;
}
