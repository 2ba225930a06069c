// The about dialog: the program icon drawn enlarged, the version block, the contact address as
// a mail link, the product line and the legal notice.
#include "AboutDlg.h"

CAboutDlg::CAboutDlg(CWnd* pParent) : CAcUiDialog(CAboutDlg::IDD, pParent), m_contactLink(FALSE) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CAcUiDialog::DoDataExchange(pDX);
}

BEGIN_MESSAGE_MAP(CAboutDlg, CAcUiDialog)
END_MESSAGE_MAP()

BOOL CAboutDlg::OnInitDialog()
{
    CAcUiDialog::OnInitDialog();

    // Each showing works its target out afresh on the first click.
    m_contactLink.m_target.Empty();
    m_contactLink.SubclassDlgItem(IDC_CONTACT_LINK, this);
    m_iconButton.SubclassDlgItem(IDC_ICON_BUTTON, this);

    // Room for the icon at twice its size, the frame and the shadow, whatever the template says.
    const int width = 2 * ::GetSystemMetrics(SM_CXICON) + 8;
    const int height = 2 * ::GetSystemMetrics(SM_CYICON) + 8;
    m_iconButton.SetWindowPos(nullptr, 0, 0, width, height,
                              SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    CenterWindow();
    return TRUE;
}
