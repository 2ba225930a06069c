// The emulated system: the Windows version, ShellExecuteA on the desktop opener (started
// detached, never through a shell), the cursor position, system metrics and colours, MessageBeep.
#include "Window.h"

#include <QApplication>
#include <QCursor>
#include <QProcess>
#include <charconv>
#include <cstring>
#include <mfc/ModalDriver.h>
#include <win32/System.h>

namespace {

// Shared by the setter, the getter and GetVersionExA. A function-local static is built on the
// first call, so it is ready even for a caller that runs during static initialisation.
win32::WindowsVersion& versionSlot()
{
    static win32::WindowsVersion version;
    return version;
}

win32::ShellOpener& openerSlot()
{
    static auto& opener =
        *new win32::ShellOpener; // never destroyed: modules may still call at exit
    return opener;
}

// The last position given to SetCursorPos; GetCursorPos answers with it when it does not ask Qt
// for the real pointer.
POINT& cursorSlot()
{
    static POINT cursor{0, 0};
    return cursor;
}

int& beepSlot()
{
    static int beeps = 0;
    return beeps;
}

} // namespace

namespace win32 {

void setWindowsVersion(const WindowsVersion& version)
{
    versionSlot() = version;
}
WindowsVersion windowsVersion()
{
    return versionSlot();
}

// Takes "major.minor" with an optional ",platform"; without a comma the platform is "nt".
// "4.10,windows" gives major 4 and minor 10 on VER_PLATFORM_WIN32_WINDOWS. An empty platform, as
// in "5.0,", matches no name and gives nullopt.
std::optional<WindowsVersion> parseWindowsVersion(std::string_view text)
{
    WindowsVersion v;
    std::string_view numbers = text.substr(0, text.find(','));
    std::string_view platform =
        numbers.size() < text.size() ? text.substr(numbers.size() + 1) : "nt";
    std::size_t dot = numbers.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    // from_chars stops at the first character it cannot use, so the end check makes sure the whole
    // piece was a number: for "4.0.1" the minor piece is "0.1", which stops at the dot and is
    // refused.
    auto parse = [](std::string_view s, DWORD& out) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size() && !s.empty();
    };
    if (!parse(numbers.substr(0, dot), v.major) || !parse(numbers.substr(dot + 1), v.minor))
        return std::nullopt;
    if (platform == "nt")
        v.platformId = VER_PLATFORM_WIN32_NT;
    else if (platform == "windows" || platform == "9x")
        v.platformId = VER_PLATFORM_WIN32_WINDOWS;
    else if (platform == "win32s")
        v.platformId = VER_PLATFORM_WIN32s;
    else
        return std::nullopt;
    v.build = 0;
    // Decides whether GetVersionExA takes the larger structure: NT 5.0 does, NT 4.0 and the other
    // platforms do not.
    v.acceptsExtendedInfo = v.platformId == VER_PLATFORM_WIN32_NT && (v.major > 4);
    return v;
}

void setShellOpener(ShellOpener opener)
{
    openerSlot() = std::move(opener);
}

// Detached: the opener runs on its own (the system reaps it), so the editor goes on as soon as
// it has started, however long the opener or the program it starts runs. Only a failure to start
// is known, and reported.
bool defaultShellOpen(const std::string& target)
{
    const QString argument =
        QString::fromUtf8(target.data(), static_cast<qsizetype>(target.size()));
    return QProcess::startDetached(QStringLiteral("xdg-open"), {argument});
}

int messageBeepCount()
{
    return beepSlot();
}

} // namespace win32

// The caller must set dwOSVersionInfoSize first, since it tells which of the two structures was
// passed. A size that is not accepted returns FALSE and leaves the structure untouched.
BOOL GetVersionExA(LPOSVERSIONINFOA info)
{
    if (!info)
        return FALSE;
    const win32::WindowsVersion& v = versionSlot();
    DWORD size = info->dwOSVersionInfoSize;
    if (size != sizeof(OSVERSIONINFOA) &&
        !(size == sizeof(OSVERSIONINFOEXA) && v.acceptsExtendedInfo))
        return FALSE;
    info->dwMajorVersion = v.major;
    info->dwMinorVersion = v.minor;
    info->dwBuildNumber = v.build;
    info->dwPlatformId = v.platformId;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    // The fields past the basic structure exist only when the caller declared the extended size,
    // so the cast is valid only inside this branch.
    if (size == sizeof(OSVERSIONINFOEXA)) {
        auto* ex = reinterpret_cast<LPOSVERSIONINFOEXA>(info);
        ex->wServicePackMajor = 0;
        ex->wServicePackMinor = 0;
        ex->wSuiteMask = 0;
        ex->wProductType = 1;
        ex->wReserved = 0;
    }
    return TRUE;
}

// "open" hands the target to the desktop opener as one argument; results above 32 are success.
HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    // The returned HINSTANCE carries a status number, not a handle, so callers compare it with 32
    // and must not use it as a module.
    auto result = [](ULONG_PTR code) { return reinterpret_cast<HINSTANCE>(code); };
    std::string verb = operation ? operation : "open";
    // A null operation counts as "open", and the comparison is case-sensitive. A null or empty
    // file ends here, before file[0] is examined.
    if (verb != "open" || !file || !*file)
        return result(SE_ERR_NOASSOC);
    if (file[0] == '-')
        return result(SE_ERR_FNF); // the opener would read it as an option
    // An opener installed with setShellOpener takes the place of the default one; while the slot
    // is empty, xdg-open is started.
    bool ok = openerSlot() ? openerSlot()(file) : win32::defaultShellOpen(file);
    return result(ok ? 42 : SE_ERR_NOASSOC);
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    // Qt is asked only when no modal driver is installed, an application object exists and the
    // platform is not offscreen. Otherwise the caller reads back what SetCursorPos stored, which
    // keeps driven runs repeatable.
    if (!mfc::modalDriver() && QCoreApplication::instance() &&
        !QGuiApplication::platformName().startsWith("offscreen")) {
        QPoint p = QCursor::pos();
        *point = POINT{p.x(), p.y()};
        return TRUE;
    }
    *point = cursorSlot();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // Stored whether or not the real pointer is moved, so that GetCursorPos can return it under a
    // modal driver.
    cursorSlot() = POINT{x, y};
    if (!mfc::modalDriver() && QCoreApplication::instance())
        QCursor::setPos(x, y);
    return TRUE;
}

// Fixed answers that do not depend on the host's display. An index not listed gives 0.
int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXSCREEN:
        return 1920;
    case SM_CYSCREEN:
        return 1080;
    default:
        return 0;
    }
}

DWORD GetSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
        return RGB(0, 0, 0);
    case COLOR_BTNFACE:
        return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
        return RGB(160, 160, 160);
    case COLOR_HIGHLIGHT:
        return RGB(0, 120, 215);
    default:
        return RGB(192, 192, 192);
    }
}

// The product is formed in 64 bits, so two large ints do not overflow before the division. Half
// the denominator is added away from zero to round to nearest: 5 * 7 / 4 is (35 + 2) / 4 = 9 for
// 8.75, and -5 * 7 / 4 is (-35 - 2) / 4 = -9.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    long long v = static_cast<long long>(number) * numerator;
    long long half = (denominator > 0 ? denominator : -denominator) / 2;
    long long r = v >= 0 ? (v + half) / denominator : (v - half) / denominator;
    return static_cast<int>(r);
}

BOOL MessageBeep(UINT)
{
    // Counted before the check below, so messageBeepCount also rises when no sound is made.
    ++beepSlot();
    if (!mfc::modalDriver() && QCoreApplication::instance())
        QApplication::beep();
    return TRUE;
}
