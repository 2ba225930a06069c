// The point list dialog: one row per surveyed point of the pick, and the export to a text file.
#include "PointListDlg.h"

#include "../common/ArxHelpers.h"
#include "../points/FileDialogEx.h"
#include "../points/HostFileName.h"
#include "../points/PointEx.h"
#include "../points/PointFile.h"

#include <memory>
#include <utility>

namespace {

const TCHAR kDialogName[] = _T("ostrel");
const TCHAR kKeyDelimiter[] = _T("Delimiter");
const TCHAR kKeyLayerPoint[] = _T("LayerPoint");
const TCHAR kKeyLayerHeight[] = _T("LayerHeight");
const TCHAR kKeyLayerNumber[] = _T("LayerNumber");

// SetupList cuts this string at its commas into five headings, which must stay in step with
// kLastColumn = 4. It also compares pieces with "Punktnummer" and "Punkthöhe", so a renamed
// heading loses its special case there.
const TCHAR kHeadings[] = _T("Punktnummer,Wert,x-Koordinate,y-Koordinate,Punkthöhe");

// Header formats: text with the image on its right, left- or right-aligned.
const int kHeaderLeft = HDF_STRING | HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
const int kHeaderRight = kHeaderLeft | HDF_RIGHT;

// Inserts a column as wide as its heading in the list's font, plus 15 pixels.
int InsertColumnAutoWidth(CListCtrl& list, LPCTSTR heading, int column, int subItem, int mask,
                          int format)
{
    LVCOLUMN lvColumn = {};
    lvColumn.mask = mask;
    lvColumn.fmt = format;
    lvColumn.cx = list.GetStringWidth(heading) + 15;
    lvColumn.pszText = const_cast<LPTSTR>(heading);
    // A subItem of -1 stands for "the same number as the column".
    lvColumn.iSubItem = subItem == -1 ? column : subItem;
    return list.InsertColumn(column, &lvColumn);
}

} // namespace

// The ";" set here survives only if ReadSettings finds no stored delimiter. The layer names start
// empty, which OnInitDialog treats as not configured.
CPointListDlg::CPointListDlg(CWnd* pParent, AcDbObjectIdArray objectIds)
    : CAcUiDialog(CPointListDlg::IDD, pParent), m_pHeaderImages(new CImageList),
      m_objectIds(std::move(objectIds)), m_delimiter(_T(";")), m_hasRows(FALSE),
      m_columnDirection(0), m_columnRightEdges{}, m_activeColumn(0)
{
    // GetDialogData and SetDialogData file the settings under this name, so it has to be set
    // before ReadSettings runs.
    SetDialogName(kDialogName);
}

CPointListDlg::~CPointListDlg()
{
    delete m_pHeaderImages;
    DeleteAllPoints();
    StoreSettings();
}

void CPointListDlg::DoDataExchange(CDataExchange* pDX)
{
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EXPORT, m_exportButton);
    DDX_Control(pDX, IDC_POINTLIST, m_list);
}

BEGIN_MESSAGE_MAP(CPointListDlg, CAcUiDialog)
ON_NOTIFY(NM_RCLICK, IDC_POINTLIST, OnListRightClick)
ON_COMMAND(ID_ADD_POINTS, OnAddPoints)
ON_COMMAND(ID_REMOVE_POINT, OnRemovePoints)
ON_BN_CLICKED(IDC_EXPORT, OnExport)
ON_BN_CLICKED(IDC_SETTINGS, OnSettings)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_POINTLIST, OnColumnClick)
END_MESSAGE_MAP()

BOOL CPointListDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_exportButton and m_list to their
    // controls. Nothing below may touch them earlier.
    CAcUiDialog::OnInitDialog();
    ReadSettings();
    m_exportButton.EnableWindow(FALSE);
    SetupList();
    // One empty layer name is enough to skip collecting: the dialog then opens with an empty list
    // and a warning. The delimiter is not checked.
    if (!m_layerPoint.IsEmpty() && !m_layerHeight.IsEmpty() && !m_layerNumber.IsEmpty()) {
        CollectPoints(m_objectIds);
        FillList();
        return TRUE;
    }
    CString warning;
    warning.LoadString(IDS_NO_SETTINGS);
    ShowWarning(warning);
    // FALSE concerns only the keyboard focus; the dialog stays open.
    return FALSE;
}

// Writes the records of m_pointTable, not the texts of the list control. A cancelled file choice
// ends silently, a failed write shows the path and the cause from the exception object.
void CPointListDlg::OnExport()
{
    CString path;
    if (!ChooseExportFile(path))
        return;
    CFileException error;
    if (WritePointFile(path, m_pointTable, m_delimiter, error))
        return;
    CString message;
    message.Format(_T("%s\nkann nicht geöffnet werden,\nFehler: %u"), static_cast<LPCTSTR>(path),
                   static_cast<unsigned>(error.m_cause));
    ShowWarning(message);
}

CFileDialogEx* CPointListDlg::CreateExportFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszFilter,
                                                     CWnd*)
{
    return new CFileDialogEx(bOpenFileDialog, _T(""), _T(""), 0, lpszFilter, nullptr);
}

void CPointListDlg::SetupList()
{
    SetupHeaderImages();

    const CString headings(kHeadings);
    int column = 0;
    int start = 0;
    // Each round takes the text between start and the next comma. The first comma is at 11, so the
    // piece is Mid(0, 11) = "Punktnummer" and start becomes 12; the next is at 16 and gives
    // "Wert". The text after the last comma is left for the code below the loop.
    for (int comma = headings.Find(_T(','), start); comma >= 0;
         comma = headings.Find(_T(','), start)) {
        const CString piece = headings.Mid(start, comma - start);
        if (piece == _T("Punktnummer"))
            m_list.InsertColumn(column, piece, LVCFMT_CENTER, 75, column);
        else
            InsertColumnAutoWidth(m_list, piece, column, -1,
                                  LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM, LVCFMT_LEFT);
        ++column;
        start = comma + 1;
    }
    const CString last = headings.Mid(start);
    if (last.Find(_T("Punkthöhe")) >= 0)
        m_list.InsertColumn(column, last, LVCFMT_RIGHT, 70, column);
    else
        InsertColumnAutoWidth(m_list, last, column, -1,
                              LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM, LVCFMT_LEFT);

    CHeaderCtrl* pHeader = m_list.GetHeaderCtrl();
    for (int i = 0; i <= kLastColumn; ++i) {
        HDITEM item = {};
        // The mask names only format and image, so SetItem leaves each heading's text and width
        // alone. The blank image keeps all columns unmarked until the first click.
        item.mask = HDI_FORMAT | HDI_IMAGE;
        item.fmt = i < 2 ? kHeaderLeft : kHeaderRight;
        item.iImage = kBlankImage;
        pHeader->SetItem(i, &item);
    }
    // This replaces the widths given at insertion (75, 70 or measured) with 120 for the first
    // column and 100 for the others, so lasting width changes belong in SetColumnWidths.
    SetColumnWidths(m_list, kLastColumn);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
}

void CPointListDlg::SetupHeaderImages()
{
    m_pHeaderImages->Create(16, 16, ILC_MASK, 2, 2);
    // The order of the ids fixes the image indexes 0, 1 and 2, which must match kDownImage,
    // kUpImage and kBlankImage.
    for (UINT id : {IDI_SORT_DOWN, IDI_SORT_UP, IDI_SORT_BLANK}) {
        HINSTANCE hResources = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_GROUP_ICON);
        m_pHeaderImages->Add(::LoadIcon(hResources, MAKEINTRESOURCE(id)));
    }
    // The header keeps only the list's handle, so the image list has to live as long as the header
    // does; the destructor deletes it.
    m_list.GetHeaderCtrl()->SetImageList(m_pHeaderImages);
}

// Expects an empty list, which is why OnAddPoints calls ClearList first: old rows would otherwise
// be pushed down and row k would no longer show record k. Without points it returns early and
// leaves m_hasRows and the export button as they were.
void CPointListDlg::FillList()
{
    const int count = GetPointCount();
    if (count == 0)
        return;
    for (int i = 0; i < count; ++i) {
        const CPointEx* pPoint = GetPoint(i);
        m_list.InsertItem(i, pPoint->m_number);
        m_list.SetItemText(i, 1, pPoint->m_valueCode);
        m_list.SetItemText(i, 2, pPoint->m_x);
        m_list.SetItemText(i, 3, pPoint->m_y);
        m_list.SetItemText(i, 4, pPoint->m_height);
    }
    m_hasRows = TRUE;
    m_exportButton.EnableWindow(TRUE);
}

void CPointListDlg::ClearList(CListCtrl& list)
{
    list.DeleteAllItems();
    // Repaints at once, so the old rows disappear before the list is filled again.
    list.UpdateWindow();
}

void CPointListDlg::SetColumnWidths(CListCtrl& list, int lastColumn)
{
    for (int column = 0; column <= lastColumn; ++column)
        list.SetColumnWidth(column, column == 0 ? 120 : 100);
}

void CPointListDlg::ReadSettings()
{
    // A key the store does not hold leaves the member's default; an empty value replaces it.
    GetDialogData(kKeyDelimiter, m_delimiter);
    GetDialogData(kKeyLayerPoint, m_layerPoint);
    GetDialogData(kKeyLayerHeight, m_layerHeight);
    GetDialogData(kKeyLayerNumber, m_layerNumber);
}

void CPointListDlg::StoreSettings()
{
    // The keys must be the ones ReadSettings uses. Empty layer names are stored too, and bring the
    // warning again at the next start.
    SetDialogData(kKeyDelimiter, m_delimiter);
    SetDialogData(kKeyLayerPoint, m_layerPoint);
    SetDialogData(kKeyLayerHeight, m_layerHeight);
    SetDialogData(kKeyLayerNumber, m_layerNumber);
}

bool CPointListDlg::ChooseExportFile(CString& path)
{
    // On this branch a result of 0 from HostGetFileName counts as a chosen file.
    if (!IsWin2000OrLater())
        return HostGetFileName(true, _T("Ausgabedatei wählen"), nullptr, _T("txt"), _T(""), path,
                               true, false) == 0;

    // The factory hands over ownership, so the smart pointer frees the dialog on both the cancel
    // and the OK path.
    std::unique_ptr<CFileDialogEx> pDialog(
        CreateExportFileDialog(FALSE, _T("Text - Dateien (*.txt)|*.txt|"), nullptr));
    // Has to be set before DoModal; it makes the dialog ask before an existing file is chosen for
    // overwriting.
    pDialog->m_ofn.Flags |= OFN_OVERWRITEPROMPT;
    if (pDialog->DoModal() != IDOK)
        return false;
    path = pDialog->GetPathName();
    return true;
}
