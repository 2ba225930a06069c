// The host's dialog base classes: CAdUiBaseDialog (steps aside for editor input) and
// CAdUiDialog (named string data per dialog, kept between sessions).
#pragma once

#include <afxwin.h>

#define ACUI_API __attribute__((visibility("default")))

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
    virtual void CancelEditorCommand();
    BOOL IsEditorCommandActive() const { return m_editorCommand; }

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
    CString GetDialogName() const { return m_dialogName; }
    // TRUE and the value when the store holds the key under this dialog's name; FALSE otherwise
    // (the value is left as it is).
    BOOL GetDialogData(LPCTSTR valueName, CString& data);
    BOOL GetDialogData(LPCTSTR valueName, DWORD& data);
    BOOL SetDialogData(LPCTSTR valueName, LPCTSTR data);
    BOOL SetDialogData(LPCTSTR valueName, DWORD data);

protected:
    CString m_dialogName;

    DECLARE_MESSAGE_MAP()
};
