// CFileDialog: the framework's save and open dialogs over GetSaveFileNameA/GetOpenFileNameA.
#pragma once

#include <afxwin.h>
#include <commdlg.h>

class MFC_API CFileDialog : public CDialog
{
    DECLARE_DYNAMIC(CFileDialog)

public:
    // The filter is "text|pattern|text|pattern|...|"; the framework adds OFN_ENABLEHOOK and
    // OFN_EXPLORER to the flags and points m_ofn at its own buffers.
    explicit CFileDialog(BOOL openFileDialog, LPCTSTR defExt = nullptr, LPCTSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCTSTR filter = nullptr, CWnd* parentWnd = nullptr);
    ~CFileDialog() override;

    // The older form (lStructSize 76).
    OPENFILENAME_NT4A m_ofn;

    INT_PTR DoModal() override;
    CString GetPathName() const;
    CString GetFileName() const;

protected:
    // Hook virtuals, called from the chooser's notifications (CDN_...).
    virtual UINT OnShareViolation(LPCTSTR pathName);
    // Nonzero rejects the chosen name and keeps the chooser open.
    virtual BOOL OnFileNameOK();
    virtual void OnInitDone();
    virtual void OnFileNameChange();
    virtual void OnFolderChange();
    virtual void OnTypeChange();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    BOOL m_bOpenFileDialog;
    CString m_strFilter;
    TCHAR m_szFileTitle[64];
    // Larger than _MAX_PATH: paths here may be as long as the system allows.
    TCHAR m_szFileName[4096];
    OPENFILENAME* m_pofnTemp = nullptr;
};
