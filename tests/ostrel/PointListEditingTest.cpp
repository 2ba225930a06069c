// The point list's heading clicks in-process, with the cursor put at exact places: the column is
// found from the column widths, a border belongs to the left column, beyond the last edge is 0.
#include "ResourceChain.h"
#include "StepDriver.h"
#include "dialogs/PointListDlg.h"

#include <acui/DialogData.h>
#include <cad/Host.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <mfc/ModalDriver.h>
#include <string>
#include <unistd.h>

namespace {

class CTestPointListDlg : public CPointListDlg
{
public:
    CTestPointListDlg() : CPointListDlg(nullptr, AcDbObjectIdArray()) {}
    using CPointListDlg::m_list;
};

// Clicks a heading with the cursor x pixels right of the list's left edge.
void ClickHeadingAt(CTestPointListDlg& dialog, int x)
{
    POINT cursor = {x, 5};
    ::ClientToScreen(dialog.m_list.m_hWnd, &cursor);
    ::SetCursorPos(cursor.x, cursor.y);
    NMHDR header = {dialog.m_list.m_hWnd, IDC_POINTLIST, LVN_COLUMNCLICK};
    dialog.SendMessage(WM_NOTIFY, IDC_POINTLIST, reinterpret_cast<LPARAM>(&header));
}

// The column whose heading shows a triangle; -1 when none or more than one do.
int MarkedColumn(CTestPointListDlg& dialog)
{
    int marked = -1;
    for (int column = 0; column < 5; ++column) {
        HDITEM item = {};
        item.mask = HDI_IMAGE;
        dialog.m_list.GetHeaderCtrl()->GetItem(column, &item);
        if (item.iImage == 2)
            continue;
        if (marked >= 0)
            return -1;
        marked = column;
    }
    return marked;
}

} // namespace

TEST(PointListHeadings, ColumnComesFromTheCursorAndTheColumnWidths)
{
    ostreltest::AttachModuleResources();
    const std::string profile =
        (std::filesystem::temp_directory_path() / ("ostrel-headings-" + std::to_string(::getpid())))
            .string();
    acui::setProfileDir(profile);
    for (const char* key : {"LayerPoint", "LayerNumber", "LayerHeight"})
        acui::writeDialogData("ostrel", key, "L");
    cad::setWorkingDatabase(std::make_unique<AcDbDatabase>());

    // Widths 120, 100, 100, 100, 100: right edges 120, 220, 320, 420, 520.
    const struct
    {
        int x;
        int column;
    } clicks[] = {{60, 0},  {120, 0}, {121, 1}, {220, 1}, {221, 2},
                  {419, 3}, {520, 4}, {521, 0}, {300, 2}, {-4, 0}};
    std::vector<int> marked;
    CTestPointListDlg dialog;
    ostreltest::StepDriver driver("@click 2", [&] {
        for (const auto& click : clicks) {
            ClickHeadingAt(dialog, click.x);
            marked.push_back(MarkedColumn(dialog));
        }
    });
    mfc::setModalDriver(&driver);
    dialog.DoModal();
    mfc::setModalDriver(nullptr);

    ASSERT_EQ(marked.size(), std::size(clicks));
    for (std::size_t i = 0; i < marked.size(); ++i)
        EXPECT_EQ(marked[i], clicks[i].column) << "cursor at x = " << clicks[i].x;
    acui::setProfileDir("");
    cad::setWorkingDatabase(nullptr);
    std::filesystem::remove_all(profile);
}
