// The Windows version that GetVersionExA reports, as cadhost --windows-version sets it.
#pragma once

#include <win32/System.h>

namespace win32 {

// NT family at MAJOR.MINOR; versions before 5.0 reject the extended structure, as NT 4 did.
inline void setReportedVersion(unsigned major, unsigned minor)
{
    WindowsVersion v;
    v.major = major;
    v.minor = minor;
    v.build = 0;
    v.platformId = VER_PLATFORM_WIN32_NT;
    v.acceptsExtendedInfo = major >= 5;
    setWindowsVersion(v);
}

} // namespace win32
