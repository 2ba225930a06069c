// The module's entry "Punkte exportieren" in the host's default context menu, with the items
// that run the export and the about command.
#include "AppUIContext.h"

#include "../resources/resource.h"

namespace {

const ACHAR kEntryCaption[] = _T("Punkte exportieren");

// The global command name that a menu item runs, or null for an id of no item.
const ACHAR* CommandForItem(Adesk::UInt32 cmdId)
{
    switch (cmdId) {
    case ID_OSTREL_EXPORT:
        return _T("OSTREL");
    case ID_OSTREL_ABOUT:
        return _T("OSTREL_ABOUT");
    }
    return nullptr;
}

} // namespace

CAppUIContext::CAppUIContext() : m_menu(new CMenu), m_subMenu(nullptr)
{
    HINSTANCE hResources = AfxFindResourceHandle(MAKEINTRESOURCE(IDR_CONTEXT_MENU), RT_MENU);
    if (!m_menu->Attach(::LoadMenu(hResources, MAKEINTRESOURCE(IDR_CONTEXT_MENU)))) {
        delete m_menu;
        m_menu = nullptr;
    }
}

CAppUIContext::~CAppUIContext()
{
    delete m_menu;
}

void* CAppUIContext::getMenuContext(const AcRxClass*, const AcDbObjectIdArray&)
{
    CMenu* pSubMenu = m_menu ? m_menu->GetSubMenu(0) : nullptr;
    m_subMenu = pSubMenu ? pSubMenu->GetSafeHmenu() : nullptr;
    return &m_subMenu;
}

void CAppUIContext::onCommand(Adesk::UInt32 cmdId)
{
    const ACHAR* commandName = CommandForItem(cmdId);
    if (!commandName)
        return;
    CString command;
    command.Format(_T("%s\n"), commandName);
    AcApDocManager* pDocManager = acDocManagerPtr();
    pDocManager->sendStringToExecute(pDocManager->curDocument(), command, false, false, true);
}

void CAppUIContext::OnUpdateMenu() {}

BOOL CAppUIContext::Register(const void* appId)
{
    if (!m_menu)
        return FALSE;
    return acedAddDefaultContextMenu(this, appId, kEntryCaption) ? TRUE : FALSE;
}

void CAppUIContext::Remove()
{
    acedRemoveDefaultContextMenu(this);
}
