// The host's dialog classes: CAdUiBaseDialog (steps aside for editor input), CAdUiDialog (dialog
// data per name) and CAcUiDialog.
#include <acui.h>
#include <acui/DialogData.h>
#include <acui/EditorCommand.h>
#include <acutads.h>
#include <charconv>

namespace {

acui::EditorCommandHooks& hooks()
{
    static auto& h =
        *new acui::EditorCommandHooks; // never destroyed: modules may still call at exit
    return h;
}

} // namespace

namespace acui {
// Replaces both hooks at once. Either function may be left empty: the dialog tests each one before
// calling it.
void setEditorCommandHooks(EditorCommandHooks h)
{
    hooks() = std::move(h);
}
} // namespace acui

IMPLEMENT_DYNAMIC(CAdUiBaseDialog, CDialog)

BEGIN_MESSAGE_MAP(CAdUiBaseDialog, CDialog)
END_MESSAGE_MAP()

CAdUiBaseDialog::CAdUiBaseDialog(UINT idd, CWnd* parent, HINSTANCE dialogResource)
    : CDialog(idd, parent)
{
    m_hTemplateInstance = dialogResource;
}

CAdUiBaseDialog::~CAdUiBaseDialog() = default;

INT_PTR CAdUiBaseDialog::DoModal()
{
    return CDialog::DoModal();
}

BOOL CAdUiBaseDialog::OnInitDialog()
{
    return CDialog::OnInitDialog();
}

// The dialog hides and lets its owner take input, so that the user can pick in the drawing.
void CAdUiBaseDialog::BeginEditorCommand()
{
    // A repeated call while the editor already has the input does nothing, so the begin hook runs
    // once for each hand-over.
    if (m_editorCommand)
        return;
    m_editorCommand = TRUE;
    ShowWindow(SW_HIDE);
    // A modal dialog keeps its owner disabled, so the owner's top-level window must be enabled
    // before the user can pick in it.
    if (CWnd* owner = m_pParentWnd)
        ::EnableWindow(owner->GetTopLevelParent()->GetSafeHwnd(), TRUE);
    if (hooks().begin)
        hooks().begin(this);
}

void CAdUiBaseDialog::CompleteEditorCommand(BOOL restoreDialogs)
{
    if (!m_editorCommand)
        return;
    // Cleared before the hook runs, so a nested call from the hook returns at the check above.
    m_editorCommand = FALSE;
    if (hooks().complete)
        hooks().complete(this);
    if (CWnd* owner = m_pParentWnd)
        ::EnableWindow(owner->GetTopLevelParent()->GetSafeHwnd(), FALSE);
    // With FALSE the dialog stays hidden, and a later call cannot show it because the flag is
    // already cleared.
    if (restoreDialogs && m_hWnd) {
        ShowWindow(SW_SHOW);
        SetFocus();
    }
}

IMPLEMENT_DYNAMIC(CAdUiDialog, CAdUiBaseDialog)

BEGIN_MESSAGE_MAP(CAdUiDialog, CAdUiBaseDialog)
END_MESSAGE_MAP()

CAdUiDialog::CAdUiDialog(UINT idd, CWnd* parent, HINSTANCE dialogResource)
    : CAdUiBaseDialog(idd, parent, dialogResource)
{
}

// Everything set goes under the name held at this moment, even values set before a later
// SetDialogName. A destructor cannot return the failure, so it is printed.
CAdUiDialog::~CAdUiDialog()
{
    if (m_dataToStore.empty())
        return;
    const std::string error = acui::storeDialogValues(m_dialogName.view(), m_dataToStore);
    if (!error.empty())
        acutPrintf("\nThe values of dialog \"%s\" were not stored: %s\n", m_dialogName.GetString(),
                   error.c_str());
}

void CAdUiDialog::SetDialogName(LPCTSTR name)
{
    m_dialogName = name;
    // The cache belongs to the previous name; the next lookup that needs it reads the store again.
    // Values waiting in m_dataToStore are kept.
    m_storedData.reset();
}

// Reads the store once per name, so warnings are not repeated and later changes to the file by
// others go unseen.
const std::map<std::string, std::string>& CAdUiDialog::StoredData()
{
    if (!m_storedData) {
        acui::DialogDataRead read = acui::readDialogValues(m_dialogName.view());
        for (const std::string& warning : read.warnings)
            acutPrintf("\nWarning: dialog data %s\n", warning.c_str());
        m_storedData = std::move(read.values);
    }
    return *m_storedData;
}

BOOL CAdUiDialog::GetDialogData(LPCTSTR valueName, CString& data)
{
    if (!valueName)
        return FALSE;
    const std::string key = valueName;
    const std::string* value = nullptr;
    // A value set in this session wins over the stored one. StoredData() fills m_storedData before
    // the comparison dereferences it.
    if (const auto set = m_dataToStore.find(key); set != m_dataToStore.end())
        value = &set->second;
    else if (const auto stored = StoredData().find(key); stored != m_storedData->end())
        value = &stored->second;
    if (!value)
        return FALSE;
    data = CString(std::string_view(*value));
    return TRUE;
}

BOOL CAdUiDialog::GetDialogData(LPCTSTR valueName, DWORD& data)
{
    CString text;
    if (!GetDialogData(valueName, text))
        return FALSE;
    DWORD v = 0;
    auto [end, ec] = std::from_chars(text.GetString(), text.GetString() + text.GetLength(), v);
    // The whole text must be a number: "12" gives 12, while "12a" stops at the "a" and, like an
    // empty text, returns FALSE with data untouched.
    if (ec != std::errc() || end != text.GetString() + text.GetLength())
        return FALSE;
    data = v;
    return TRUE;
}

BOOL CAdUiDialog::SetDialogData(LPCTSTR valueName, LPCTSTR data)
{
    if (!valueName)
        return FALSE;
    // Null is kept as an empty string, which a later read finds as a value.
    m_dataToStore[valueName] = data ? data : "";
    return TRUE;
}

BOOL CAdUiDialog::SetDialogData(LPCTSTR valueName, DWORD data)
{
    char text[16];
    // Ten digits at most for a 32-bit value, so the terminator, which to_chars does not write,
    // still fits.
    auto [end, ec] = std::to_chars(text, text + sizeof text, data);
    *end = '\0';
    return SetDialogData(valueName, text);
}

IMPLEMENT_DYNAMIC(CAcUiDialog, CAdUiDialog)

BEGIN_MESSAGE_MAP(CAcUiDialog, CAdUiDialog)
END_MESSAGE_MAP()

CAcUiDialog::CAcUiDialog(UINT idd, CWnd* parent, HINSTANCE dialogResource)
    : CAdUiDialog(idd, parent, dialogResource)
{
}

CAcUiDialog::~CAcUiDialog() = default;

void CAcUiDialog::DoDataExchange(CDataExchange* dx)
{
    CAdUiDialog::DoDataExchange(dx);
}
