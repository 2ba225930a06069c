// The settings dialog: the export file's delimiter and the layers of points, numbers and heights.
#pragma once

#include "../resources/resource.h"

#include <acui.h>
#include <arxHeaders.h>

// Edits copies of the point list dialog's four settings: the opener writes the public strings
// before DoModal and reads them afterwards. The layer strings change only when OK is pressed;
// each list's index and string belong to that list alone. The lists are filled anew from the
// working drawing's layer table at every opening and sorted by the control.
class CSettingsDlg : public CAcUiDialog
{
public:
    enum
    {
        IDD = IDD_SETTINGS
    };

    explicit CSettingsDlg(CWnd* pParent = nullptr);
    ~CSettingsDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Adds the name of every record that is not erased and has a name to all three lists.
    void FillLayerLists(AcDbLayerTable* pLayerTable);

    CComboBox m_layerPointList;
    CComboBox m_layerNumberList;
    CComboBox m_layerHeightList;

public:
    CString m_delimiter;

protected:
    int m_layerHeightIndex;
    int m_layerPointIndex;
    int m_layerNumberIndex;

public:
    CString m_layerHeight;
    CString m_layerPoint;
    CString m_layerNumber;
};
