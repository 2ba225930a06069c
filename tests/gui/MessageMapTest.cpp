// Message maps answer a message once per class and message and keep the answer: each class in a
// chain still gets its own handler, however the messages to its windows interleave.
#include "GuiSupport.h"

using namespace guitest;

namespace {

constexpr UINT kAsk = WM_USER + 1;

class CBaseButton : public CWnd
{
protected:
    afx_msg LRESULT OnAsk(WPARAM, LPARAM) { return 1; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseButton, CWnd)
ON_MESSAGE(kAsk, OnAsk)
END_MESSAGE_MAP()

class CDerivedButton : public CBaseButton
{
protected:
    afx_msg LRESULT OnAskAgain(WPARAM wParam, LPARAM) { return 2 + static_cast<LRESULT>(wParam); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedButton, CBaseButton)
ON_MESSAGE(kAsk, OnAskAgain)
END_MESSAGE_MAP()

class CAskingDlg : public CMainDlg
{
public:
    std::vector<LRESULT> m_answers;
    BOOL OnInitDialog() override
    {
        CMainDlg::OnInitDialog();
        CBaseButton base;
        CDerivedButton derived;
        CWnd plain;
        base.SubclassDlgItem(201, this);
        derived.SubclassDlgItem(203, this);
        plain.SubclassDlgItem(204, this);
        for (int round = 0; round < 3; ++round) {
            for (CWnd* wnd : {static_cast<CWnd*>(&derived), static_cast<CWnd*>(&base), &plain})
                m_answers.push_back(wnd->SendMessage(kAsk, static_cast<WPARAM>(round)));
        }
        EndDialog(IDOK);
        return TRUE;
    }
};

} // namespace

TEST(MessageMap, EachClassOfAChainGetsItsOwnHandlerForTheSameMessage)
{
    testModule();
    ScriptDriver driver;
    CAskingDlg dlg;
    dlg.DoModal();
    EXPECT_EQ(dlg.m_answers, (std::vector<LRESULT>{2, 1, 0, 3, 1, 0, 4, 1, 0}));
}
