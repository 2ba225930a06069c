// The Windows types, messages, structures and calls that the module and the framework use,
// implemented on Qt and POSIX inside the mfc library. Text is single-byte (UTF-8 here).
#pragma once

#include <cstddef>
#include <cstdint>

// Declares a single-byte subset of the Win32 API in layers that build on each other: scalar types,
// handles, macros that pack and unpack message parameters, numeric constants, structures, and
// finally the calls. Callers pack values with the MAKE macros, send them with a message number,
// and the receiver takes them apart with LOWORD, HIWORD and their relatives. The calls exported
// with WIN32_API are declared here and defined elsewhere; the inline functions at the end forward
// the unsuffixed names to them. Structure sizes and member order matter because some calls
// identify a structure by its size.
#define WIN32_API __attribute__((visibility("default")))

#ifndef WINAPI
#define WINAPI
#define CALLBACK
#define PASCAL
#define APIENTRY
#endif

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// Fixed at 32 bits instead of unsigned long, which has 64 bits on 64-bit Linux. With 8-byte
// members the version structures below would outgrow the sizes their static_asserts demand.
typedef std::uint32_t DWORD;
typedef std::uint32_t UINT;
typedef std::uint32_t ULONG;
// Signed and 32 bits wide for the same reason as DWORD; coordinates and HRESULT rely on the sign.
typedef std::int32_t LONG;
typedef short SHORT;
typedef unsigned short USHORT;
typedef int INT;
typedef BYTE BOOLEAN;
typedef char CHAR;
typedef char TCHAR;
// The _PTR types are as wide as a pointer, so message parameters and results can carry addresses.
// Storing an LRESULT or LPARAM in an int or LONG cuts such an address on a 64-bit build.
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef std::uintptr_t DWORD_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef LONG HRESULT;
typedef DWORD COLORREF;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;
typedef BOOL* LPBOOL;
typedef DWORD* LPDWORD;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

// Text is char throughout, so these leave the literal unchanged and add no L prefix.
#define _T(x) x
#define TEXT(x) x

// Handles: opaque pointers to the stand-in's own structures.
struct HWND__;
// Each handle points to its own incomplete struct, so the compiler rejects a menu handle where a
// window handle is expected. Code can copy and compare handles but not look inside them.
typedef HWND__* HWND;
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
// The same type as HINSTANCE, so the two cannot be told apart by overloading.
typedef HINSTANCE HMODULE;
struct HMENU__;
typedef HMENU__* HMENU;
struct HICON__;
typedef HICON__* HICON;
struct HCURSOR__;
typedef HCURSOR__* HCURSOR;
struct HFONT__;
typedef HFONT__* HFONT;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;
struct HPEN__;
typedef HPEN__* HPEN;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
struct HDC__;
typedef HDC__* HDC;
// As void*, it accepts a pen, brush, font or bitmap handle without a cast; going back to the
// specific type needs one, and the compiler cannot check that it is the right one.
typedef void* HGDIOBJ;

struct POINT
{
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;
struct SIZE
{
    LONG cx;
    LONG cy;
};
typedef SIZE* LPSIZE;
// By Win32 convention right and bottom lie just outside the area, so the width is right - left:
// {10, 10, 30, 20} covers 20 by 10 pixels.
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

// Counts the terminating null, which leaves 259 bytes for the path itself.
#define MAX_PATH 260
#define _MAX_PATH 260

// Integer resource ids and the resource types.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
// Carries a 16-bit id in a pointer parameter. The cast to WORD drops higher bits, so 70000 becomes
// 4464. The result is not an address and must not be read as a string.
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEA(i)
// True when no bit above the low 16 is set, so a null pointer counts as id 0. Test a name with
// this before reading it as text.
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
// A group resource is the directory of the single images, and its type is the image type plus 11:
// cursor 1 gives 12, icon 3 gives 14.
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

// Both arguments are cut to a byte first, so stray high bits of one cannot spill into the other:
// MAKEWORD(0x34, 0x12) is 0x1234.
#define MAKEWORD(a, b)                                                                             \
    (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
// The high half is widened to DWORD before the shift; a WORD would be promoted to int, and 0x8000
// << 16 would reach its sign bit. The result is signed, so a high half of 0x8000 or more gives a
// negative LONG.
#define MAKELONG(a, b)                                                                             \
    (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
// The step through DWORD stops sign extension on 64-bit builds: MAKEWPARAM(1, 0x8000) stays
// 0x80000001 instead of becoming 0xFFFFFFFF80000001.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
// Takes bits 16 to 31 and ignores the upper half of a 64-bit parameter. The static_cast accepts
// integers, so passing a pointer does not compile.
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
// The cast to short brings back the sign that LOWORD loses. A coordinate of -10 is packed as
// 0xFFF6; LOWORD alone would read it as 65526. Use this pair for mouse positions, which can be
// negative.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

// Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB notation:
// RGB(255, 128, 0) is 0x000080FF. Each component is cut to a byte, so 256 becomes 0.
#define RGB(r, g, b)                                                                               \
    (static_cast<COLORREF>(                                                                        \
        (static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8)) |                  \
        (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
// The cast to WORD drops blue, then the shift brings green down: 0x80FF >> 8 is 0x80.
#define GetGValue(rgb) (LOBYTE(static_cast<WORD>(rgb) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

// Window messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_DRAWITEM 0x002B
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
// lParam points to an NMHDR, often the head of a larger structure.
#define WM_NOTIFY 0x004E
#define WM_CONTEXTMENU 0x007B
// Despite its higher number it arrives before WM_CREATE; WM_NCDESTROY likewise comes after
// WM_DESTROY and is the last message a window gets.
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_KEYDOWN 0x0100
#define WM_INITDIALOG 0x0110
// The low word of wParam is the command or control id and the high word the notification code,
// such as BN_CLICKED; lParam holds the control's handle, or 0 for a menu.
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
// These seven numbers run in the same order as the CTLCOLOR_ values below, so message minus
// WM_CTLCOLORMSGBOX gives the control kind: 0x0138 - 0x0132 is 6, CTLCOLOR_STATIC. Keep both lists
// in step.
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
// Numbers from here on are free for messages private to a window class.
#define WM_USER 0x0400

#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

#define HTERROR (-2)
// A hit-test answer that passes the mouse on to the window beneath.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2

#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002

// Mask the wParam of WM_SYSCOMMAND with 0xFFF0 before comparing, since the system uses the low
// four bits.
#define SC_CLOSE 0xF060

// Window styles.
#define WS_OVERLAPPED 0x00000000
// Sets the top bit, so a style held in a LONG, as GetWindowLongA returns it, turns negative. Test
// the bit, not the sign or order of the value.
#define WS_POPUP 0x80000000
#define WS_CHILD 0x40000000
#define WS_MINIMIZE 0x20000000
#define WS_VISIBLE 0x10000000
#define WS_DISABLED 0x08000000
#define WS_CLIPSIBLINGS 0x04000000
#define WS_CLIPCHILDREN 0x02000000
#define WS_MAXIMIZE 0x01000000
// Equals WS_BORDER | WS_DLGFRAME. A plain & is also nonzero for a window with just a border;
// compare the masked value with the whole of WS_CAPTION.
#define WS_CAPTION 0x00C00000
#define WS_BORDER 0x00800000
#define WS_DLGFRAME 0x00400000
#define WS_VSCROLL 0x00200000
#define WS_HSCROLL 0x00100000
#define WS_SYSMENU 0x00080000
#define WS_THICKFRAME 0x00040000
// Shares its bit with WS_MINIMIZEBOX, as WS_TABSTOP does with WS_MAXIMIZEBOX. The meaning depends
// on whether the window is a control or has a caption with those boxes.
#define WS_GROUP 0x00020000
#define WS_TABSTOP 0x00010000
#define WS_MINIMIZEBOX 0x00020000
#define WS_MAXIMIZEBOX 0x00010000
#define WS_EX_DLGMODALFRAME 0x00000001
#define WS_EX_TOPMOST 0x00000008
#define WS_EX_TRANSPARENT 0x00000020
#define WS_EX_CLIENTEDGE 0x00000200
#define WS_EX_CONTEXTHELP 0x00000400
#define WS_EX_STATICEDGE 0x00020000

#define DS_ABSALIGN 0x01
#define DS_3DLOOK 0x0004
#define DS_FIXEDSYS 0x0008
#define DS_SETFONT 0x40
#define DS_MODALFRAME 0x80
#define DS_CENTER 0x0800
#define DS_CONTEXTHELP 0x2000

#define BS_PUSHBUTTON 0x00000000
#define BS_DEFPUSHBUTTON 0x00000001
#define BS_CHECKBOX 0x00000002
#define BS_AUTOCHECKBOX 0x00000003
#define BS_GROUPBOX 0x00000007
#define BS_OWNERDRAW 0x0000000B
// The button kind is a number in the low four bits, not a set of flags: BS_AUTOCHECKBOX (3) &
// BS_CHECKBOX (2) is nonzero. Mask first, then compare for equality.
#define BS_TYPEMASK 0x0000000F
#define BN_CLICKED 0

#define SS_LEFT 0x00000000
#define SS_CENTER 0x00000001
#define SS_RIGHT 0x00000002
#define SS_ICON 0x00000003
#define SS_BLACKRECT 0x00000004
#define SS_GRAYRECT 0x00000005
#define SS_WHITERECT 0x00000006
#define SS_BLACKFRAME 0x00000007
#define SS_GRAYFRAME 0x00000008
#define SS_WHITEFRAME 0x00000009
// Static kinds are numbers too, in the low five bits; SS_NOPREFIX and SS_NOTIFY lie above them.
#define SS_TYPEMASK 0x0000001F
#define SS_NOPREFIX 0x00000080
#define SS_NOTIFY 0x00000100

#define ES_LEFT 0x0000
#define ES_MULTILINE 0x0004
#define ES_AUTOHSCROLL 0x0080
#define ES_READONLY 0x0800
#define EN_CHANGE 0x0300

#define CBS_SIMPLE 0x0001
#define CBS_DROPDOWN 0x0002
// Has both the CBS_SIMPLE and CBS_DROPDOWN bits, so compare the low two bits as a number.
#define CBS_DROPDOWNLIST 0x0003
#define CBS_AUTOHSCROLL 0x0040
#define CBS_SORT 0x0100
#define CBS_HASSTRINGS 0x0200
// Tells a failure from index 0, which is a valid item.
#define CB_ERR (-1)
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
// Matches items that begin with the text, while CB_FINDSTRINGEXACT needs the whole item; both
// ignore case.
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_FINDSTRINGEXACT 0x0158
#define CBN_SELCHANGE 1

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOW 5

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_ID (-12)

// Message boxes.
#define MB_OK 0x00000000
#define MB_OKCANCEL 0x00000001
#define MB_ABORTRETRYIGNORE 0x00000002
#define MB_YESNOCANCEL 0x00000003
#define MB_YESNO 0x00000004
#define MB_RETRYCANCEL 0x00000005
// Separates the button set from the icon: MB_YESNO | MB_ICONQUESTION is 0x24, which gives 4 here
// and 0x20 with MB_ICONMASK. Compare icons for equality, because 0x30 contains the bits of both
// 0x10 and 0x20.
#define MB_TYPEMASK 0x0000000F
#define MB_ICONHAND 0x00000010
#define MB_ICONERROR 0x00000010
#define MB_ICONSTOP 0x00000010
#define MB_ICONQUESTION 0x00000020
#define MB_ICONEXCLAMATION 0x00000030
#define MB_ICONWARNING 0x00000030
#define MB_ICONASTERISK 0x00000040
#define MB_ICONINFORMATION 0x00000040
#define MB_ICONMASK 0x000000F0
// Answers start at 1, leaving 0 for a message box that could not be shown.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Menus.
#define MF_BYCOMMAND 0x00000000
#define MF_BYPOSITION 0x00000400
// Zero, like MF_STRING and MF_BYCOMMAND, so & cannot detect it; an item is enabled when neither
// MF_GRAYED nor MF_DISABLED is set.
#define MF_ENABLED 0x00000000
#define MF_GRAYED 0x00000001
#define MF_DISABLED 0x00000002
#define MF_STRING 0x00000000
#define MF_CHECKED 0x00000008
#define MF_POPUP 0x00000010
#define MF_SEPARATOR 0x00000800
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_NONOTIFY 0x0080
// Makes TrackPopupMenu return the chosen id instead of sending WM_COMMAND. The id fits its return
// value because BOOL is an int; 0 means nothing was chosen.
#define TPM_RETURNCMD 0x0100

// GDI.
#define SRCCOPY 0x00CC0020
#define TRANSPARENT 1
#define OPAQUE 2
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17
#define PS_SOLID 0
#define PS_NULL 5
#define FW_NORMAL 400
#define FW_BOLD 700
#define LF_FACESIZE 32
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_BTNTEXT 18
#define COLOR_HIGHLIGHT 13

struct LOGFONTA
{
    // Negative asks for a character height, positive for a cell height with internal leading, 0
    // for the default. For 8 points at 96 dpi, -MulDiv(8, 96, 72) gives -11.
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // Includes the terminating null, so a name has at most 31 bytes, and fewer letters where UTF-8
    // needs several bytes for one.
    CHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONTA LOGFONT;
typedef LOGFONTA* LPLOGFONT;
typedef LOGFONTA* LPLOGFONTA;

// Owner draw.
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_FOCUS 0x0010
#define ODS_DEFAULT 0x0020

// WM_DRAWITEM passes a pointer to this in lParam. itemAction says why drawing is needed and
// itemState how the item should look; both are bit sets.
struct DRAWITEMSTRUCT
{
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

// Height comes before width and y before x, the reverse of the usual argument order, so positional
// initialisation must follow the members as listed.
struct CREATESTRUCTA
{
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCTA CREATESTRUCT;
typedef CREATESTRUCTA* LPCREATESTRUCT;

// Notification header of WM_NOTIFY.
struct NMHDR
{
    // Larger notification structures begin with this header, so a receiver checks code before
    // casting the pointer to one of them.
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
typedef NMHDR* LPNMHDR;

// Version information.
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
struct OSVERSIONINFOA
{
    // The caller sets this to the structure's size before GetVersionExA; it is how the call tells
    // this layout from the extended one.
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;
// Repeats the members of OSVERSIONINFOA in the same order, so a pointer to it can be cast for
// GetVersionExA.
struct OSVERSIONINFOEXA
{
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
typedef OSVERSIONINFOEXA* LPOSVERSIONINFOEXA;
typedef OSVERSIONINFOA OSVERSIONINFO;
typedef OSVERSIONINFOEXA OSVERSIONINFOEX;
// Five 4-byte members and 128 characters make 148; the extended form adds three WORDs and two
// BYTEs, which makes 156. A changed member type or padding stops the build here.
static_assert(sizeof(OSVERSIONINFOA) == 148);
static_assert(sizeof(OSVERSIONINFOEXA) == 156);

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CXSMICON 49
#define SM_CYSMICON 50

// System cursors and icons (LoadCursorA / LoadIconA with a null instance).
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_HAND MAKEINTRESOURCE(32649)
// The same number as IDC_ARROW. Icons and cursors are numbered separately, so the loading call
// decides which one is meant.
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_WARNING MAKEINTRESOURCE(32515)

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define ERROR_FILE_NOT_FOUND 2L
#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31

// Calls. Window handles belong to windows made by the framework; invalid handles fail cleanly.
extern "C++" {
// Returns the receiver's answer, so lParam may point to the caller's locals. PostMessageA returns
// before the message is handled, so data it points to must live longer.
WIN32_API LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
WIN32_API BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
WIN32_API LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
WIN32_API BOOL IsWindow(HWND hWnd);
WIN32_API BOOL EnableWindow(HWND hWnd, BOOL enable);
WIN32_API BOOL IsWindowEnabled(HWND hWnd);
WIN32_API BOOL IsWindowVisible(HWND hWnd);
WIN32_API HWND GetFocus();
WIN32_API HWND SetFocus(HWND hWnd);
WIN32_API HWND GetParent(HWND hWnd);
WIN32_API HWND GetDlgItem(HWND hDlg, int id);
WIN32_API int GetDlgCtrlID(HWND hWnd);
// maxCount includes the terminating null; the result does not count it.
WIN32_API int GetWindowTextA(HWND hWnd, LPSTR buffer, int maxCount);
WIN32_API int GetWindowTextLengthA(HWND hWnd);
WIN32_API BOOL SetWindowTextA(HWND hWnd, LPCSTR text);
WIN32_API LONG GetWindowLongA(HWND hWnd, int index);
WIN32_API BOOL GetClientRect(HWND hWnd, LPRECT rect);
WIN32_API BOOL GetWindowRect(HWND hWnd, LPRECT rect);
WIN32_API BOOL ClientToScreen(HWND hWnd, LPPOINT point);
WIN32_API BOOL ScreenToClient(HWND hWnd, LPPOINT point);
WIN32_API BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
WIN32_API BOOL ShowWindow(HWND hWnd, int cmdShow);
WIN32_API BOOL UpdateWindow(HWND hWnd);
WIN32_API BOOL InvalidateRect(HWND hWnd, LPCRECT rect, BOOL erase);
WIN32_API BOOL DestroyWindow(HWND hWnd);
WIN32_API int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
WIN32_API BOOL MessageBeep(UINT type);

WIN32_API BOOL GetVersionExA(LPOSVERSIONINFOA info);
// The returned handle is really a number: by the Win32 contract a value above 32 means success,
// and smaller ones are codes such as SE_ERR_FNF. Compare it after a cast to INT_PTR.
WIN32_API HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                                  LPCSTR directory, INT showCmd);
WIN32_API BOOL GetCursorPos(LPPOINT point);
WIN32_API BOOL SetCursorPos(int x, int y);
WIN32_API int GetSystemMetrics(int index);
WIN32_API DWORD GetSysColor(int index);
// Multiplies in 64 bits and rounds to nearest, so the product may exceed an int; a zero
// denominator gives -1.
WIN32_API int MulDiv(int number, int numerator, int denominator);

WIN32_API HICON LoadIconA(HINSTANCE instance, LPCSTR name);
WIN32_API HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
WIN32_API HCURSOR SetCursor(HCURSOR cursor);
WIN32_API HCURSOR GetCursor();

WIN32_API HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
WIN32_API HMENU CreatePopupMenu();
WIN32_API BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR text);
WIN32_API BOOL DestroyMenu(HMENU menu);
WIN32_API HMENU GetSubMenu(HMENU menu, int pos);
WIN32_API int GetMenuItemCount(HMENU menu);
WIN32_API UINT GetMenuItemID(HMENU menu, int pos);
WIN32_API UINT GetMenuState(HMENU menu, UINT id, UINT flags);
WIN32_API int GetMenuStringA(HMENU menu, UINT id, LPSTR buffer, int maxCount, UINT flags);
WIN32_API BOOL EnableMenuItem(HMENU menu, UINT idEnableItem, UINT enable);
WIN32_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                              LPCRECT rect);

// GDI on images.
WIN32_API HGDIOBJ GetStockObject(int object);
WIN32_API BOOL DeleteObject(HGDIOBJ object);
// Returns the object it replaces. Keep that and select it back before deleting the new object or
// the context.
WIN32_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
WIN32_API int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
WIN32_API HDC CreateCompatibleDC(HDC dc);
WIN32_API BOOL DeleteDC(HDC dc);
WIN32_API HBITMAP CreateCompatibleBitmap(HDC dc, int cx, int cy);
WIN32_API HBRUSH CreateSolidBrush(COLORREF color);
WIN32_API HPEN CreatePen(int style, int width, COLORREF color);
WIN32_API HFONT CreateFontIndirectA(const LOGFONTA* logFont);
WIN32_API BOOL StretchBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int xSrc, int ySrc,
                          int cxSrc, int cySrc, DWORD rop);
WIN32_API BOOL BitBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int xSrc, int ySrc,
                      DWORD rop);
WIN32_API BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
WIN32_API BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
WIN32_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
WIN32_API COLORREF SetTextColor(HDC dc, COLORREF color);
WIN32_API COLORREF GetTextColor(HDC dc);
WIN32_API int SetBkMode(HDC dc, int mode);
WIN32_API int GetBkMode(HDC dc);
WIN32_API COLORREF SetBkColor(HDC dc, COLORREF color);
WIN32_API COLORREF GetPixel(HDC dc, int x, int y);
WIN32_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
WIN32_API HGDIOBJ GetCurrentObject(HDC dc, UINT type);
}

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_FONT 6
#define OBJ_BITMAP 7

// The unsuffixed names, as the platform's headers map them onto the single-byte calls.
inline LRESULT SendMessage(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return SendMessageA(h, m, w, l);
}
// These are functions, not macros as on Windows, so a class can have a member of the same name
// without it being rewritten. Inside such a class the member hides the function, which then needs
// a leading ::.
inline BOOL PostMessage(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return PostMessageA(h, m, w, l);
}
inline LRESULT DefWindowProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return DefWindowProcA(h, m, w, l);
}
inline int GetWindowText(HWND h, LPSTR b, int n)
{
    return GetWindowTextA(h, b, n);
}
inline BOOL SetWindowText(HWND h, LPCSTR t)
{
    return SetWindowTextA(h, t);
}
inline int MessageBox(HWND h, LPCSTR t, LPCSTR c, UINT type)
{
    return MessageBoxA(h, t, c, type);
}
inline HICON LoadIcon(HINSTANCE i, LPCSTR n)
{
    return LoadIconA(i, n);
}
inline HCURSOR LoadCursor(HINSTANCE i, LPCSTR n)
{
    return LoadCursorA(i, n);
}
inline HMENU LoadMenu(HINSTANCE i, LPCSTR n)
{
    return LoadMenuA(i, n);
}
inline BOOL AppendMenu(HMENU m, UINT f, UINT_PTR id, LPCSTR t)
{
    return AppendMenuA(m, f, id, t);
}
// The result is a byte count; size limits how much is written to the buffer.
inline int GetObject(HGDIOBJ o, int s, LPVOID b)
{
    return GetObjectA(o, s, b);
}
inline HFONT CreateFontIndirect(const LOGFONTA* f)
{
    return CreateFontIndirectA(f);
}
