// The export command "OSTREL": pick points and texts, then show the point list dialog on them.
#include "ExportCommand.h"

#include "../dialogs/PointListDlg.h"
#include "../selection/PointPick.h"

#include <arxHeaders.h>

void ExportCommand()
{
    AcDbObjectIdArray ids;
    if (!PickPointsAndTexts(ids))
        return;
    if (ids.isEmpty()) {
        acutPrintf(_T("\nungültige Auswahl\n"));
        return;
    }
    CPointListDlg dialog(acedGetAcadDwgView(), ids);
    dialog.DoModal();
}
