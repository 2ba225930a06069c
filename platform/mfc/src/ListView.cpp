// The list-view control in report view on a QTreeView backed by a model (rows are stored, not
// widgets, so a million rows fill quickly), its header control, and their framework classes.
#include "ControlOperator.h"
#include "Gdi.h"
#include "ListCells.h"
#include "Window.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <afxcmn.h>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

using namespace mfc::detail;

namespace {

struct Column
{
    std::string heading;
    int format = LVCFMT_LEFT; // cell alignment
    int headerFormat = HDF_STRING;
    int image = -1;
    int subItem = 0;
};

// The rows live here; the view sees them once they are published (publish), which happens
// lazily so that a burst of inserts costs one notification.
class ListModel : public QAbstractTableModel
{
public:
    std::vector<Column> columns;
    ListRows table;
    int published = 0;
    HIMAGELIST headerImages = nullptr;
    using QAbstractTableModel::beginInsertColumns;
    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveColumns;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endInsertColumns;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveColumns;
    using QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::endResetModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : published;
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= static_cast<int>(table.rows.size()))
            return {};
        const RowCells& r = table.rows[static_cast<size_t>(index.row())];
        if (role == Qt::DisplayRole) {
            size_t c = static_cast<size_t>(index.column());
            const std::string_view text = r.cell(c);
            return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        }
        if (role == Qt::TextAlignmentRole) {
            int f = columns[static_cast<size_t>(index.column())].format & LVCFMT_JUSTIFYMASK;
            Qt::Alignment a = f == LVCFMT_RIGHT
                                  ? Qt::AlignRight
                                  : (f == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft);
            return QVariant::fromValue(a | Qt::AlignVCenter);
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns.size()))
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromStdString(columns[static_cast<size_t>(section)].heading);
        return {};
    }
    void publish()
    {
        int total = static_cast<int>(table.rows.size());
        if (total > published) {
            beginInsertRows({}, published, total - 1);
            published = total;
            endInsertRows();
        }
    }
};

// Draws headings as the header control's formats say: alignment and the image right of the text.
class HeaderView : public QHeaderView
{
public:
    explicit HeaderView(ListModel* model) : QHeaderView(Qt::Horizontal), m_model(model) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override
    {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = section;
        opt.text.clear();
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        if (section >= static_cast<int>(m_model->columns.size()))
            return;
        const Column& c = m_model->columns[static_cast<size_t>(section)];
        QRect area = rect.adjusted(6, 0, -6, 0);
        QImage image = (c.headerFormat & HDF_IMAGE) ? imageListImage(m_model->headerImages, c.image)
                                                    : QImage();
        QString text =
            (c.headerFormat & HDF_STRING) ? QString::fromStdString(c.heading) : QString();
        int textWidth = fontMetrics().horizontalAdvance(text);
        int imageWidth = image.isNull() ? 0 : image.width() + 6;
        int total = std::min(area.width(), textWidth + imageWidth);
        int just = c.headerFormat & HDF_JUSTIFYMASK;
        int left = just == HDF_RIGHT
                       ? area.right() - total
                       : (just == HDF_CENTER ? area.center().x() - total / 2 : area.left());
        bool imageRight = (c.headerFormat & HDF_BITMAP_ON_RIGHT) != 0;
        int textLeft = imageRight ? left : left + imageWidth;
        painter->save();
        painter->setClipRect(rect);
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->drawText(QRect(textLeft, rect.top(), total - imageWidth, rect.height()),
                          Qt::AlignVCenter | Qt::AlignLeft, text);
        if (!image.isNull()) {
            int ix = imageRight ? textLeft + (total - imageWidth) + 6 : left;
            painter->drawImage(ix, rect.top() + (rect.height() - image.height()) / 2, image);
        }
        painter->restore();
    }

private:
    ListModel* m_model;
};

class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool grid = false;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        if (!grid)
            return;
        p->save();
        p->setPen(QColor(192, 192, 192));
        p->drawLine(option.rect.topRight(), option.rect.bottomRight());
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        p->restore();
    }
};

// CListCtrl adds nothing to CWnd's message handling: no procedure, dispatch or map of its own.
// A list-view message sent to a list whose attached object is exactly a CListCtrl (no class of a
// module's) therefore meets nothing before the class procedure.
struct ListCtrlHandling : CListCtrl
{
    static_assert(std::is_same_v<decltype(&ListCtrlHandling::WindowProc),
                                 LRESULT (CWnd::*)(UINT, WPARAM, LPARAM)>);
    static_assert(std::is_same_v<decltype(&ListCtrlHandling::OnWndMsg),
                                 BOOL (CWnd::*)(UINT, WPARAM, LPARAM, LRESULT*)>);
    static_assert(std::is_same_v<decltype(&ListCtrlHandling::DefWindowProc),
                                 LRESULT (CWnd::*)(UINT, WPARAM, LPARAM)>);
    static_assert(std::is_same_v<decltype(&ListCtrlHandling::GetMessageMap),
                                 const AFX_MSGMAP* (CWnd::*)() const>);
};

bool isListViewMessage(UINT message)
{
    return message >= LVM_FIRST && message < LVM_FIRST + 0x100;
}

class ListWindow;

class ListWidget : public QTreeView
{
public:
    explicit ListWidget(QWidget* parent) : QTreeView(parent) {}
    ListWindow* m_owner = nullptr;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

class HeaderWindow : public HWND__
{
public:
    HeaderWindow(QWidget* w, HWND parent, ListModel* model)
        : HWND__(w, parent, 0, WS_CHILD | WS_VISIBLE, 0), m_model(model)
    {
    }
    LRESULT classProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    ListModel* m_model;
};

class ListWindow : public HWND__, public OperatedList
{
public:
    using HWND__::HWND__;
    ListModel* m_model = nullptr;
    ListWidget* m_view = nullptr;
    GridDelegate* m_delegate = nullptr;
    HWND m_header = nullptr;
    DWORD m_exStyle2 = 0;

    int count() const { return static_cast<int>(m_model->table.rows.size()); }
    int rowCount() const override { return count(); }
    int columnCount() const override { return static_cast<int>(m_model->columns.size()); }
    ColumnState column(int index) const override
    {
        const Column& c = m_model->columns[static_cast<size_t>(index)];
        return {c.heading, m_view->header()->sectionSize(index), c.headerFormat, c.image};
    }
    std::string_view cell(int row, int column) const override
    {
        return m_model->table.rows[static_cast<size_t>(row)].cell(static_cast<size_t>(column));
    }
    void publish() override { m_model->publish(); }
    int selectedRow() const override
    {
        auto* sm = m_view->selectionModel();
        if (!sm)
            return -1;
        QModelIndexList rows = sm->selectedRows();
        return rows.isEmpty() ? -1 : rows.front().row();
    }
    void selectRow(int row) override
    {
        publish();
        auto* sm = m_view->selectionModel();
        if (row < 0) {
            sm->clearSelection();
            return;
        }
        QModelIndex i = m_model->index(row, 0);
        sm->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(i);
    }
    void schedulePublish()
    {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, m_view, [view = m_view] {
            if (view->m_owner) {
                view->m_owner->m_pending = false;
                view->m_owner->publish();
            }
        });
    }
    int insertItem(const LVITEMA& item)
    {
        int index = std::clamp(item.iItem, 0, count());
        // Cells past a row's last one read as empty: the row holds only what was set.
        RowCells row;
        if ((item.mask & LVIF_TEXT) && item.pszText)
            row.append(m_model->table.arena, item.pszText);
        const LPARAM data = (item.mask & LVIF_PARAM) ? item.lParam : 0;
        if (index == count()) {
            m_model->table.insert(static_cast<size_t>(index), row, data);
            schedulePublish();
        } else {
            publish();
            m_model->beginInsertRows({}, index, index);
            m_model->table.insert(static_cast<size_t>(index), row, data);
            m_model->published = count();
            m_model->endInsertRows();
        }
        return index;
    }
    BOOL setCellText(int item, int sub, const char* text)
    {
        if (item < 0 || item >= count() || sub < 0 ||
            sub >= static_cast<int>(m_model->columns.size()))
            return FALSE;
        ListRows& table = m_model->table;
        RowCells& r = table.rows[static_cast<size_t>(item)];
        const std::string_view cellText = text ? text : "";
        const auto cell = static_cast<size_t>(sub);
        if (cell < r.size()) {
            if (!r.set(table.arena, cell, cellText))
                return FALSE;
        } else {
            r.extend(table.arena, cell);
            if (!r.append(table.arena, cellText))
                return FALSE;
        }
        table.compactIfWasteful();
        if (item < m_model->published) {
            QModelIndex i = m_model->index(item, sub);
            emit m_model->dataChanged(i, i);
        }
        return TRUE;
    }
    BOOL deleteItem(int item)
    {
        if (item < 0 || item >= count())
            return FALSE;
        publish();
        // The selection goes with a deleted row; no other row becomes selected.
        bool wasSelected = selectedRow() == item;
        m_model->beginRemoveRows({}, item, item);
        m_model->table.erase(static_cast<size_t>(item));
        m_model->published = count();
        m_model->endRemoveRows();
        if (wasSelected)
            m_view->selectionModel()->clear();
        return TRUE;
    }
    int insertColumn(int col, const LVCOLUMNA& c)
    {
        publish();
        col = std::clamp(col, 0, static_cast<int>(m_model->columns.size()));
        Column column;
        if ((c.mask & LVCF_TEXT) && c.pszText)
            column.heading = c.pszText;
        if (c.mask & LVCF_FMT)
            column.format = c.fmt;
        column.headerFormat = HDF_STRING | (column.format & LVCFMT_JUSTIFYMASK);
        column.subItem = (c.mask & LVCF_SUBITEM) ? c.iSubItem : col;
        m_model->beginInsertColumns({}, col, col);
        m_model->columns.insert(m_model->columns.begin() + col, column);
        ListRows& table = m_model->table;
        for (RowCells& r : table.rows)
            r.insert(table.arena, std::min(static_cast<size_t>(col), r.size()));
        table.compactIfWasteful();
        m_model->endInsertColumns();
        if (c.mask & LVCF_WIDTH)
            m_view->header()->resizeSection(col, std::max(c.cx, 0));
        return col;
    }
    LRESULT classProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool passesUntouched(const CWnd& wnd, UINT message) const override
    {
        return isListViewMessage(message) && typeid(wnd) == typeid(CListCtrl);
    }
    LRESULT otherMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void rightClickSelection() override;
    void clickHeading(int column) override;
    void rightClick(QPoint local);
    void columnClick(int column);

    void destroyed() override { m_view->m_owner = nullptr; }

    bool m_pending = false;
};

void ListWidget::mousePressEvent(QMouseEvent* e)
{
    QTreeView::mousePressEvent(e);
    if (e->button() == Qt::RightButton && m_owner) {
        QModelIndex i = indexAt(e->position().toPoint());
        if (i.isValid())
            m_owner->selectRow(i.row());
        m_owner->rightClick(e->position().toPoint());
    }
}

void ListWidget::paintEvent(QPaintEvent* e)
{
    if (m_owner)
        m_owner->publish();
    QTreeView::paintEvent(e);
}

void ListWindow::rightClick(QPoint local)
{
    POINT g = widgetToScreen(m_view->viewport(), local);
    SetCursorPos(g.x, g.y);
    NMITEMACTIVATE nm{};
    nm.hdr.code = NM_RCLICK;
    QModelIndex i = m_view->indexAt(local);
    nm.iItem = i.isValid() ? i.row() : -1;
    nm.iSubItem = i.isValid() ? i.column() : 0;
    nm.ptAction = POINT{local.x(), local.y()};
    sendNotify(this, nm.hdr);
}

void ListWindow::columnClick(int column)
{
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iItem = -1;
    nm.iSubItem = column;
    sendNotify(this, nm.hdr);
}

// Filling a list is a burst of these two: answered before the long switch of all the others.
LRESULT ListWindow::classProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == LVM_SETITEMTEXTA) {
        auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        return item ? setCellText(static_cast<int>(wParam), item->iSubItem, item->pszText) : FALSE;
    }
    if (message == LVM_INSERTITEMA)
        return lParam ? insertItem(*reinterpret_cast<const LVITEMA*>(lParam)) : -1;
    return otherMessage(message, wParam, lParam);
}

LRESULT ListWindow::otherMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LVM_GETITEMCOUNT:
        return count();
    case LVM_SETITEMA: {
        auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        if (!item || item->iItem < 0 || item->iItem >= count())
            return FALSE;
        if (item->mask & LVIF_PARAM)
            m_model->table.setData(static_cast<size_t>(item->iItem), item->lParam);
        if ((item->mask & LVIF_STATE) && (item->stateMask & LVIS_SELECTED))
            selectRow((item->state & LVIS_SELECTED) ? item->iItem : -1);
        if (item->mask & LVIF_TEXT)
            return setCellText(item->iItem, item->iSubItem, item->pszText);
        return TRUE;
    }
    case LVM_GETITEMA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        if (!item || item->iItem < 0 || item->iItem >= count())
            return FALSE;
        const RowCells& r = m_model->table.rows[static_cast<size_t>(item->iItem)];
        if (item->mask & LVIF_PARAM)
            item->lParam = m_model->table.data(static_cast<size_t>(item->iItem));
        if (item->mask & LVIF_STATE)
            item->state = selectedRow() == item->iItem ? LVIS_SELECTED : 0;
        if ((item->mask & LVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            const std::string_view t = item->iSubItem >= 0
                                           ? r.cell(static_cast<size_t>(item->iSubItem))
                                           : std::string_view();
            size_t n = std::min(t.size(), static_cast<size_t>(item->cchTextMax - 1));
            std::copy_n(t.data(), n, item->pszText);
            item->pszText[n] = '\0';
        }
        return TRUE;
    }
    case LVM_GETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        if (!item)
            return 0;
        item->iItem = static_cast<int>(wParam);
        item->mask = LVIF_TEXT;
        return classProc(LVM_GETITEMA, 0, lParam) && item->pszText
                   ? static_cast<LRESULT>(std::strlen(item->pszText))
                   : 0;
    }
    case LVM_DELETEITEM:
        return deleteItem(static_cast<int>(wParam));
    case LVM_DELETEALLITEMS:
        m_model->beginResetModel();
        m_model->table.clear();
        m_model->published = 0;
        m_model->endResetModel();
        return TRUE;
    case LVM_GETNEXTITEM: {
        int start = static_cast<int>(wParam);
        UINT flags = LOWORD(lParam);
        if (flags & LVNI_SELECTED) {
            int s = selectedRow();
            return s > start ? s : -1;
        }
        return start + 1 < count() ? start + 1 : -1;
    }
    case LVM_GETSELECTEDCOUNT:
        return selectedRow() >= 0 ? 1 : 0;
    case LVM_SETITEMSTATE: {
        auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        if (item && (item->stateMask & LVIS_SELECTED))
            selectRow((item->state & LVIS_SELECTED) ? static_cast<int>(wParam) : -1);
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        return (static_cast<int>(wParam) == selectedRow() ? LVIS_SELECTED : 0) & lParam;
    case LVM_ENSUREVISIBLE:
        publish();
        m_view->scrollTo(m_model->index(static_cast<int>(wParam), 0));
        return TRUE;
    case LVM_GETSTRINGWIDTHA:
        return lParam ? m_view->fontMetrics().horizontalAdvance(
                            QString::fromUtf8(reinterpret_cast<const char*>(lParam)))
                      : 0;
    case LVM_INSERTCOLUMNA:
        return lParam ? insertColumn(static_cast<int>(wParam),
                                     *reinterpret_cast<const LVCOLUMNA*>(lParam))
                      : -1;
    case LVM_DELETECOLUMN: {
        int col = static_cast<int>(wParam);
        if (col < 0 || col >= static_cast<int>(m_model->columns.size()))
            return FALSE;
        publish();
        m_model->beginRemoveColumns({}, col, col);
        m_model->columns.erase(m_model->columns.begin() + col);
        ListRows& table = m_model->table;
        for (RowCells& r : table.rows)
            r.erase(table.arena, static_cast<size_t>(col));
        table.compactIfWasteful();
        m_model->endRemoveColumns();
        return TRUE;
    }
    case LVM_GETCOLUMNA: {
        auto* c = reinterpret_cast<LVCOLUMNA*>(lParam);
        int col = static_cast<int>(wParam);
        if (!c || col < 0 || col >= static_cast<int>(m_model->columns.size()))
            return FALSE;
        const Column& column = m_model->columns[static_cast<size_t>(col)];
        if (c->mask & LVCF_FMT)
            c->fmt = column.format;
        if (c->mask & LVCF_WIDTH)
            c->cx = m_view->header()->sectionSize(col);
        if (c->mask & LVCF_SUBITEM)
            c->iSubItem = column.subItem;
        if ((c->mask & LVCF_TEXT) && c->pszText && c->cchTextMax > 0) {
            size_t n = std::min(column.heading.size(), static_cast<size_t>(c->cchTextMax - 1));
            std::copy_n(column.heading.data(), n, c->pszText);
            c->pszText[n] = '\0';
        }
        return TRUE;
    }
    case LVM_SETCOLUMNA: {
        auto* c = reinterpret_cast<const LVCOLUMNA*>(lParam);
        int col = static_cast<int>(wParam);
        if (!c || col < 0 || col >= static_cast<int>(m_model->columns.size()))
            return FALSE;
        Column& column = m_model->columns[static_cast<size_t>(col)];
        if ((c->mask & LVCF_TEXT) && c->pszText)
            column.heading = c->pszText;
        if (c->mask & LVCF_FMT)
            column.format = c->fmt;
        if (c->mask & LVCF_WIDTH)
            m_view->header()->resizeSection(col, c->cx);
        m_view->header()->viewport()->update();
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
        int col = static_cast<int>(wParam);
        return col >= 0 && col < static_cast<int>(m_model->columns.size())
                   ? m_view->header()->sectionSize(col)
                   : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
        int col = static_cast<int>(wParam);
        if (col < 0 || col >= static_cast<int>(m_model->columns.size()))
            return FALSE;
        m_view->header()->resizeSection(
            col, std::max(static_cast<int>(static_cast<short>(LOWORD(lParam))), 0));
        return TRUE;
    }
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(m_header);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
        DWORD old = m_exStyle2;
        m_exStyle2 = (m_exStyle2 & ~mask) | (static_cast<DWORD>(lParam) & mask);
        m_delegate->grid = (m_exStyle2 & LVS_EX_GRIDLINES) != 0;
        m_view->setAllColumnsShowFocus((m_exStyle2 & LVS_EX_FULLROWSELECT) != 0);
        m_view->viewport()->update();
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return m_exStyle2;
    case WM_SETREDRAW:
        if (wParam)
            publish();
        return HWND__::classProc(message, wParam, lParam);
    default:
        return HWND__::classProc(message, wParam, lParam);
    }
}

LRESULT HeaderWindow::classProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* view = static_cast<QHeaderView*>(widget());
    int index = static_cast<int>(wParam);
    bool valid = index >= 0 && index < static_cast<int>(m_model->columns.size());
    switch (message) {
    case HDM_GETITEMCOUNT:
        return static_cast<LRESULT>(m_model->columns.size());
    case HDM_SETITEMA: {
        auto* item = reinterpret_cast<const HDITEMA*>(lParam);
        if (!item || !valid)
            return FALSE;
        Column& c = m_model->columns[static_cast<size_t>(index)];
        if (item->mask & HDI_FORMAT)
            c.headerFormat = item->fmt;
        if (item->mask & HDI_IMAGE)
            c.image = item->iImage;
        if ((item->mask & HDI_TEXT) && item->pszText)
            c.heading = item->pszText;
        if (item->mask & HDI_WIDTH)
            view->resizeSection(index, item->cxy);
        view->viewport()->update();
        return TRUE;
    }
    case HDM_GETITEMA: {
        auto* item = reinterpret_cast<HDITEMA*>(lParam);
        if (!item || !valid)
            return FALSE;
        const Column& c = m_model->columns[static_cast<size_t>(index)];
        if (item->mask & HDI_FORMAT)
            item->fmt = c.headerFormat;
        if (item->mask & HDI_IMAGE)
            item->iImage = c.image;
        if (item->mask & HDI_WIDTH)
            item->cxy = view->sectionSize(index);
        if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0) {
            size_t n = std::min(c.heading.size(), static_cast<size_t>(item->cchTextMax - 1));
            std::copy_n(c.heading.data(), n, item->pszText);
            item->pszText[n] = '\0';
        }
        return TRUE;
    }
    case HDM_SETIMAGELIST: {
        HIMAGELIST old = m_model->headerImages;
        m_model->headerImages = reinterpret_cast<HIMAGELIST>(lParam);
        view->viewport()->update();
        return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(m_model->headerImages);
    default:
        return HWND__::classProc(message, wParam, lParam);
    }
}

void ListWindow::rightClickSelection()
{
    const int s = selectedRow();
    const QRect r = s >= 0 ? m_view->visualRect(m_model->index(s, 0)) : QRect();
    rightClick(r.isValid() ? r.center() : m_view->viewport()->rect().center());
}

void ListWindow::clickHeading(int column)
{
    QHeaderView* h = m_view->header();
    const int x = h->sectionViewportPosition(column) + h->sectionSize(column) / 2;
    const POINT g = widgetToScreen(h->viewport(), QPoint(x, h->height() / 2));
    SetCursorPos(g.x, g.y);
    columnClick(column);
}

} // namespace

namespace mfc::detail {

bool visitCellPatterns(HWND list, const std::function<bool(std::string_view)>& visit)
{
    const auto* window = dynamic_cast<const ListWindow*>(list);
    if (!window)
        return false;
    std::string pattern(window->m_model->columns.size(), '-');
    for (const RowCells& row : window->m_model->table.rows) {
        row.markFilled(pattern);
        if (!visit(pattern))
            break;
    }
    return true;
}

HWND createListView(HWND dialog, const mfc::DialogControl& c, const DialogUnits& units)
{
    DWORD style = c.style | WS_CHILD | (c.hidden ? 0 : WS_VISIBLE);
    auto window = std::make_unique<ListWindow>(nullptr, dialog, c.id, style, c.exStyle);
    auto* view = new ListWidget(dialog->widget());
    auto* model = new ListModel;
    model->setParent(view);
    auto* header = new HeaderView(model);
    view->setHeader(header);
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setItemsExpandable(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                   : QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setMinimumSectionSize(0);
    header->setSectionsClickable(true);
    auto* delegate = new GridDelegate(view);
    view->setItemDelegate(delegate);
    view->m_owner = window.get();
    window->m_view = view;
    window->m_model = model;
    window->m_delegate = delegate;
    window->adoptWidget(view);
    window->setControlOperator(makeListOperator(window.get(), *window));
    view->setGeometry(units.toPixels(c.x, c.y, c.cx, c.cy));
    view->setFont(dialog->widget()->font());
    view->setEnabled(!(style & WS_DISABLED));
    view->setVisible(!c.hidden);
    ListWindow* list = window.get();
    QObject::connect(header, &QHeaderView::sectionClicked, view,
                     [list](int section) { list->columnClick(section); });
    HWND h = registerWindow(std::move(window));
    h->setFontHandle(reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    list->m_header = registerWindow(std::make_unique<HeaderWindow>(header, h, model));
    return h;
}

} // namespace mfc::detail
