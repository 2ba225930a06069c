// The settings dialog: the export file's delimiter and the layers of points, numbers and heights.
#include "SettingsDlg.h"

#include "../common/ArxHelpers.h"
#include "../points/SymbolName.h"

namespace {

// Selects the first entry that begins with the name, ignoring case; with no match, or for an
// empty name, the selection stays as it is.
void SelectLayerByPrefix(CComboBox& list, const CString& name)
{
    if (!name.IsEmpty())
        list.SelectString(-1, name);
}

// The text of the entry at index. An empty list has no selection and so no entry to take:
// the name then keeps the value that was copied in, which loses nothing.
void TakeSelectedLayer(const CComboBox& list, int index, CString& name)
{
    if (index < 0 || index >= list.GetCount())
        return;
    list.GetLBText(index, name);
}

} // namespace

CSettingsDlg::CSettingsDlg(CWnd* pParent)
    : CAcUiDialog(CSettingsDlg::IDD, pParent), m_layerHeightIndex(0), m_layerPointIndex(0),
      m_layerNumberIndex(0)
{
}

CSettingsDlg::~CSettingsDlg() = default;

void CSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LAYER_POINT, m_layerPointList);
    DDX_Control(pDX, IDC_LAYER_NUMBER, m_layerNumberList);
    DDX_Control(pDX, IDC_LAYER_HEIGHT, m_layerHeightList);
    DDX_Text(pDX, IDC_DELIMITER, m_delimiter);
    DDX_CBIndex(pDX, IDC_LAYER_HEIGHT, m_layerHeightIndex);
    DDX_CBIndex(pDX, IDC_LAYER_POINT, m_layerPointIndex);
    DDX_CBIndex(pDX, IDC_LAYER_NUMBER, m_layerNumberIndex);
}

BOOL CSettingsDlg::OnInitDialog()
{
    CAcUiDialog::OnInitDialog();

    // A table that cannot be opened leaves the lists empty, without a message.
    AcDbDatabase* pDatabase = acdbHostApplicationServices()->workingDatabase();
    AcDbLayerTable* pLayerTable = nullptr;
    if (pDatabase && pDatabase->getSymbolTable(pLayerTable, AcDb::kForRead) == Acad::eOk &&
        pLayerTable) {
        FillLayerLists(pLayerTable);
        pLayerTable->close();
    }

    UpdateData(FALSE);
    SelectLayerByPrefix(m_layerHeightList, m_layerHeight);
    SelectLayerByPrefix(m_layerPointList, m_layerPoint);
    SelectLayerByPrefix(m_layerNumberList, m_layerNumber);
    return TRUE;
}

void CSettingsDlg::FillLayerLists(AcDbLayerTable* pLayerTable)
{
    AcDbSymbolTableIterator* pIterator = nullptr;
    const Acad::ErrorStatus es = pLayerTable->newIterator(pIterator, true, true);
    if (es != Acad::eOk || !pIterator) {
        ShowArxError(es);
        return;
    }
    for (; !pIterator->done(); pIterator->step(true, true)) {
        AcDbSymbolTableRecord* pRecord = nullptr;
        const Acad::ErrorStatus openStatus = pIterator->getRecord(pRecord, AcDb::kForRead);
        if (openStatus != Acad::eOk || !pRecord) {
            PrintArxError(openStatus);
            continue;
        }
        CString name;
        if (GetSymbolName(pRecord->objectId(), name) == Acad::eOk && !name.IsEmpty()) {
            m_layerPointList.AddString(name);
            m_layerHeightList.AddString(name);
            m_layerNumberList.AddString(name);
        }
        pRecord->close();
    }
    delete pIterator;
}

void CSettingsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    TakeSelectedLayer(m_layerPointList, m_layerPointIndex, m_layerPoint);
    TakeSelectedLayer(m_layerHeightList, m_layerHeightIndex, m_layerHeight);
    TakeSelectedLayer(m_layerNumberList, m_layerNumberIndex, m_layerNumber);
    CAcUiDialog::OnOK();
}
