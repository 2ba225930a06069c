// The about dialog: the program icon drawn enlarged, the version block, the contact address as
// a mail link, the product line and the legal notice.
#pragma once

#include "../resources/resource.h"
#include "IconButton.h"
#include "StaticLink.h"

#include <acui.h>

// Has no logic of its own beyond attaching its two special controls; OK and Esc close it
// through the base class.
class CAboutDlg : public CAcUiDialog
{
public:
    enum
    {
        IDD = IDD_ABOUT
    };

    explicit CAboutDlg(CWnd* pParent = nullptr);
    ~CAboutDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    DECLARE_MESSAGE_MAP()

    CIconButton m_iconButton;
    CStaticLink m_contactLink;
};
