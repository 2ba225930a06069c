// An owner-drawn button that shows the program icon at twice its size, in a black frame with a
// dark-grey drop shadow along its right and bottom edges.
#pragma once

#include <afxwin.h>

// The picture is the same in every state (pressed, focused, disabled). The background is never
// erased: each paint reduces what the button showed before to icon size, draws the icon over it
// and stretches the result back, so repeated paints give the same picture.
class CIconButton : public CButton
{
public:
    CIconButton();
    ~CIconButton() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    DECLARE_MESSAGE_MAP()
};
