// Control behaviour the module relies on: the sorted drop-down list and its prefix search, list
// selection and notifications, header formats, and the popup menu with a greyed item.
#include "GuiSupport.h"

#include <QImage>
#include <QLocale>
#include <cstdio>
#include <unistd.h>

using namespace guitest;

namespace {

// Runs the main dialog and calls the check from inside, with the dialog open.
class InspectDlg : public CMainDlg
{
public:
    std::function<void(InspectDlg&)> m_check;
    BOOL OnInitDialog() override
    {
        CMainDlg::OnInitDialog();
        if (m_check)
            m_check(*this);
        return TRUE;
    }
};

std::vector<std::string> entries(CComboBox& combo)
{
    std::vector<std::string> out;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString t;
        combo.GetLBText(i, t);
        out.emplace_back(t.GetString());
    }
    return out;
}

} // namespace

TEST(Controls, SortedComboAndPrefixSearchIgnoringCase)
{
    testModule();
    ScriptDriver driver;
    InspectDlg dlg;
    dlg.m_check = [](InspectDlg& d) {
        CComboBox& c = d.m_combo;
        EXPECT_EQ(entries(c), (std::vector<std::string>{"0", "HOEHE", "Höhe", "Punkt", "punkte"}));
        EXPECT_EQ(c.SelectString(-1, "PUNKT"), 3); // the first entry from the top that begins so
        EXPECT_EQ(c.GetCurSel(), 3);
        EXPECT_EQ(c.SelectString(-1, "punkte"), 4);
        EXPECT_EQ(c.SelectString(-1, "hö"), 2);
        EXPECT_EQ(c.SelectString(-1, "Linie"), CB_ERR);
        EXPECT_EQ(c.GetCurSel(), 2); // unchanged by a failed search
        EXPECT_EQ(c.SetCurSel(9), CB_ERR);
        EXPECT_EQ(c.GetCurSel(), CB_ERR);
        CString missing = "keep";
        c.GetLBText(7, missing);
        EXPECT_EQ(missing, "");
        EXPECT_EQ(c.AddString("a"), 1);
    };
    driver.add({"@close"});
    dlg.DoModal();
}

// A sorted list takes the order of the user's locale, still ignoring case; its prefix search
// ignores the case of every letter.
TEST(Controls, SortedComboFollowsTheUsersLocale)
{
    testModule();
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ScriptDriver driver;
    InspectDlg dlg;
    dlg.m_check = [](InspectDlg& d) {
        CComboBox& c = d.m_combo;
        c.SendMessage(CB_RESETCONTENT);
        for (const char* layer : {"Zaun", "Ufer", "über", "Acker", "ÄCKER", "acker2"})
            c.AddString(layer);
        EXPECT_EQ(entries(c),
                  (std::vector<std::string>{"Acker", "ÄCKER", "acker2", "über", "Ufer", "Zaun"}));
        EXPECT_EQ(c.SelectString(-1, "äc"), 1);
        EXPECT_EQ(c.SelectString(-1, "ÜB"), 3);
    };
    driver.add({"@close"});
    dlg.DoModal();
    QLocale::setDefault(previous);
}

TEST(Controls, ListSelectionRightClickAndRemoval)
{
    testModule();
    ScriptDriver driver;
    driver.add({"@rclick 213", "@dump", "@menu 32772", "@menu none", "@row 2", "@rclick 213",
                "@menu 32772", "@dump", "@close"});
    CMainDlg dlg;
    dlg.DoModal();
    ASSERT_EQ(driver.errors.size(), 1u);
    EXPECT_EQ(driver.errors[0], "@menu 32772: menu item \"Punkt entfernen\" is disabled");
    EXPECT_NE(
        driver.transcript.find("menu\n  item 32771 \"Punkte &hinzufügen\" enabled\n  separator\n"
                               "  item 32772 \"Punkt &entfernen\" grayed\n"),
        std::string::npos);
    // The command arrives after the popup has closed and its handler has returned.
    EXPECT_EQ(dlg.m_events, (std::vector<std::string>{"menu closed", "menu closed", "remove 2"}));
    EXPECT_NE(driver.transcript.find("  control 213 list \"\" enabled rows=5 selected=2\n"),
              std::string::npos);
}

TEST(Controls, ListMessagesAndHeaderFormats)
{
    testModule();
    ScriptDriver driver;
    InspectDlg dlg;
    dlg.m_check = [](InspectDlg& d) {
        CListCtrl& l = d.m_list;
        EXPECT_EQ(l.GetItemCount(), 5);
        EXPECT_EQ(l.GetSelectedCount(), 0u);
        EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED), -1);
        EXPECT_EQ(l.GetItemText(3, 0), "P3");
        EXPECT_EQ(l.GetItemText(3, 1), "KR");
        EXPECT_EQ(l.GetColumnWidth(1), 70);
        l.SetColumnWidth(0, 120);
        EXPECT_EQ(l.SendMessage(LVM_GETCOLUMNWIDTH, 0), 120);
        EXPECT_GT(l.GetStringWidth("Punktnummer"), l.GetStringWidth("Wert"));
        EXPECT_EQ(l.GetExtendedStyle(),
                  static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));

        l.SendMessage(WM_SETREDRAW, FALSE);
        EXPECT_TRUE(l.SendMessage(LVM_DELETEITEM, 1));
        l.SendMessage(WM_SETREDRAW, TRUE);
        EXPECT_EQ(l.SendMessage(LVM_GETITEMCOUNT), 4);
        EXPECT_EQ(l.GetItemText(1, 0), "P2"); // the rows after it moved up, in order
        EXPECT_FALSE(l.DeleteItem(10));
        l.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        l.DeleteItem(3);
        EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED),
                  1); // another row's deletion keeps the selection
        l.DeleteItem(1);
        EXPECT_EQ(l.GetSelectedCount(), 0u); // the selection goes with its row
        EXPECT_EQ(l.GetItemCount(), 2);

        CHeaderCtrl* header = l.GetHeaderCtrl();
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->GetParent()->GetSafeHwnd(), l.GetSafeHwnd());
        HDITEM item{};
        item.mask = HDI_FORMAT | HDI_IMAGE;
        item.fmt = HDF_STRING | HDF_IMAGE | HDF_BITMAP_ON_RIGHT | HDF_RIGHT;
        item.iImage = 2;
        EXPECT_TRUE(header->SetItem(2, &item));
        HDITEM read{};
        read.mask = HDI_FORMAT | HDI_IMAGE;
        EXPECT_TRUE(header->GetItem(2, &read));
        EXPECT_EQ(read.fmt, 0x5801);
        EXPECT_EQ(read.iImage, 2);
        EXPECT_FALSE(header->SetItem(7, &item));
    };
    driver.add({"@dump", "@close"});
    dlg.DoModal();
    EXPECT_NE(
        driver.transcript.find("    column 2 \"x-Koordinate\" width=80 format=0x5801 image=2\n"),
        std::string::npos);
    EXPECT_NE(driver.transcript.find("    row 0 \"P0\" \"KR\" \"\"\n"), std::string::npos);
}

// Cells are stored packed per row: rewriting one cell, in any order and to any length, and adding
// or removing a column under existing rows must leave every other cell of the row as it was.
TEST(Controls, ListCellsSurviveEditsAndColumnChanges)
{
    testModule();
    ScriptDriver driver;
    InspectDlg dlg;
    dlg.m_check = [](InspectDlg& d) {
        CListCtrl& l = d.m_list;
        auto row = [&l](int r) {
            std::vector<std::string> out;
            for (int c = 0; c < l.GetHeaderCtrl()->GetItemCount(); ++c)
                out.emplace_back(l.GetItemText(r, c).GetString());
            return out;
        };
        using Cells = std::vector<std::string>;
        l.SetItemText(0, 2, "4512345.678");
        l.SetItemText(0, 1, "a much longer text than before");
        l.SetItemText(0, 0, "");
        EXPECT_EQ(row(0), (Cells{"", "a much longer text than before", "4512345.678"}));
        l.SetItemText(0, 1, "K");
        EXPECT_EQ(row(0), (Cells{"", "K", "4512345.678"}));
        EXPECT_FALSE(l.SetItemText(0, 3, "no such column"));
        EXPECT_EQ(l.GetItemText(0, 7), "");

        l.InsertColumn(1, "Neu");
        EXPECT_EQ(row(0), (Cells{"", "", "K", "4512345.678"}));
        EXPECT_EQ(row(4), (Cells{"P4", "", "KR", ""}));
        l.SetItemText(4, 1, "n");
        l.InsertColumn(4, "Ende");
        EXPECT_EQ(row(4), (Cells{"P4", "n", "KR", "", ""}));
        l.DeleteColumn(0);
        EXPECT_EQ(row(4), (Cells{"n", "KR", "", ""}));
        l.DeleteColumn(3);
        EXPECT_EQ(row(4), (Cells{"n", "KR", ""}));

        char buffer[4];
        EXPECT_EQ(l.GetItemText(1, 1, buffer, sizeof buffer), 2);
        EXPECT_STREQ(buffer, "KR");
        l.InsertItem(1, "Zwischen");
        EXPECT_EQ(row(1), (Cells{"Zwischen", "", ""}));
        EXPECT_EQ(row(2), (Cells{"", "KR", ""}));
    };
    driver.add({"@close"});
    dlg.DoModal();
    EXPECT_TRUE(driver.errors.empty());
}

// Rows share their storage: rewriting earlier rows, longer and shorter, and removing rows moves
// cells about and now and then packs them afresh; each row, its item data included, must still
// read as a plain table of the same edits does.
TEST(Controls, ListCellsSurviveRewritesOfManyRows)
{
    testModule();
    ScriptDriver driver;
    InspectDlg dlg;
    dlg.m_check = [](InspectDlg& d) {
        CListCtrl& l = d.m_list;
        l.DeleteAllItems();
        std::vector<std::vector<std::string>> expected;
        const int columns = l.GetHeaderCtrl()->GetItemCount();
        std::vector<LPARAM> data;
        constexpr int kRows = 9000;
        for (int r = 0; r < kRows; ++r) {
            const std::string number = "P" + std::to_string(r);
            if (r == 1500) {
                // Item data from the middle on: the rows before keep 0.
                LVITEM item{};
                item.mask = LVIF_TEXT | LVIF_PARAM;
                item.iItem = r;
                item.pszText = const_cast<char*>(number.c_str());
                item.lParam = 42;
                l.InsertItem(&item);
            } else {
                l.InsertItem(r, number.c_str());
            }
            data.push_back(r == 1500 ? 42 : 0);
            expected.push_back(std::vector<std::string>(static_cast<size_t>(columns)));
            expected.back()[0] = number;
        }
        for (int round = 1; round <= 4; ++round) {
            for (int r = 0; r < kRows; ++r) {
                const std::string text(static_cast<size_t>((r * round) % 500), 'a' + round);
                const int column = 1 + (r + round) % (columns - 1);
                ASSERT_TRUE(l.SetItemText(r, column, text.c_str()));
                expected[static_cast<size_t>(r)][static_cast<size_t>(column)] = text;
            }
        }
        // A cell longer than the blocks the rows share.
        const std::string longCell(100000, 'z');
        ASSERT_TRUE(l.SetItemText(10, 1, longCell.c_str()));
        expected[10][1] = longCell;
        for (int r = kRows - 1; r >= 0; r -= 2) {
            l.DeleteItem(r);
            expected.erase(expected.begin() + r);
            data.erase(data.begin() + r);
        }
        // Rows put in before others, at and beside the edges of the blocks rows are kept in.
        for (const int r : {4096, 4095, 0, 8191}) {
            LVITEM item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = std::min(r, l.GetItemCount());
            item.pszText = const_cast<char*>("neu");
            item.lParam = r + 1;
            ASSERT_EQ(l.InsertItem(&item), item.iItem);
            expected.insert(expected.begin() + item.iItem,
                            std::vector<std::string>(static_cast<size_t>(columns)));
            expected[static_cast<size_t>(item.iItem)][0] = "neu";
            data.insert(data.begin() + item.iItem, r + 1);
        }
        ASSERT_EQ(l.GetItemCount(), static_cast<int>(expected.size()));
        for (size_t r = 0; r < expected.size(); ++r) {
            for (int c = 0; c < columns; ++c)
                ASSERT_EQ(std::string(l.GetItemText(static_cast<int>(r), c).GetString()),
                          expected[r][static_cast<size_t>(c)])
                    << "row " << r << " column " << c;
            LVITEM item{};
            item.mask = LVIF_PARAM;
            item.iItem = static_cast<int>(r);
            ASSERT_TRUE(l.GetItem(&item));
            ASSERT_EQ(item.lParam, data[r]) << "row " << r;
        }
    };
    driver.add({"@close"});
    dlg.DoModal();
    EXPECT_TRUE(driver.errors.empty());
}

// Each row counts once under the pattern of its filled cells: an empty cell and one past the row's
// last both read '-', and a pattern that comes back after others, even after more other
// patterns than the tally keeps at hand, adds to its first count.
TEST(Controls, TallyCountsTheRowsOfEachPatternOfFilledCells)
{
    testModule();
    ScriptDriver driver;
    InspectDlg dlg;
    dlg.m_check = [](InspectDlg& d) {
        CListCtrl& l = d.m_list;
        l.DeleteAllItems();
        const std::vector<std::vector<const char*>> rows = {{"P1", "KR", "1.0"},
                                                            {"P2", "KR", "2.0"},
                                                            {"", "", "3.0"},
                                                            {"P3", "KR", "4.0"},
                                                            {"P4"},
                                                            {"", "", "5.0"},
                                                            {"", "KS"},
                                                            {"P5", "", "6.0"},
                                                            {"P6", "KR"},
                                                            {"", "KR", "7.0"},
                                                            {"P7", "KS", "8.0"}};
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            const auto& cells = rows[static_cast<size_t>(r)];
            l.InsertItem(r, cells[0]);
            for (int c = 1; c < static_cast<int>(cells.size()); ++c)
                l.SetItemText(r, c, cells[static_cast<size_t>(c)]);
        }
    };
    driver.add({"@tally 213", "@close"});
    dlg.DoModal();
    EXPECT_TRUE(driver.errors.empty());
    EXPECT_EQ(driver.transcript,
              "tally 213 rows=11 columns=3\ncells --x 2\ncells -x- 1\ncells -xx 1\ncells x-- 1\n"
              "cells x-x 1\ncells xx- 1\ncells xxx 4\n");
}

TEST(Controls, HeadingClickPutsTheCursorInTheHeadingsMiddle)
{
    testModule();
    for (int column : {0, 1, 2}) {
        SCOPED_TRACE(column);
        ScriptDriver driver;
        driver.add({"@header " + std::to_string(column), "@close"});
        CMainDlg dlg;
        dlg.DoModal();
        EXPECT_TRUE(driver.errors.empty());
        EXPECT_EQ(dlg.m_clickedColumn, column);
    }
}

TEST(Controls, AMillionRowsFillWithoutAWidgetEach)
{
    testModule();
    ScriptDriver driver;
    InspectDlg dlg;
    dlg.m_check = [](InspectDlg& d) {
        CListCtrl& l = d.m_list;
        l.DeleteAllItems();
        for (int r = 0; r < 1000000; ++r) {
            l.InsertItem(r, "17r");
            l.SetItemText(r, 1, "KR");
            l.SetItemText(r, 2, "100.5");
        }
        EXPECT_EQ(l.GetItemCount(), 1000000);
        EXPECT_EQ(l.GetItemText(999999, 2), "100.5");
    };
    driver.add({"@row 999999", "@close"});
    dlg.DoModal();
    EXPECT_TRUE(driver.errors.empty());
}

namespace {

// A list of a module's own class: its window procedure notes each list message, and its map's
// handler refuses a cell text of "-" in place of the class procedure.
class CWatchedList : public CListCtrl
{
public:
    std::vector<UINT> m_seen;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= LVM_FIRST && message < LVM_FIRST + 0x100)
            m_seen.push_back(message);
        return CListCtrl::WindowProc(message, wParam, lParam);
    }

protected:
    afx_msg LRESULT OnSetItemText(WPARAM, LPARAM lParam)
    {
        const auto* item = reinterpret_cast<const LVITEM*>(lParam);
        return std::string_view(item->pszText) == "-" ? FALSE : Default();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWatchedList, CListCtrl)
ON_MESSAGE(LVM_SETITEMTEXTA, OnSetItemText)
END_MESSAGE_MAP()

class CWatchedListDlg : public CDialog
{
public:
    CWatchedListDlg() : CDialog(kGroupDialog) {}
    CWatchedList m_list;
    std::function<void(CWatchedList&)> m_check;
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 213, m_list); }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_check(m_list);
        return TRUE;
    }
};

} // namespace

// The list's quick way for its own messages must not pass by a module's class of it.
TEST(Controls, AListOfItsOwnClassSeesEveryListMessage)
{
    testModule();
    ScriptDriver driver;
    CWatchedListDlg dlg;
    dlg.m_check = [](CWatchedList& l) {
        l.InsertColumn(0, "A");
        l.InsertColumn(1, "B");
        l.m_seen.clear();
        EXPECT_EQ(l.InsertItem(0, "P1"), 0);
        EXPECT_TRUE(l.SetItemText(0, 1, "KR"));
        EXPECT_FALSE(l.SetItemText(0, 1, "-"));
        EXPECT_EQ(l.GetItemText(0, 1), "KR");
        EXPECT_EQ(l.m_seen, (std::vector<UINT>{LVM_INSERTITEMA, LVM_SETITEMTEXTA, LVM_SETITEMTEXTA,
                                               LVM_GETITEMTEXTA}));
    };
    driver.add({"@close"});
    dlg.DoModal();
    EXPECT_TRUE(driver.errors.empty());
}

namespace {

// Notes where its group box and list lie while it starts.
class CGroupDlg : public CDialog
{
public:
    CGroupDlg() : CDialog(kGroupDialog) {}
    CRect m_group;
    CRect m_list;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        GetDlgItem(1001)->GetWindowRect(&m_group);
        ScreenToClient(&m_group);
        GetDlgItem(213)->GetWindowRect(&m_list);
        ScreenToClient(&m_list);
        return TRUE;
    }
};

bool isBackground(QRgb pixel, QRgb background)
{
    return qAbs(qGray(pixel) - qGray(background)) < 16;
}

} // namespace

// The frame's top line runs through the caption's middle, broken where the caption stands, and
// the list inside the box starts below that line.
TEST(Controls, AGroupBoxDrawsItsCaptionInItsFrameLine)
{
    testModule();
    const std::string path = "/tmp/mfc_group_" + std::to_string(::getpid()) + ".png";
    ScriptDriver driver;
    driver.add({"@shot " + path, "@close"});
    CGroupDlg dlg;
    dlg.DoModal();
    const QImage shot(QString::fromStdString(path));
    std::remove(path.c_str());
    ASSERT_FALSE(shot.isNull());
    const QRgb background = shot.pixel(shot.width() - 1, shot.height() - 1);
    // The frame line: the first row from the box's top that is not background at its left edge.
    int line = dlg.m_group.top;
    while (line < dlg.m_group.bottom &&
           isBackground(shot.pixel(dlg.m_group.left, line), background))
        ++line;
    ASSERT_LT(line, dlg.m_group.top + 12) << "no frame line near the box's top";
    EXPECT_GT(line, dlg.m_group.top + 2) << "the caption stands above the frame line";
    int broken = 0;
    for (int x = dlg.m_group.left; x < dlg.m_group.left + 60; ++x)
        broken += isBackground(shot.pixel(x, line), background) ? 1 : 0;
    EXPECT_GT(broken, 0) << "the frame line is not broken by the caption";
    EXPECT_FALSE(isBackground(shot.pixel(dlg.m_group.right - 10, line), background));
    EXPECT_GT(dlg.m_list.top, line);
}
