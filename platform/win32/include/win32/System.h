// Settings of the emulated system that the host and tests choose: the Windows version that
// GetVersionExA reports, the desktop opener behind ShellExecuteA, and the cursor position.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <windows.h>

namespace win32 {

struct WindowsVersion
{
    DWORD major = 10;
    DWORD minor = 0;
    DWORD build = 19045;
    DWORD platformId = VER_PLATFORM_WIN32_NT;
    // Systems before NT 4.0 SP6 reject the extended structure (size 156).
    bool acceptsExtendedInfo = true;
};

WIN32_API void setWindowsVersion(const WindowsVersion& version);
WIN32_API WindowsVersion windowsVersion();
// "MAJOR.MINOR" with an optional platform: "5.1", "4.0,nt", "4.10,windows" (9x), "3.1,win32s".
WIN32_API std::optional<WindowsVersion> parseWindowsVersion(std::string_view text);

// Opens a target (URL, mailto:, file) with the desktop; true on success. The default starts
// xdg-open with the target as one argument (no shell) and returns once it has started; false
// only when it cannot be started.
using ShellOpener = std::function<bool(const std::string& target)>;
WIN32_API void setShellOpener(ShellOpener opener); // empty restores the default
WIN32_API bool defaultShellOpen(const std::string& target);

// Counts MessageBeep calls (tests).
WIN32_API int messageBeepCount();

} // namespace win32
