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
    enum
    {
        IDD = IDD_POINTLIST
    };
    // The list's last column, and the heading images of the sort mark (none, down, up).
    enum
    {
        kLastColumn = 4
    };
    enum
    {
        kDownImage = 0,
        kUpImage = 1,
        kBlankImage = 2
    };

    CPointListDlg(CWnd* pParent, AcDbObjectIdArray objectIds);
    ~CPointListDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // Makes the save dialog of the export; the caller deletes it. pParentWnd is not used.
    virtual CFileDialogEx* CreateExportFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszFilter,
                                                  CWnd* pParentWnd);

    void SetupList();
    void FillList();
    void ClearList(CListCtrl& list);
    void SetColumnWidths(CListCtrl& list, int lastColumn);

    // Editing the list and opening the settings (PointListEditing.cpp).
    afx_msg void OnListRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnAddPoints();
    afx_msg void OnRemovePoints();
    afx_msg void OnExport();
    afx_msg void OnSettings();
    afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    // Shows the menu's first popup at the cursor; the remove item is greyed without a selection.
    void ShowListMenu(UINT nMenuId);
    // Blanks the heading of m_activeColumn and marks that of nColumn by m_columnDirection.
    void SetColumnMark(int nColumn, CListCtrl& list);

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
