// CAcUiDialog: the host's dialog class that modules derive their dialogs from.
#pragma once

#include <adui.h>

class ACUI_API CAcUiDialog : public CAdUiDialog
{
    DECLARE_DYNAMIC(CAcUiDialog)

public:
    // The template is looked up in dialogResource, or in the resource search when null.
    explicit CAcUiDialog(UINT idd, CWnd* parent = nullptr, HINSTANCE dialogResource = nullptr);
    ~CAcUiDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    DECLARE_MESSAGE_MAP()
};
