// Resource ids of the module: dialog templates, controls, strings and icons.
#pragma once

// Point list dialog, template 223.
#define IDD_POINTLIST 223
#define IDC_POINTS_GROUP 1015
#define IDC_POINTLIST 213
#define IDC_EXPORT 201
#define IDC_SETTINGS 203

// "Es konnten keine Voreinstellungen gefunden werden. ..."
#define IDS_NO_SETTINGS 134

// Header images of the point list: down triangle, up triangle, blank.
#define IDI_SORT_DOWN 145
#define IDI_SORT_UP 147
#define IDI_SORT_BLANK 148

// About dialog, template 100: the enlarged program icon and the contact link.
#define IDD_ABOUT 100
#define IDC_ICON_BUTTON 1008
#define IDC_CONTACT_LINK 299

// Context menu 12629 ("Katalog") and the command ids of its items.
#define IDR_CONTEXT_MENU 12629
#define ID_OSTREL_EXPORT 12052
#define ID_OSTREL_ABOUT 32773

// Program icon (32 x 32 and 16 x 16) and the link's pointing-hand cursor.
#define IDI_PROGRAM 210
#define IDC_LINK_CURSOR 133

// Settings dialog, template 201: the delimiter edit and the three layer lists.
#define IDD_SETTINGS 201
#define IDC_DELIMITER 204
#define IDC_LAYER_NUMBER 205
#define IDC_LAYER_POINT 206
#define IDC_LAYER_HEIGHT 207

// Context menu 12630 ("Table0") of the point list and the command ids of its items.
#define IDR_LIST_MENU 12630
#define ID_ADD_POINTS 32771
#define ID_REMOVE_POINT 32772
