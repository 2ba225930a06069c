// The about command "OSTREL_ABOUT": shows the about dialog.
#pragma once

void AboutCommand();
