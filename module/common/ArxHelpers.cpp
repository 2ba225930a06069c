// Shared helpers that report host failures on the command line or in a warning box.
#include "ArxHelpers.h"

void PrintArxError(Acad::ErrorStatus es)
{
    if (es == Acad::eOk)
        return;
    acutPrintf(_T("\nARX FEHLER: %s"), acadErrorStatusText(es));
}

void ShowArxError(Acad::ErrorStatus es)
{
    if (es == Acad::eOk)
        return;
    CString message;
    message.Format(_T("ARX FEHLER: %s"), acadErrorStatusText(es));
    ShowWarning(message);
}

int ShowWarning(LPCTSTR text)
{
    return AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

Acad::ErrorStatus EntityNameToId(const ads_name ename, AcDbObjectId& id)
{
    Acad::ErrorStatus es = acdbGetObjectId(id, ename);
    if (es != Acad::eOk)
        PrintArxError(es);
    return es;
}
