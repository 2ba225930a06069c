// The save dialog of the export: the framework's file dialog, shown in the newer form where the
// system has it, and the check for that system version.
#pragma once

#include <afxdlgs.h>

// The framework keeps only the older OPENFILENAME (76 bytes) in m_ofn; the system shows its
// newer dialog, with the places bar, only to callers that pass the newer form (88 bytes). So
// DoModal hands the system m_ofnExtended and copies the older part back, and every
// notification sees m_ofn as the system's dialog holds it at that moment.
class CFileDialogEx : public CFileDialog
{
    DECLARE_DYNAMIC(CFileDialogEx)

public:
    CFileDialogEx(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr,
                  LPCTSTR lpszFileName = nullptr,
                  DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
    ~CFileDialogEx() override;

    INT_PTR DoModal() override;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnFileNameOK() override;
    void OnInitDone() override;
    void OnFileNameChange() override;
    void OnFolderChange() override;
    void OnTypeChange() override;

    DECLARE_MESSAGE_MAP()

    OPENFILENAME m_ofnExtended;

private:
    void CopyExtendedToOfn();
};

// True on the Windows NT family from major version 5 (Windows 2000) on.
bool IsWin2000OrLater();
