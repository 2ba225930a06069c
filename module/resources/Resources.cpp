// The module's resource table: dialog templates, menus, the string, icons and the cursor.
#include "ModuleResources.h"
#include "resource.h"

#include <commctrl.h>
#include <ostrel_images.h>

namespace {

constexpr mfc::DialogControl kPointListControls[] = {
    mfc::groupBox("gewählte Punkte:", IDC_POINTS_GROUP, 4, 4, 380, 212),
    mfc::control("", IDC_POINTLIST, mfc::ControlClass::ListView,
                 LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOLABELWRAP | WS_BORDER |
                     WS_TABSTOP,
                 10, 16, 367, 172),
    mfc::pushButton("In Datei exportieren", IDC_EXPORT, 243, 196, 76, 14),
    mfc::pushButton("Schließen", IDCANCEL, 327, 196, 50, 14),
    mfc::pushButton("Einstellungen", IDC_SETTINGS, 10, 196, 50, 14),
};

// Settings dialog: the delimiter and the three layer lists, each right of its label. The lists
// are drop-down lists sorted by the control, so the layer table's order does not show.
constexpr DWORD kLayerListStyle = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
constexpr mfc::DialogControl kSettingsControls[] = {
    mfc::defPushButton("OK", IDOK, 54, 108, 50, 14),
    mfc::pushButton("Abbrechen", IDCANCEL, 126, 108, 50, 14),
    mfc::groupBox("spezielle Einstellungen", IDC_STATIC, 4, 4, 224, 92),
    mfc::editText(IDC_DELIMITER, 100, 20, 120, 12, ES_AUTOHSCROLL),
    mfc::ltext("Trennzeichen für Werte:", IDC_STATIC, 12, 24, 78, 8),
    mfc::control("", IDC_LAYER_NUMBER, mfc::ControlClass::ComboBox, kLayerListStyle, 100, 36, 120,
                 64),
    mfc::control("", IDC_LAYER_POINT, mfc::ControlClass::ComboBox, kLayerListStyle, 100, 52, 120,
                 64),
    mfc::control("", IDC_LAYER_HEIGHT, mfc::ControlClass::ComboBox, kLayerListStyle, 100, 68, 120,
                 64),
    mfc::ltext("Layer für Punkt Nummer:", IDC_STATIC, 12, 40, 78, 8),
    mfc::ltext("Layer für Punkt:", IDC_STATIC, 12, 54, 78, 8),
    mfc::ltext("Layer für Punkthöhe:", IDC_STATIC, 12, 70, 78, 8),
};

// About dialog: the product line framed between two bars, the enlarged icon, the version block
// and the contact link. The owner and the address are placeholders until the project names them.
constexpr mfc::DialogControl kAboutControls[] = {
    mfc::pushButton("&OK", IDOK, 192, 20, 49, 14),
    mfc::ltext("(c) 2026 ostrel project. Alle Rechte vorbehalten.\n"
               "Dieses Programm wird ohne jede Gewährleistung bereitgestellt.",
               IDC_STATIC, 12, 90, 236, 22),
    mfc::control("", IDC_STATIC, mfc::ControlClass::Static, SS_BLACKRECT, 12, 57, 236, 2),
    mfc::ltext("AutoCAD Datenexport - Erweiterung", IDC_STATIC, 24, 69, 186, 8),
    mfc::control("", IDC_STATIC, mfc::ControlClass::Static, SS_BLACKRECT, 12, 86, 236, 2),
    mfc::control("", IDC_STATIC, mfc::ControlClass::Static, SS_BLACKFRAME, 12, 62, 236, 20),
    mfc::control("", IDC_ICON_BUTTON, mfc::ControlClass::Button, BS_OWNERDRAW | WS_TABSTOP, 13, 8,
                 50, 50),
    mfc::ltext("Version 1.0.0.1\n(c) 2026\nostrel project\nAlle Rechte vorbehalten.", IDC_STATIC,
               78, 10, 102, 34),
    mfc::ltext("ostrel@example.org", IDC_CONTACT_LINK, 78, 44, 100, 8),
};

constexpr mfc::DialogResource kDialogs[] = {
    {.id = IDD_ABOUT,
     .caption = "",
     .x = 75,
     .y = 60,
     .cx = 256,
     .cy = 116,
     .style = DS_MODALFRAME | WS_POPUP,
     .fontName = "MS Sans Serif",
     .pointSize = 8,
     .controls = kAboutControls},
    {.id = IDD_SETTINGS,
     .caption = "Einstellungen",
     .x = 0,
     .y = 0,
     .cx = 232,
     .cy = 129,
     .style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
     .fontName = "MS Sans Serif",
     .pointSize = 8,
     .controls = kSettingsControls},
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
    {IDI_PROGRAM, &ostrel_images::program_16, &ostrel_images::program_32},
};

// The link's pointing hand, hot spot at the tip of the index finger.
constexpr mfc::CursorResource kCursors[] = {
    {IDC_LINK_CURSOR, &ostrel_images::link_hand_32, 6, 0},
};

// The context menu's popup; the host shows its items under the caption given at registration.
constexpr mfc::MenuItem kCatalogItems[] = {
    mfc::menuItem("Punkte exportieren", ID_OSTREL_EXPORT),
    mfc::separator(),
    mfc::menuItem("Info...", ID_OSTREL_ABOUT),
};
constexpr mfc::MenuItem kContextMenu[] = {
    mfc::popup("Katalog", kCatalogItems),
};
// The point list's context menu; ShowListMenu greys the remove item while no row is selected.
constexpr mfc::MenuItem kListMenuItems[] = {
    mfc::menuItem("Punkte &hinzufügen", ID_ADD_POINTS),
    mfc::menuItem("Punkt &entfernen", ID_REMOVE_POINT),
};
constexpr mfc::MenuItem kListMenu[] = {
    mfc::popup("Table0", kListMenuItems),
};
constexpr mfc::MenuResource kMenus[] = {
    {IDR_CONTEXT_MENU, kContextMenu},
    {IDR_LIST_MENU, kListMenu},
};

} // namespace

constinit const mfc::ResourceTable g_ostrelResources{
    .dialogs = kDialogs,
    .menus = kMenus,
    .strings = kStrings,
    .icons = kIcons,
    .cursors = kCursors,
};
