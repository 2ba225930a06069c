// Shared helpers that report host failures on the command line or in a warning box.
#pragma once

#include <afxwin.h>
#include <arxHeaders.h>

// Prints "\nARX FEHLER: <status text>" on the command line; does nothing for eOk.
void PrintArxError(Acad::ErrorStatus es);

// Shows "ARX FEHLER: <status text>" in a warning box; does nothing for eOk.
void ShowArxError(Acad::ErrorStatus es);

// Shows the text in the framework's message box with an OK button and the warning icon.
int ShowWarning(LPCTSTR text);

// Turns an entity name of a selection set into an object id; a failure is printed.
Acad::ErrorStatus EntityNameToId(const ads_name ename, AcDbObjectId& id);
