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
