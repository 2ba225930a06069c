// The point list dialog: one row per surveyed point of the pick, and the export to a text file.
#pragma once

#include "../points/PointCollection.h"
#include "../resources/resource.h"

#include <acui.h>
#include <afxcmn.h>
#include <arxHeaders.h>

class CFileDialogEx;

// Reads its four settings from the dialog data store "ostrel" when it starts and stores them
// when it is destroyed, whatever the user did. Row k of the list shows record k of the point
// table (the CPointCollection base); the export button is enabled only while there are rows.
class CPointListDlg : public CAcUiDialog, public CPointCollection
{
public:
    enum { IDD = IDD_POINTLIST };

    CPointListDlg(CWnd* pParent, AcDbObjectIdArray objectIds);
    ~CPointListDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // Makes the save dialog of the export; the caller deletes it. pParentWnd is not used.
    virtual CFileDialogEx* CreateExportFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszFilter, CWnd* pParentWnd);

    void SetupList();
    void FillList();
    void ClearList(CListCtrl& list);
    void SetColumnWidths(CListCtrl& list, int lastColumn);

    afx_msg void OnExport();

    DECLARE_MESSAGE_MAP()

    CButton m_exportButton;
    CListCtrl m_list;
    CImageList* m_pHeaderImages;
    AcDbObjectIdArray m_objectIds;
    CString m_delimiter;
    BOOL m_hasRows;
    int m_columnDirection;
    int m_columnRightEdges[5];
    int m_activeColumn;

private:
    void ReadSettings();
    void StoreSettings();
    void SetupHeaderImages();
    bool ChooseExportFile(CString& path);
};
