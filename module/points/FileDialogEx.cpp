// The save dialog of the export: the framework's file dialog, shown in the newer form where the
// system has it, and the check for that system version.
#include "FileDialogEx.h"

#include <cstring>

// Shows the system's open or save dialog on a second structure, m_ofnExtended, and keeps the
// framework's m_ofn in step with it. DoModal disables the owner, fills that structure from m_ofn,
// runs the dialog, then copies the result back and restores owner and focus. While the dialog is
// up, OnNotify refreshes m_ofn before the base class handles the notification, so the overrides
// below merely forward.
IMPLEMENT_DYNAMIC(CFileDialogEx, CFileDialog)

CFileDialogEx::CFileDialogEx(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                             DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd)
{
    std::memset(&m_ofnExtended, 0, sizeof(m_ofnExtended));
}

CFileDialogEx::~CFileDialogEx() = default;

BEGIN_MESSAGE_MAP(CFileDialogEx, CFileDialog)
END_MESSAGE_MAP()

INT_PTR CFileDialogEx::DoModal()
{
    // Whatever follows the initial name in the buffer must not look like more file names.
    if (m_ofn.lpstrFile && m_ofn.nMaxFile > 0) {
        const size_t used = strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile);
        // With "a.txt" in a buffer of 260, used is 5 and the 254 characters from index 6 are
        // cleared. An unterminated buffer gives used equal to nMaxFile, and the unsigned count
        // would wrap without this test.
        if (used + 1 < m_ofn.nMaxFile)
            std::memset(m_ofn.lpstrFile + used + 1, 0, m_ofn.nMaxFile - used - 1);
    }

    // Read before the owner is disabled and the dialog takes the focus.
    HWND hFocus = ::GetFocus();
    m_ofn.hwndOwner = PreModal();
    AfxUnhookWindowCreate();
    BOOL enableOwner = FALSE;
    if (m_ofn.hwndOwner && ::IsWindowEnabled(m_ofn.hwndOwner)) {
        enableOwner = TRUE;
        ::EnableWindow(m_ofn.hwndOwner, FALSE);
    }

    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    if (m_ofn.Flags & OFN_EXPLORER)
        pThreadState->m_pAlternateWndInit = this;
    else
        AfxHookWindowCreate(this);

    std::memset(&m_ofnExtended, 0, sizeof(m_ofnExtended));
    // Copied after PreModal so that the owner goes along; on older systems the copied lStructSize
    // stands.
    std::memcpy(&m_ofnExtended, &m_ofn, sizeof(m_ofn));
    if (IsWin2000OrLater())
        m_ofnExtended.lStructSize = OPENFILENAME_SIZE_VERSION_500A;

    const BOOL result =
        m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofnExtended) : ::GetSaveFileNameA(&m_ofnExtended);

    CopyExtendedToOfn();
    pThreadState->m_pAlternateWndInit = nullptr;

    if (enableOwner)
        ::EnableWindow(m_ofn.hwndOwner, TRUE);
    // The owner is enabled first, since a disabled window cannot take the focus.
    if (::IsWindow(hFocus))
        ::SetFocus(hFocus);
    PostModal();
    // Zero means cancelled or failed; both come back as IDCANCEL.
    return result ? result : IDCANCEL;
}

BOOL CFileDialogEx::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Only while DoModal has filled the newer form; before that it holds nothing to copy.
    if (m_ofnExtended.lStructSize != 0)
        CopyExtendedToOfn();
    return CFileDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CFileDialogEx::OnFileNameOK()
{
    return CFileDialog::OnFileNameOK();
}

void CFileDialogEx::OnInitDone()
{
    CFileDialog::OnInitDone();
}

void CFileDialogEx::OnFileNameChange()
{
    CFileDialog::OnFileNameChange();
}

void CFileDialogEx::OnFolderChange()
{
    CFileDialog::OnFolderChange();
}

void CFileDialogEx::OnTypeChange()
{
    CFileDialog::OnTypeChange();
}

void CFileDialogEx::CopyExtendedToOfn()
{
    std::memcpy(&m_ofn, &m_ofnExtended, sizeof(m_ofn));
    // The copy also brought over the extended structure's size, so m_ofn gets its own again.
    m_ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
}

bool IsWin2000OrLater()
{
    OSVERSIONINFOEXA info;
    std::memset(&info, 0, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    // Systems that don't know the longer structure refuse its size, hence the second try with the
    // shorter one.
    if (!::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) {
        info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)))
            return false;
    }
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 5;
}
