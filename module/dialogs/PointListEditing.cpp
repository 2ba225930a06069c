// Editing the point list dialog's list: its context menu, adding picked objects, removing the
// selected row, the direction mark on the headings, and opening the settings.
#include "../points/PointEx.h"
#include "../selection/PointPick.h"
#include "PointListDlg.h"
#include "SettingsDlg.h"

#include <unordered_set>

namespace {

// Every heading carries text with the image on its right; only the last one is right-aligned.
int MarkedHeaderFormat(int column)
{
    const int format = HDF_STRING | HDF_BITMAP_ON_RIGHT | HDF_IMAGE;
    return column == CPointListDlg::kLastColumn ? format | HDF_RIGHT : format;
}

// An object id as a key of the module's own hash set (a type of this file, so that the set's
// code stays inside the module and is not exported with the host's id type).
struct IdKey
{
    AcDbObjectId id;
    bool operator==(const IdKey& other) const { return id == other.id; }
};
struct IdKeyHash
{
    std::size_t operator()(const IdKey& key) const { return std::hash<AcDbObjectId>()(key.id); }
};

// Lets the user pick points and texts and puts the picked ids that the dialog was not given into
// newIds, in selection order. False when there is nothing to merge: a failed pick (reported on
// the command line) or a pick without ids (silent).
bool PickNewIds(const AcDbObjectIdArray& knownIds, AcDbObjectIdArray& newIds)
{
    AcDbObjectIdArray pickedIds;
    if (!PickPointsAndTexts(pickedIds))
        return false;
    if (pickedIds.isEmpty())
        return false;

    // A set instead of a search from the start per id: the same answer, without the square cost
    // on large picks.
    std::unordered_set<IdKey, IdKeyHash> known;
    known.reserve(static_cast<std::size_t>(knownIds.length()));
    for (int i = 0; i < knownIds.length(); ++i)
        known.insert(IdKey{knownIds[i]});
    for (int i = 0; i < pickedIds.length(); ++i) {
        if (!known.contains(IdKey{pickedIds[i]}))
            newIds.append(pickedIds[i]);
    }
    return true;
}

// Takes the first occurrence of the id out of the array; an id it does not hold is passed over.
void RemoveFirstId(AcDbObjectIdArray& ids, const AcDbObjectId& id)
{
    if (!id.isNull())
        ids.removeFirst(id);
}

// The column under the cursor, measured from the list's left edge over the unscrolled column
// widths; a cursor on a border belongs to the left column, one beyond the last edge to column 0.
int ColumnAtCursor(const CWnd& dialog, CListCtrl& list,
                   int (&rightEdges)[CPointListDlg::kLastColumn + 1])
{
    CRect listRect;
    list.GetClientRect(&listRect);
    list.ClientToScreen(&listRect);
    dialog.ScreenToClient(&listRect);

    CPoint cursor;
    ::GetCursorPos(&cursor);
    dialog.ScreenToClient(&cursor);
    const int x = cursor.x - listRect.left;

    int edge = 0;
    for (int k = 0; k <= CPointListDlg::kLastColumn; ++k) {
        edge += list.GetColumnWidth(k);
        rightEdges[k] = edge;
    }
    for (int k = 0; k <= CPointListDlg::kLastColumn; ++k) {
        if (x <= rightEdges[k])
            return k;
    }
    return 0;
}

} // namespace

void CPointListDlg::OnListRightClick(NMHDR*, LRESULT* pResult)
{
    ShowListMenu(IDR_LIST_MENU);
    *pResult = 0;
}

void CPointListDlg::ShowListMenu(UINT nMenuId)
{
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    const UINT selectedRows = m_list.GetSelectedCount();

    HINSTANCE hResources = AfxFindResourceHandle(MAKEINTRESOURCE(nMenuId), RT_MENU);
    HMENU hMenu = ::LoadMenu(hResources, MAKEINTRESOURCE(nMenuId));
    if (!hMenu)
        return;
    HMENU hPopup = ::GetSubMenu(hMenu, 0);
    if (hPopup) {
        if (selectedRows == 0)
            ::EnableMenuItem(hPopup, ID_REMOVE_POINT, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
        ::TrackPopupMenu(hPopup, 0, cursor.x, cursor.y, 0, m_hWnd, nullptr);
    }
    ::DestroyMenu(hMenu);
}

void CPointListDlg::OnAddPoints()
{
    BeginEditorCommand();
    AcDbObjectIdArray newIds;
    if (PickNewIds(m_objectIds, newIds)) {
        // Even when no id is new the list is rebuilt, so its selection is gone.
        CollectPoints(newIds);
        ClearList(m_list);
        FillList();
    }
    CompleteEditorCommand(TRUE);
}

void CPointListDlg::OnRemovePoints()
{
    m_list.SendMessage(WM_SETREDRAW, FALSE);
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0) {
        m_list.DeleteItem(row);
        if (row < GetPointCount()) {
            const CPointEx* pPoint = GetPoint(row);
            RemoveFirstId(m_objectIds, pPoint->m_pointId);
            RemoveFirstId(m_objectIds, pPoint->m_heightTextId);
            RemoveFirstId(m_objectIds, pPoint->m_numberTextId);
            DeletePoint(row);
        }
    }
    m_list.SendMessage(WM_SETREDRAW, TRUE);
    if (m_list.GetItemCount() == 0) {
        m_exportButton.EnableWindow(FALSE);
        m_hasRows = FALSE;
    }
}

void CPointListDlg::OnColumnClick(NMHDR*, LRESULT* pResult)
{
    const int column = ColumnAtCursor(*this, m_list, m_columnRightEdges);
    if (column == m_activeColumn && m_hasRows)
        m_columnDirection = m_columnDirection == 0 ? 1 : 0;
    SetColumnMark(column, m_list);
    m_activeColumn = column;
    *pResult = 0;
}

void CPointListDlg::SetColumnMark(int nColumn, CListCtrl& list)
{
    CHeaderCtrl* pHeader = list.GetHeaderCtrl();
    if (!pHeader)
        return;
    HDITEM item = {};
    item.mask = HDI_FORMAT | HDI_IMAGE;
    item.fmt = MarkedHeaderFormat(m_activeColumn);
    item.iImage = kBlankImage;
    pHeader->SetItem(m_activeColumn, &item);
    if (CWnd* pParent = pHeader->GetParent())
        pParent->UpdateWindow();

    item.fmt = MarkedHeaderFormat(nColumn);
    item.iImage = m_columnDirection == 0 ? kUpImage : kDownImage;
    pHeader->SetItem(nColumn, &item);
}

void CPointListDlg::OnSettings()
{
    CSettingsDlg dialog(this);
    dialog.m_delimiter = m_delimiter;
    dialog.m_layerPoint = m_layerPoint;
    dialog.m_layerHeight = m_layerHeight;
    dialog.m_layerNumber = m_layerNumber;
    if (dialog.DoModal() == IDOK)
        m_delimiter = dialog.m_delimiter;
    // The layer names change only through OK, so after Cancel they are what was copied in.
    m_layerHeight = dialog.m_layerHeight;
    m_layerPoint = dialog.m_layerPoint;
    m_layerNumber = dialog.m_layerNumber;
}
