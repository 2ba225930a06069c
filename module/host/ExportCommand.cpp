// The export command "OSTREL": pick points and texts, then show the point list dialog on them.
#include "ExportCommand.h"

#include "../dialogs/PointListDlg.h"
#include "../selection/EntityFilter.h"
#include "../selection/ResbufList.h"
#include "../selection/SelSet.h"

#include <arxHeaders.h>

void ExportCommand()
{
    CResbufList filter;
    BuildEntityFilter(filter);

    CString selectPrompt;
    selectPrompt.Format(_T("\n%s\n"), _T("Objekte wählen"));

    CSelSet selection;
    if (!selection.Pick(selectPrompt, _T(""), filter.Head())) {
        acutPrintf(_T("\nungültige Auswahl\n"));
        return;
    }
    AcDbObjectIdArray ids;
    selection.CollectIds(ids);
    if (ids.isEmpty()) {
        acutPrintf(_T("\nungültige Auswahl\n"));
        return;
    }
    CPointListDlg dialog(acedGetAcadDwgView(), ids);
    dialog.DoModal();
}
