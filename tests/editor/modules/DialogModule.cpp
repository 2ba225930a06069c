// A test module with a dialog from its own resources, written as a module of the framework:
// the dialog keeps one value in the dialog data store, opens a nested message box, and steps
// aside for a pick. It also adds a default context-menu entry.
#include <adui.h>
#include <afxdllx.h>
#include <afxwin.h>
#include <arxHeaders.h>
#include <mfc/ModuleGlue.h>
#include <mfc/Resources.h>
// A test module may read a raw line through the host; the real module never does.
#include <cad/Host.h>

namespace {

// Registers three commands and a context menu that all work on one stored dialog value. DllMain
// records the library's instance, then the init message to acrxEntryPoint adds the commands and
// the menu, and the unload message takes both away again. DLGTEST edits the value in the dialog,
// DLGSHOW prints it and DLGSET writes a line typed at the prompt; they share it through the data
// store of CTestDlg, not through a variable. The menu entries run DLGSHOW and DLGTEST by sending
// their names as typed input.
enum : UINT
{
    IDD_TEST = 300,
    IDC_VALUE = 1001,
    IDC_ASK = 1002,
    IDC_PICK = 1003,
    IDR_CONTEXT = 400,
    ID_CONTEXT_SHOW = 501,
    ID_CONTEXT_DIALOG = 502,
};

constexpr mfc::DialogControl kTestControls[] = {
    mfc::ltext("Wert:", IDC_STATIC, 7, 9, 30, 8),
    mfc::editText(IDC_VALUE, 40, 7, 120, 14, ES_AUTOHSCROLL),
    mfc::pushButton("Frage", IDC_ASK, 7, 30, 50, 14),
    mfc::pushButton("Wählen <", IDC_PICK, 60, 30, 50, 14),
    mfc::defPushButton("OK", IDOK, 7, 50, 50, 14),
    mfc::pushButton("Abbrechen", IDCANCEL, 60, 50, 50, 14),
};
constexpr mfc::DialogResource kDialogs[] = {
    {.id = IDD_TEST,
     .caption = "Testdialog",
     .x = 0,
     .y = 0,
     .cx = 170,
     .cy = 72,
     .controls = kTestControls},
};
constexpr mfc::MenuItem kContextItems[] = {
    mfc::menuItem("Wert zeigen", ID_CONTEXT_SHOW),
    mfc::separator(),
    mfc::menuItem("Dialog...", ID_CONTEXT_DIALOG),
};
constexpr mfc::MenuItem kContextMenu[] = {mfc::popup("Test", kContextItems)};
constexpr mfc::MenuResource kMenus[] = {{IDR_CONTEXT, kContextMenu}};
constexpr mfc::ResourceTable kResources{.dialogs = kDialogs, .menus = kMenus};

AFX_EXTENSION_MODULE g_extension{};
// Set in DllMain at process attach, which must come before any CTestDlg is built: the constructor
// passes it on as the place to find the template.
HINSTANCE g_instance = nullptr;
// Every command is added under this one name, so unload can drop them with a single removeGroup.
const char* const kGroup = "CADHOST_DIALOG_TEST";

class CTestDlg : public CAdUiDialog
{
public:
    // The dialog name selects the entry in the data store. Setting it here lets the show and set
    // commands reach the same value with a dialog that is never opened.
    CTestDlg() : CAdUiDialog(IDD_TEST, nullptr, g_instance) { SetDialogName("cadhosttest"); }

    // Outlives the window, so dialogCommand can print it after DoModal. After Cancel it still
    // holds what OnInitDialog loaded, not what was typed.
    CString m_value;

protected:
    BOOL OnInitDialog() override
    {
        CAdUiDialog::OnInitDialog();
        GetDialogData("Value", m_value);
        GetDlgItem(IDC_VALUE)->SetWindowText(m_value);
        return TRUE;
    }
    void OnOK() override
    {
        // Reads the edit field while the window still exists; the base call ends the dialog.
        // Cancel does not come through here, so it leaves the store alone.
        GetDlgItem(IDC_VALUE)->GetWindowText(m_value);
        SetDialogData("Value", m_value);
        CAdUiDialog::OnOK();
    }
    void OnAsk()
    {
        // Yes gives IDYES (6) and No gives IDNO (7), the number printed below.
        const int answer = AfxMessageBox("Wirklich?", MB_YESNO | MB_ICONQUESTION);
        acutPrintf("\nAnswer: %d\n", answer);
    }
    void OnPick()
    {
        // Gives the editor the input while the dialog steps aside. CompleteEditorCommand must
        // follow on every path to bring the dialog back, so a failed or cancelled pick does not
        // return early.
        BeginEditorCommand();
        ads_name set;
        const int status = acedSSGet(nullptr, nullptr, nullptr, nullptr, set);
        // Only RTNORM leaves a selection set behind that has to be freed.
        if (status == RTNORM)
            acedSSFree(set);
        acutPrintf("\nPicked while aside: %d\n", status);
        CompleteEditorCommand(TRUE);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDlg, CAdUiDialog)
ON_COMMAND(IDC_ASK, OnAsk)
ON_COMMAND(IDC_PICK, OnPick)
END_MESSAGE_MAP()

void dialogCommand()
{
    CTestDlg dialog;
    // IDOK is 1 and IDCANCEL is 2, so an accepted "abc" prints "Dialog result 1, value [abc]".
    const INT_PTR result = dialog.DoModal();
    acutPrintf("\nDialog result %d, value [%s]\n", static_cast<int>(result),
               static_cast<LPCTSTR>(dialog.m_value));
}

// Prints the stored value, as the next run's dialog would find it.
void showCommand()
{
    CTestDlg dialog;
    CString value;
    const BOOL found = dialog.GetDialogData("Value", value);
    acutPrintf("\nStored %s [%s]\n", found ? "yes" : "no", static_cast<LPCTSTR>(value));
}

// Stores the line typed at the prompt as it is, blanks and tabs included.
void setCommand()
{
    const auto line = cad::readLine("\nValue: ");
    // Without a line the stored value stays as it was.
    if (!line)
        return;
    CTestDlg dialog;
    dialog.SetDialogData("Value", line->c_str());
}

class CTestContext : public AcEdUIContext
{
public:
    CTestContext() { m_menu.LoadMenu(IDR_CONTEXT); }
    void* getMenuContext(const AcRxClass*, const AcDbObjectIdArray&) override
    {
        // The resource is a menu bar whose only entry is the "Test" popup, so position 0 is the
        // menu to show.
        CMenu* sub = m_menu.GetSubMenu(0);
        m_subMenu = sub ? sub->GetSafeHmenu() : nullptr;
        // The caller gets the address of the handle, not the handle, so it must point to a member;
        // a local variable would be gone on return.
        return &m_subMenu;
    }
    void onCommand(Adesk::UInt32 id) override
    {
        // The newline ends the command as Enter would. An id other than these two sends nothing.
        const char* command = id == ID_CONTEXT_SHOW     ? "DLGSHOW\n"
                              : id == ID_CONTEXT_DIALOG ? "DLGTEST\n"
                                                        : nullptr;
        if (command)
            acDocManagerPtr()->sendStringToExecute(acDocManagerPtr()->curDocument(), command, false,
                                                   false, true);
    }

private:
    // Owns the popup as well: m_subMenu is only a handle into this menu and is valid no longer
    // than it.
    CMenu m_menu;
    HMENU m_subMenu = nullptr;
};

CTestContext* g_context = nullptr;

void initialise(void* appId)
{
    // Lets the host unload the module later; an ARX application starts out locked.
    acrxUnlockApplication(appId);
    if (AcEdCommandStack* stack = acedRegCmds) {
        stack->addCommand(kGroup, "DLGTEST", "dialog", ACRX_CMD_MODAL, dialogCommand);
        stack->addCommand(kGroup, "DLGSHOW", "zeigen", ACRX_CMD_MODAL, showCommand);
        stack->addCommand(kGroup, "DLGSET", "setzen", ACRX_CMD_MODAL, setCommand);
    }
    g_context = new CTestContext;
    acedAddDefaultContextMenu(g_context, appId, "Testeintrag");
}

void unload()
{
    if (g_context) {
        // The host holds this pointer from initialise on, so it is withdrawn before the object is
        // deleted. Clearing it makes a second unload skip this block.
        acedRemoveDefaultContextMenu(g_context);
        delete g_context;
        g_context = nullptr;
    }
    if (AcEdCommandStack* stack = acedRegCmds)
        stack->removeGroup(kGroup);
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        // The CDynLinkLibrary puts the module into MFC's resource search. It is not deleted here:
        // AfxTermExtensionModule does that at detach.
        if (AfxInitExtensionModule(g_extension, instance))
            new CDynLinkLibrary(g_extension);
    } else if (reason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(g_extension);
    }
    return TRUE;
}

MFC_MODULE_GLUE("dialogmodule", kResources, DllMain)

ACRX_DEFINE_API_VERSION()

// The host calls the entry point through AcRxEntryPointFunc, so it has exactly that type.
extern "C" __attribute__((visibility("default"))) Adesk::Int32 acrxEntryPoint(Adesk::Int32 message,
                                                                              void* appId)
{
    acutPrintf("\ndialog module: message %d\n", static_cast<int>(message));
    // Other messages are only printed and answered with kRetOK.
    if (message == AcRx::kInitAppMsg)
        initialise(appId);
    else if (message == AcRx::kUnloadAppMsg)
        unload();
    return AcRx::kRetOK;
}
