// Test support: a modal driver fed with script lines, a transcript, and a small resource table.
#pragma once

#include <afxcmn.h>
#include <afxdlgs.h>
#include <deque>
#include <gtest/gtest.h>
#include <mfc/ModalDriver.h>
#include <mfc/Operator.h>
#include <mfc/Resources.h>
#include <string>
#include <vector>

namespace guitest {

enum : UINT
{
    kMainDialog = 500,
    kInnerDialog = 501,
    kIconDialog = 502,
    kGroupDialog = 503,
    kListMenu = 600,
    kIcon = 700,
};

// Applies queued lines while a modal thing waits; records every line that could not be applied,
// and adds the report of a checking line (@tally) to the transcript.
class ScriptDriver : public mfc::ModalDriver
{
public:
    ScriptDriver();
    ~ScriptDriver() override;
    void add(std::vector<std::string> lines);
    void runModal() override;
    std::vector<std::string> errors;
    std::string transcript;
    std::size_t pending() const { return m_lines.size(); }

private:
    std::deque<std::string> m_lines;
};

HINSTANCE testModule();

} // namespace guitest

namespace guitest {

// A dialog that opens a nested dialog (201), throws a file exception from a handler (203), shows
// a list context menu on right click and records heading clicks.
class CMainDlg : public CDialog
{
public:
    CMainDlg() : CDialog(kMainDialog) {}
    CListCtrl m_list;
    CComboBox m_combo;
    CString m_text = "start";
    int m_index = 0;
    std::vector<std::string> m_events;
    int m_innerResult = 0;
    int m_clickedColumn = -1;
    UINT m_selectedAtRightClick = 99;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    afx_msg void OnInner();
    afx_msg void OnFail();
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnRightClick(NMHDR* header, LRESULT* result);
    afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()
};

class CInnerDlg : public CDialog
{
public:
    CInnerDlg(CWnd* parent) : CDialog(kInnerDialog, parent) {}
    int m_boxResult = 0;

protected:
    afx_msg void OnWarn();
    DECLARE_MESSAGE_MAP()
};

} // namespace guitest
