// The about command "OSTREL_ABOUT": shows the about dialog.
#include "AboutCommand.h"

#include "../dialogs/AboutDlg.h"

#include <arxHeaders.h>

void AboutCommand()
{
    // A fresh dialog on every run, over the host's main window; its result does not matter.
    CAboutDlg dialog(acedGetAcadFrame());
    dialog.DoModal();
}
