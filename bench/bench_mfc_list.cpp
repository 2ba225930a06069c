// Filling the framework's list control: a million rows of five columns, as the point list does,
// and a dialog's modal round trip through the operator lines.
#include <afxcmn.h>
#include <benchmark/benchmark.h>
#include <functional>
#include <mfc/ModalDriver.h>
#include <mfc/Operator.h>
#include <mfc/Resources.h>

namespace {

// Times a modal dialog that fills a report list and closes itself. setup prepares the application,
// the modal driver and the resource table once; each pass then creates a CListDlg, whose
// OnInitDialog attaches the list, runs the fill function in m_work and ends the dialog. The ids
// 223 and 213 tie the class to the resources below and must match them.
constexpr mfc::DialogControl kControls[] = {
    mfc::control("", 213, mfc::ControlClass::ListView, LVS_REPORT | LVS_SINGLESEL | WS_BORDER, 10,
                 16, 367, 172),
};
constexpr mfc::DialogResource kDialogs[] = {
    {.id = 223, .caption = "Liste", .cx = 387, .cy = 220, .controls = kControls}};
constexpr mfc::ResourceTable kTable{.dialogs = kDialogs};

class CListDlg : public CDialog
{
public:
    CListDlg() : CDialog(223) {}
    CListCtrl m_list;
    std::function<void(CListCtrl&)> m_work;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Attaches m_list to the control the dialog has created from its resource; the columns and
        // rows need that window, so this comes first.
        m_list.SubclassDlgItem(213, this);
        for (int c = 0; c < 5; ++c)
            m_list.InsertColumn(c, "Spalte", LVCFMT_LEFT, 100);
        if (m_work)
            m_work(m_list);
        // Ends the dialog before it waits for input, so DoModal returns without an operator.
        EndDialog(IDOK);
        return TRUE;
    }
};

struct Closer : mfc::ModalDriver
{
    void runModal() override { mfc::cancelInnermostModal(); }
};

void setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    mfc::ensureApplication();
    // Static because the driver is registered by address and has to outlive this call.
    static Closer closer;
    mfc::setModalDriver(&closer);
    AfxSetResourceHandle(mfc::attachModule(&kTable, "bench"));
}

void BM_FillList(benchmark::State& state)
{
    setup();
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CListDlg dlg;
        dlg.m_work = [rows](CListCtrl& list) {
            for (int i = 0; i < rows; ++i) {
                list.InsertItem(i, "17r");
                list.SetItemText(i, 1, "KR");
                list.SetItemText(i, 2, "4512345.678");
                list.SetItemText(i, 3, "5412345.678");
                list.SetItemText(i, 4, "45.10");
            }
            list.EnsureVisible(rows - 1, FALSE);
        };
        dlg.DoModal();
    }
    // Counts rows, not cells. The time also holds creating and closing the dialog, which weighs
    // more at 1000 rows than at a million.
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_FillList)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
