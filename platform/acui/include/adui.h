// The host's dialog base classes: CAdUiBaseDialog (steps aside for editor input) and
// CAdUiDialog (named string data per dialog, kept between sessions).
#pragma once

#include <acui/Export.h>
#include <afxwin.h>
#include <map>
#include <optional>
#include <string>

class ACUI_API CAdUiBaseDialog : public CDialog
{
    DECLARE_DYNAMIC(CAdUiBaseDialog)

public:
    explicit CAdUiBaseDialog(UINT idd, CWnd* parent = nullptr, HINSTANCE dialogResource = nullptr);
    ~CAdUiBaseDialog() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    // Hides the dialog and hands the input to the editor (the host's hook runs).
    virtual void BeginEditorCommand();
    // Brings the dialog back where it was when restoreDialogs is TRUE.
    virtual void CompleteEditorCommand(BOOL restoreDialogs = TRUE);

protected:
    BOOL m_editorCommand = FALSE;

    DECLARE_MESSAGE_MAP()
};

class ACUI_API CAdUiDialog : public CAdUiBaseDialog
{
    DECLARE_DYNAMIC(CAdUiDialog)

public:
    explicit CAdUiDialog(UINT idd, CWnd* parent = nullptr, HINSTANCE dialogResource = nullptr);
    ~CAdUiDialog() override;

    void SetDialogName(LPCTSTR name);
    // TRUE and the value when the store holds the key under this dialog's name (or the dialog
    // set it); FALSE otherwise (the value is left as it is). Damaged stored values are named on
    // the command line when the dialog first reads.
    BOOL GetDialogData(LPCTSTR valueName, CString& data);
    BOOL GetDialogData(LPCTSTR valueName, DWORD& data);
    // The values set are stored together, in one transaction, when the dialog object is
    // destroyed; what cannot be stored is named on the command line with the file and the cause.
    BOOL SetDialogData(LPCTSTR valueName, LPCTSTR data);
    BOOL SetDialogData(LPCTSTR valueName, DWORD data);

protected:
    CString m_dialogName;

    DECLARE_MESSAGE_MAP()

private:
    const std::map<std::string, std::string>& StoredData();

    std::optional<std::map<std::string, std::string>> m_storedData; // as first read
    std::map<std::string, std::string> m_dataToStore;
};
