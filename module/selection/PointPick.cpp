// The shared pick of point and text objects.
#include "PointPick.h"

#include "EntityFilter.h"
#include "ResbufList.h"
#include "SelSet.h"

#include <afxwin.h>

bool PickPointsAndTexts(AcDbObjectIdArray& ids)
{
    CResbufList filter;
    BuildEntityFilter(filter);

    CString selectPrompt;
    selectPrompt.Format(_T("\n%s\n"), _T("Objekte wählen"));

    // The empty remove prompt lets the selection's own default apply.
    CSelSet selection;
    if (!selection.Pick(selectPrompt, _T(""), filter.Head())) {
        acutPrintf(_T("\nungültige Auswahl\n"));
        return false;
    }
    selection.CollectIds(ids);
    return true;
}
