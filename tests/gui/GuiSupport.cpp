// The scripted modal driver and the test resource table (dialogs, a menu, an icon).
#include "GuiSupport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace guitest {

// The application is set up before the driver is registered. Both the registration and the
// transcript callback keep a pointer to this object, so it must stay in place until its destructor
// withdraws them.
ScriptDriver::ScriptDriver()
{
    mfc::ensureApplication();
    mfc::setModalDriver(this);
    mfc::setTranscript([this](std::string_view text) { transcript += text; });
}

// Clears the global driver and transcript whoever set them. Drivers should therefore follow one
// another and not overlap: the end of one would also unregister another that is still in use.
ScriptDriver::~ScriptDriver()
{
    mfc::setModalDriver(nullptr);
    mfc::setTranscript(nullptr);
}

void ScriptDriver::add(std::vector<std::string> lines)
{
    for (auto& l : lines)
        m_lines.push_back(std::move(l));
}

// Plays lines until the modal level it was entered for has closed or the queue is empty. A line
// may open a nested dialog, which enters this method again on the same queue at a greater depth.
// When a line closes that dialog, the depth falls below the inner call's value, the inner loop
// returns, and the outer one goes on with the next line.
void ScriptDriver::runModal()
{
    int depth = mfc::modalDepth();
    while (mfc::modalDepth() >= depth && !m_lines.empty()) {
        // The line is copied and removed before it is applied, because applying it can run a
        // nested loop that takes its own lines from the front of the queue.
        std::string line = m_lines.front();
        m_lines.pop_front();
        mfc::OperatorResult r = mfc::applyOperatorLine(line);
        if (!r.ok)
            errors.push_back(line + ": " + r.error);
        transcript += r.report;
    }
}

namespace {

// The ids are shared with the message map and DoDataExchange of CMainDlg: 213 list, 206 combo box,
// 204 edit field, 201 and 203 buttons. CBS_SORT decides the combo box index that the tests expect.
constexpr mfc::DialogControl kMainControls[] = {
    mfc::control("", 213, mfc::ControlClass::ListView,
                 LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 10, 16,
                 200, 100),
    mfc::comboBox(206, 220, 16, 100, 64, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL),
    mfc::editText(204, 220, 40, 100, 12, ES_AUTOHSCROLL),
    mfc::pushButton("&Inner", 201, 10, 120, 50, 14),
    mfc::pushButton("Fail", 203, 70, 120, 50, 14),
    mfc::defPushButton("OK", IDOK, 130, 120, 50, 14),
    mfc::pushButton("Abbrechen", IDCANCEL, 190, 120, 50, 14),
    mfc::ltext("&Label:", IDC_STATIC, 220, 60, 60, 8),
};

constexpr mfc::DialogControl kInnerControls[] = {
    mfc::pushButton("Warn", 301, 10, 10, 50, 14),
    mfc::defPushButton("OK", IDOK, 70, 10, 50, 14),
};

constexpr mfc::DialogControl kIconControls[] = {
    mfc::control("", 1008, mfc::ControlClass::Button, BS_OWNERDRAW | WS_TABSTOP, 13, 8, 50, 50),
    mfc::control("", IDC_STATIC, mfc::ControlClass::Static, SS_BLACKRECT, 12, 70, 100, 2),
};

// A list in a group box, placed as in the point list dialog.
constexpr mfc::DialogControl kGroupControls[] = {
    mfc::groupBox("gewählte Punkte:", 1001, 4, 4, 200, 100),
    mfc::control("", 213, mfc::ControlClass::ListView, LVS_REPORT | WS_BORDER, 10, 16, 188, 80),
};

constexpr mfc::DialogResource kDialogs[] = {
    {.id = kMainDialog, .caption = "Haupt", .cx = 340, .cy = 140, .controls = kMainControls},
    {.id = kInnerDialog, .caption = "Innen", .cx = 140, .cy = 40, .controls = kInnerControls},
    {.id = kIconDialog,
     .caption = "",
     .x = 75,
     .y = 60,
     .cx = 256,
     .cy = 116,
     .style = DS_MODALFRAME | WS_POPUP,
     .controls = kIconControls},
    {.id = kGroupDialog, .caption = "Gruppe", .cx = 208, .cy = 108, .controls = kGroupControls},
};

constexpr mfc::MenuItem kTable0[] = {mfc::menuItem("Punkte &hinzufügen", 32771), mfc::separator(),
                                     mfc::menuItem("Punkt &entfernen", 32772)};
constexpr mfc::MenuItem kListMenuItems[] = {mfc::popup("Table0", kTable0)};
constexpr mfc::MenuResource kMenus[] = {{kListMenu, kListMenuItems}};
constexpr mfc::StringResource kStrings[] = {
    {134, "Es konnten keine Voreinstellungen gefunden werden."}};

// A red icon with a transparent one-pixel border, as PNG bytes.
const mfc::ImageData* iconImage(int size)
{
    // The image data points into the byte arrays, so both are static and stay unchanged once
    // filled. Each size is drawn on first use: slot 0 for 16, slot 1 for other sizes.
    static QByteArray bytes[2];
    static mfc::ImageData data[2];
    int slot = size == 16 ? 0 : 1;
    if (bytes[slot].isEmpty()) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // The temporary painter ends with this statement, so drawing is finished before the image
        // is saved. At size 16 the red square covers pixels 1 to 14 in both directions.
        QPainter(&image).fillRect(1, 1, size - 2, size - 2, QColor(255, 0, 0));
        QBuffer buffer(&bytes[slot]);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        data[slot] = {reinterpret_cast<const unsigned char*>(bytes[slot].constData()),
                      static_cast<std::size_t>(bytes[slot].size()), "icon.png"};
    }
    return &data[slot];
}

} // namespace

// Attaches the resource table on the first call and returns the same handle afterwards. The table
// and the icon array are static because the attached module is given the table's address. Tests
// call this before they create dialogs, so that the templates can be found.
HINSTANCE testModule()
{
    static mfc::IconResource icons[1];
    static mfc::ResourceTable table;
    static HINSTANCE instance = nullptr;
    if (!instance) {
        icons[0] = {kIcon, iconImage(16), iconImage(32)};
        table = {.dialogs = kDialogs, .menus = kMenus, .strings = kStrings, .icons = icons};
        instance = mfc::attachModule(&table, "guitest");
        AfxSetResourceHandle(instance);
    }
    return instance;
}

} // namespace guitest

namespace guitest {

BEGIN_MESSAGE_MAP(CMainDlg, CDialog)
ON_COMMAND(201, OnInner)
ON_COMMAND(203, OnFail)
ON_COMMAND(32771, OnAdd)
ON_COMMAND(32772, OnRemove)
ON_NOTIFY(NM_RCLICK, 213, OnRightClick)
ON_NOTIFY(LVN_COLUMNCLICK, 213, OnColumnClick)
END_MESSAGE_MAP()

void CMainDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, 213, m_list);
    DDX_Control(dx, 206, m_combo);
    DDX_Text(dx, 204, m_text);
    DDX_CBIndex(dx, 206, m_index);
}

BOOL CMainDlg::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches m_list and m_combo to their
    // controls. Columns, rows and entries can be added only after it.
    CDialog::OnInitDialog();
    const char* headings[] = {"Punktnummer", "Wert", "x-Koordinate"};
    for (int c = 0; c < 3; ++c)
        m_list.InsertColumn(c, headings[c], c == 0 ? LVCFMT_CENTER : LVCFMT_LEFT, 60 + 10 * c);
    for (int r = 0; r < 5; ++r) {
        CString text;
        text.Format("P%d", r);
        m_list.InsertItem(r, text);
        m_list.SetItemText(r, 1, "KR");
    }
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (const char* layer : {"punkte", "Höhe", "Punkt", "0", "HOEHE"})
        m_combo.AddString(layer);
    // The combo box was still empty during the first exchange. This second one can select the
    // entry for m_index and puts m_text in the edit field.
    UpdateData(FALSE);
    return TRUE;
}

void CMainDlg::OnInner()
{
    CInnerDlg inner(this);
    m_innerResult = static_cast<int>(inner.DoModal());
    m_events.push_back("inner " + std::to_string(m_innerResult) + " box " +
                       std::to_string(inner.m_boxResult));
}

void CMainDlg::OnFail()
{
    // Noted before the throw, since nothing after the throw runs; the test reads this entry to see
    // that the handler was reached.
    m_events.push_back("fail");
    AfxThrowFileException(CFileException::accessDenied, EACCES, "/daten/punkte.txt");
}

void CMainDlg::OnAdd()
{
    m_events.push_back("add");
}
void CMainDlg::OnRemove()
{
    // Searching from -1 starts at the first row. The entry reads "remove -1" if no row is
    // selected.
    m_events.push_back("remove " + std::to_string(m_list.GetNextItem(-1, LVNI_SELECTED)));
}

void CMainDlg::OnRightClick(NMHDR*, LRESULT* result)
{
    m_selectedAtRightClick = static_cast<UINT>(m_list.SendMessage(LVM_GETSELECTEDCOUNT));
    POINT p;
    GetCursorPos(&p);
    HMENU menu = LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCE(kListMenu), RT_MENU),
                           MAKEINTRESOURCE(kListMenu));
    // Removing needs a selected row, so the command is greyed before the menu is shown.
    if (m_selectedAtRightClick == 0)
        EnableMenuItem(menu, 32772, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    // The loaded menu is only a container; its first submenu holds the commands. Without a
    // return-command flag the choice reaches this window as a command message and so OnAdd or
    // OnRemove.
    TrackPopupMenu(GetSubMenu(menu, 0), 0, p.x, p.y, 0, m_hWnd, nullptr);
    m_events.push_back("menu closed");
    DestroyMenu(menu);
    *result = 0;
}

void CMainDlg::OnColumnClick(NMHDR*, LRESULT* result)
{
    CRect rect;
    m_list.GetClientRect(&rect);
    m_list.ClientToScreen(&rect);
    // The list's client rectangle goes to screen coordinates and then to those of the dialog, as
    // the cursor does below. Their difference is the cursor's distance from the list's left edge.
    ScreenToClient(&rect);
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    int x = cursor.x - rect.left;
    int edge = 0;
    m_clickedColumn = 0;
    // Adds up the widths until the cursor lies within the running edge. With the initial widths
    // 60, 70 and 80 the edges are 60, 130 and 210, so x = 100 gives column 1 and x = 60 still
    // gives column 0. Beyond the last edge the result stays 0.
    for (int k = 0; k < 3; ++k) {
        edge += m_list.GetColumnWidth(k);
        if (x <= edge) {
            m_clickedColumn = k;
            break;
        }
    }
    *result = 0;
}

BEGIN_MESSAGE_MAP(CInnerDlg, CDialog)
ON_COMMAND(301, OnWarn)
END_MESSAGE_MAP()

void CInnerDlg::OnWarn()
{
    m_boxResult = AfxMessageBox("Achtung: innen", MB_OK | MB_ICONWARNING);
}

} // namespace guitest
