// The module's resource table: the point list dialog's template, its string and header icons.
#include "resource.h"

#include "ModuleResources.h"

#include <commctrl.h>
#include <ostrel_images.h>

namespace {

constexpr mfc::DialogControl kPointListControls[] = {
    mfc::groupBox("gewählte Punkte:", IDC_POINTS_GROUP, 4, 4, 380, 212),
    mfc::control("", IDC_POINTLIST, mfc::ControlClass::ListView,
                 LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOLABELWRAP | WS_BORDER | WS_TABSTOP, 10, 16,
                 367, 172),
    mfc::pushButton("In Datei exportieren", IDC_EXPORT, 243, 196, 76, 14),
    mfc::pushButton("Schließen", IDCANCEL, 327, 196, 50, 14),
    mfc::pushButton("Einstellungen", IDC_SETTINGS, 10, 196, 50, 14),
};

constexpr mfc::DialogResource kDialogs[] = {
    {.id = IDD_POINTLIST,
     .caption = "Punkte exportieren",
     .x = 0,
     .y = 0,
     .cx = 387,
     .cy = 220,
     .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_CONTEXTHELP,
     .exStyle = WS_EX_CONTEXTHELP,
     .fontName = "MS Sans Serif",
     .pointSize = 8,
     .controls = kPointListControls},
};

constexpr mfc::StringResource kStrings[] = {
    {IDS_NO_SETTINGS, "Es konnten keine Voreinstellungen gefunden werden.\n"
                      "Klicken Sie zuerst auf die Schaltfläche ''Einstellungen''.\n"
                      "Wählen Sie dort Ihre Layer und Trennzeichen.\n"
                      "Schließen Sie dieses Fenster und wiederholen Sie Ihre Auswahl."},
};

// Each icon with its 16 x 16 and 32 x 32 image, drawn for the module (resources/icons).
constexpr mfc::IconResource kIcons[] = {
    {IDI_SORT_DOWN, &ostrel_images::sort_down_16, &ostrel_images::sort_down_32},
    {IDI_SORT_UP, &ostrel_images::sort_up_16, &ostrel_images::sort_up_32},
    {IDI_SORT_BLANK, &ostrel_images::sort_blank_16, &ostrel_images::sort_blank_32},
};

} // namespace

constinit const mfc::ResourceTable g_ostrelResources{
    .dialogs = kDialogs,
    .strings = kStrings,
    .icons = kIcons,
};
