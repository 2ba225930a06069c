// A module's resource table: dialog templates, menus, strings, icons and cursors, written as
// constant data in the spirit of a resource script. Images are files embedded at build time with
// the CMake function mfc_embed_images (see platform/mfc/MfcResources.cmake).
//
//   constexpr mfc::DialogControl kAboutControls[] = {
//       mfc::defPushButton("&OK", IDOK, 192, 20, 49, 14),
//       mfc::ltext("Version 1.0", IDC_STATIC, 78, 10, 102, 34),
//       mfc::control("", 1008, mfc::ControlClass::Button, BS_OWNERDRAW | WS_TABSTOP, 13, 8, 50,
//       50),
//   };
//   constexpr mfc::DialogResource kDialogs[] = {
//       {.id = 100, .caption = "", .x = 75, .y = 60, .cx = 256, .cy = 116,
//        .style = DS_MODALFRAME | WS_POPUP, .fontName = "MS Sans Serif", .pointSize = 8,
//        .controls = kAboutControls},
//   };
//   constexpr mfc::ResourceTable kResources{.dialogs = kDialogs, ...};
#pragma once

#include <cstddef>
#include <windows.h>

#define IDC_STATIC (-1)

// Resource tables are aggregates that name only the members they need.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace mfc {

// A constant view of a constant array (usable while T is still incomplete).
template <class T> struct ResList
{
    const T* items = nullptr;
    std::size_t count = 0;
    constexpr ResList() = default;
    template <std::size_t N> constexpr ResList(const T (&array)[N]) : items(array), count(N) {}
    constexpr const T* begin() const { return items; }
    constexpr const T* end() const { return items + count; }
    constexpr std::size_t size() const { return count; }
    constexpr bool empty() const { return count == 0; }
};

// The window classes a dialog template can name.
enum class ControlClass
{
    Button,
    Static,
    Edit,
    ComboBox,
    ListView
};

// One control: id (IDC_STATIC for none), class, style (WS_CHILD | WS_VISIBLE are implied unless
// hidden is set), text, and position and size in dialog units.
struct DialogControl
{
    int id = IDC_STATIC;
    ControlClass cls = ControlClass::Static;
    DWORD style = 0;
    const char* text = "";
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    DWORD exStyle = 0;
    bool hidden = false;
};

// The resource script's statements, with their default styles.
constexpr DialogControl control(const char* text, int id, ControlClass cls, DWORD style, short x,
                                short y, short cx, short cy, DWORD exStyle = 0)
{
    return {id, cls, style, text, x, y, cx, cy, exStyle};
}
constexpr DialogControl pushButton(const char* text, int id, short x, short y, short cx, short cy,
                                   DWORD style = 0)
{
    return {id, ControlClass::Button, BS_PUSHBUTTON | WS_TABSTOP | style, text, x, y, cx, cy};
}
constexpr DialogControl defPushButton(const char* text, int id, short x, short y, short cx,
                                      short cy, DWORD style = 0)
{
    return {id, ControlClass::Button, BS_DEFPUSHBUTTON | WS_TABSTOP | style, text, x, y, cx, cy};
}
constexpr DialogControl groupBox(const char* text, int id, short x, short y, short cx, short cy,
                                 DWORD style = 0)
{
    return {id, ControlClass::Button, BS_GROUPBOX | style, text, x, y, cx, cy};
}
constexpr DialogControl ltext(const char* text, int id, short x, short y, short cx, short cy,
                              DWORD style = 0)
{
    return {id, ControlClass::Static, SS_LEFT | WS_GROUP | style, text, x, y, cx, cy};
}
constexpr DialogControl editText(int id, short x, short y, short cx, short cy, DWORD style = 0)
{
    return {id, ControlClass::Edit, ES_LEFT | WS_BORDER | WS_TABSTOP | style, "", x, y, cx, cy};
}
constexpr DialogControl comboBox(int id, short x, short y, short cx, short cy, DWORD style = 0)
{
    return {id, ControlClass::ComboBox, WS_TABSTOP | style, "", x, y, cx, cy};
}

struct DialogResource
{
    UINT id = 0;
    const char* caption = "";
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD exStyle = 0;
    const char* fontName = "MS Sans Serif";
    int pointSize = 8;
    ResList<DialogControl> controls;
};

// A menu item: a command (id, text), a separator (MF_SEPARATOR), or a popup (items not empty).
// flags may add MF_GRAYED, MF_DISABLED, MF_CHECKED.
struct MenuItem
{
    UINT id = 0;
    const char* text = "";
    UINT flags = 0;
    ResList<MenuItem> items;
};

constexpr MenuItem menuItem(const char* text, UINT id, UINT flags = 0)
{
    return {id, text, flags, {}};
}
constexpr MenuItem separator()
{
    return {0, "", MF_SEPARATOR, {}};
}
constexpr MenuItem popup(const char* text, ResList<MenuItem> items, UINT flags = 0)
{
    return {0, text, flags | MF_POPUP, items};
}

struct MenuResource
{
    UINT id = 0;
    ResList<MenuItem> items;
};

struct StringResource
{
    UINT id = 0;
    const char* text = "";
};

// The bytes of an image file (PNG, BMP, ...) embedded by mfc_embed_images.
struct ImageData
{
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    const char* name = "";
};

// An icon with its 16 x 16 and 32 x 32 images (either may be missing; the other is scaled).
struct IconResource
{
    UINT id = 0;
    const ImageData* small = nullptr;
    const ImageData* large = nullptr;
};

// A cursor: a 32 x 32 image (black, white and transparent pixels) and its hot spot.
struct CursorResource
{
    UINT id = 0;
    const ImageData* image = nullptr;
    int hotX = 0;
    int hotY = 0;
};

struct ResourceTable
{
    ResList<DialogResource> dialogs;
    ResList<MenuResource> menus;
    ResList<StringResource> strings;
    ResList<IconResource> icons;
    ResList<CursorResource> cursors;
};

// Registers a module's table and returns the HINSTANCE that names it (its process-attach handle);
// detachModule forgets it. The host program's own handle has an empty table.
__attribute__((visibility("default"))) HINSTANCE attachModule(const ResourceTable* table,
                                                              const char* name);
__attribute__((visibility("default"))) void detachModule(HINSTANCE instance);
__attribute__((visibility("default"))) const ResourceTable* resourceTable(HINSTANCE instance);
__attribute__((visibility("default"))) HINSTANCE hostInstance();

} // namespace mfc
