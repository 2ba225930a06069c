// The host's file chooser, for Windows versions without the newer save dialog.
#pragma once

#include <afxwin.h>

// Runs acedGetFileNavDialog; 0 when the user chose a file (then path holds it), 3 otherwise
// (then path is unchanged).
int HostGetFileName(bool newFile, LPCTSTR title, LPCTSTR defaultName, LPCTSTR extension,
                    LPCTSTR dialogName, CString& path, bool defaultIsFolder, bool anyExtension);
