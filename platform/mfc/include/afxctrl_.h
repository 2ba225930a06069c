// The standard controls: CButton (with owner draw), CStatic, CEdit and CComboBox.
#pragma once

class MFC_API CButton : public CWnd
{
    DECLARE_DYNAMIC(CButton)

public:
    CButton() = default;
    ~CButton() override;
    UINT GetButtonStyle() const;
    // Called for owner-drawn buttons (BS_OWNERDRAW) whenever the button is painted.
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class MFC_API CStatic : public CWnd
{
    DECLARE_DYNAMIC(CStatic)

public:
    CStatic() = default;
    ~CStatic() override;
};

class MFC_API CEdit : public CWnd
{
    DECLARE_DYNAMIC(CEdit)

public:
    CEdit() = default;
    ~CEdit() override;
};

// Drop-down list; with CBS_SORT the control keeps its entries sorted (ignoring case).
class MFC_API CComboBox : public CWnd
{
    DECLARE_DYNAMIC(CComboBox)

public:
    CComboBox() = default;
    ~CComboBox() override;
    // The index where the entry went, CB_ERR on failure.
    int AddString(LPCTSTR text);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int select);
    int GetLBText(int index, LPTSTR text) const;
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    // First entry after startAfter (-1: from the top) whose text begins with the text,
    // ignoring case; selects it. CB_ERR when none matches (the selection stays).
    int SelectString(int startAfter, LPCTSTR text);
};
