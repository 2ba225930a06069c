// A static text control that behaves as a hyperlink: underlined, coloured, with a hand cursor,
// and opening its target through the desktop's opener when clicked.
#pragma once

#include <afxwin.h>

// The target is worked out on the first click and kept: the string resource whose id is the
// control's id, otherwise the window text (an address with "@" becomes a mailto: target, a text
// with "www" an http:// one). Only plain text styles (left, centred, right) get the underlined
// font and the link colour; every link shows the hand cursor and navigates on a click.
class CStaticLink : public CStatic
{
    DECLARE_DYNAMIC(CStaticLink)

public:
    // bAutoDelete: the object deletes itself once its window is gone (for links made with new).
    explicit CStaticLink(BOOL bAutoDelete = TRUE);
    ~CStaticLink() override;

    // Makes m_underlineFont from the control's font, for plain text styles that have a font.
    void SetUnderlineFont();
    // Hands m_target to the desktop's opener; TRUE when it was opened (the link turns visited).
    BOOL OpenTarget();

    CString m_target;
    COLORREF m_textColor;
    CFont m_underlineFont;
    BOOL m_autoDelete;

    static const COLORREF s_unvisitedColor;
    static const COLORREF s_visitedColor;
    // Loaded at most once per process and never released.
    static HCURSOR s_linkCursor;
    static BOOL s_cursorLoadTried;

protected:
    void PreSubclassWindow() override;
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

    DECLARE_MESSAGE_MAP()

private:
    bool IsPlainTextStyle() const;
    void MakeTarget();
};
