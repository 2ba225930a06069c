// The export command "OSTREL": pick points and texts, then show the point list dialog on them.
#include "ExportCommand.h"

#include "../dialogs/PointListDlg.h"
#include "../selection/PointPick.h"

#include <arxHeaders.h>
#include <utility>

void ExportCommand()
{
    AcDbObjectIdArray ids;
    if (!PickPointsAndTexts(ids))
        return;
    if (ids.isEmpty()) {
        acutPrintf(_T("\nungültige Auswahl\n"));
        return;
    }
    // The dialog keeps the ids; a pick of millions of objects is not copied on the way.
    CPointListDlg dialog(acedGetAcadDwgView(), std::move(ids));
    dialog.DoModal();
}
