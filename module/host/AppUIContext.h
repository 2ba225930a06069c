// The module's entry "Punkte exportieren" in the host's default context menu, with the items
// that run the export and the about command.
#pragma once

#include <afxwin.h>
#include <arxHeaders.h>

// Answers to its class with the host's AcEdUIContext (it declares no class of its own). The
// menu comes from resource 12629; without it the object must not be registered.
class CAppUIContext : public AcEdUIContext
{
public:
    CAppUIContext();
    ~CAppUIContext() override;

    CAppUIContext(const CAppUIContext&) = delete;
    CAppUIContext& operator=(const CAppUIContext&) = delete;

    // The address of m_subMenu, which then holds the popup of menu 12629 (or null).
    void* getMenuContext(const AcRxClass* pClass, const AcDbObjectIdArray& selectedIds) override;
    // Sends the chosen item's command to the current document, as if typed; other ids send nothing.
    void onCommand(Adesk::UInt32 cmdId) override;
    void OnUpdateMenu() override;

    // Adds the entry to the host's default context menu: FALSE without a menu or when the host
    // refuses it.
    BOOL Register(const void* appId);
    // Takes the entry out of the host's default context menu again.
    void Remove();

    CMenu* m_menu;
    HMENU m_subMenu;
};
