// The host's file chooser, for Windows versions without the newer save dialog.
#include "HostFileName.h"

#include <arxHeaders.h>

int HostGetFileName(bool newFile, LPCTSTR title, LPCTSTR defaultName, LPCTSTR extension,
                    LPCTSTR dialogName, CString& path, bool defaultIsFolder, bool anyExtension)
{
    // 1 new file (warn before replacing), 2 no typing button, 16 default is a folder, 4 any
    // extension.
    int flags = 2;
    if (newFile)
        flags += 1;
    if (defaultIsFolder)
        flags += 16;
    if (anyExtension)
        flags += 4;

    struct resbuf* pResult = acutNewRb(RTSTR);
    if (pResult)
        pResult->resval.rstring = nullptr;
    int status = 3;
    if (acedGetFileNavDialog(title, defaultName, extension, dialogName, flags, &pResult) ==
            RTNORM &&
        pResult && pResult->restype == RTSTR && pResult->resval.rstring) {
        path = pResult->resval.rstring;
        status = 0;
    }
    acutRelRb(pResult);
    return status;
}
