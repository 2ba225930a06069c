// The common controls' framework classes: CImageList, CHeaderCtrl and CListCtrl (report view,
// backed by a model so that a million rows fill quickly).
#pragma once

#include <afxwin.h>
#include <commctrl.h>

class MFC_API CImageList : public CObject
{
    DECLARE_DYNCREATE(CImageList)

public:
    CImageList() = default;
    ~CImageList() override;
    HIMAGELIST m_hImageList = nullptr;
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    BOOL DeleteImageList();
    // The index of the new image, -1 on failure.
    int Add(HICON icon);
    int Replace(int index, HICON icon);
    BOOL Remove(int index);
    int GetImageCount() const;
    static CImageList* FromHandle(HIMAGELIST list);
};

class MFC_API CHeaderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CHeaderCtrl)

public:
    CHeaderCtrl() = default;
    ~CHeaderCtrl() override;
    int GetItemCount() const;
    BOOL GetItem(int index, HDITEM* item) const;
    BOOL SetItem(int index, HDITEM* item);
    // The previous image list (a temporary object), or null.
    CImageList* SetImageList(CImageList* list);
};

class MFC_API CListCtrl : public CWnd
{
    DECLARE_DYNAMIC(CListCtrl)

public:
    CListCtrl() = default;
    ~CListCtrl() override;

    int InsertColumn(int col, const LVCOLUMN* column);
    int InsertColumn(int col, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL DeleteColumn(int col);
    int GetColumnWidth(int col) const;
    BOOL SetColumnWidth(int col, int width);
    // The width of the text in the list's font, in pixels.
    int GetStringWidth(LPCTSTR text) const;

    int InsertItem(const LVITEM* item);
    int InsertItem(int index, LPCTSTR text);
    int InsertItem(int index, LPCTSTR text, int image);
    BOOL SetItem(const LVITEM* item);
    BOOL GetItem(LVITEM* item) const;
    BOOL SetItemText(int item, int subItem, LPCTSTR text);
    CString GetItemText(int item, int subItem) const;
    int GetItemText(int item, int subItem, LPTSTR text, int length) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    UINT GetSelectedCount() const;
    int GetNextItem(int item, int flags) const;
    BOOL EnsureVisible(int item, BOOL partialOK);
    DWORD SetExtendedStyle(DWORD exStyle);
    DWORD GetExtendedStyle() const;
    CHeaderCtrl* GetHeaderCtrl();
    CImageList* SetImageList(CImageList* list, int type);
};
