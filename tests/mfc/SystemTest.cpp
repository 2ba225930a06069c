// The emulated system calls: the reported Windows version, ShellExecuteA through a replaceable
// opener and through the desktop's own, system metrics and MessageBeep.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <win32/System.h>
#include <win32/Version.h>
#include <windows.h>

namespace {

// Calls GetVersionExA on a cleared structure with the given size in dwOSVersionInfoSize, the field
// by which the call tells the plain from the extended structure.
BOOL askVersion(DWORD size, OSVERSIONINFOEXA& info)
{
    info = {};
    info.dwOSVersionInfoSize = size;
    return GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&info));
}

struct VersionGuard
{
    // Puts the default version back even when an ASSERT leaves the test early; the setting is
    // global and would otherwise reach later tests.
    ~VersionGuard() { win32::setWindowsVersion({}); }
};

} // namespace

TEST(System, VersionIsNtByDefaultAndOlderSystemsRejectTheExtendedStructure)
{
    VersionGuard guard;
    OSVERSIONINFOEXA info;
    // 156 bytes is the extended structure and 148 the plain one, which lacks the fields added at
    // the end.
    ASSERT_TRUE(askVersion(156, info));
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_GE(info.dwMajorVersion, 5u);
    // A size that fits neither structure is refused.
    EXPECT_FALSE(askVersion(100, info));

    win32::setReportedVersion(4, 0);
    // A reported 4.0 refuses the extended size but still answers the plain one.
    EXPECT_FALSE(askVersion(156, info));
    ASSERT_TRUE(askVersion(148, info));
    EXPECT_EQ(info.dwMajorVersion, 4u);

    // The part behind the comma picks the platform: "windows" gives the non-NT family, with 4 as
    // major and 10 as minor version.
    auto nine = win32::parseWindowsVersion("4.10,windows");
    ASSERT_TRUE(nine.has_value());
    win32::setWindowsVersion(*nine);
    ASSERT_TRUE(askVersion(148, info));
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_WINDOWS));
    EXPECT_EQ(info.dwMinorVersion, 10u);
    // A missing minor number, a minor that is not a number and an unknown platform each yield no
    // version.
    EXPECT_FALSE(win32::parseWindowsVersion("5").has_value());
    EXPECT_FALSE(win32::parseWindowsVersion("5.x").has_value());
    EXPECT_FALSE(win32::parseWindowsVersion("5.1,os2").has_value());
}

TEST(System, ShellExecuteHandsTheTargetToTheOpenerUnchanged)
{
    std::vector<std::string> opened;
    bool succeed = true;
    // The opener refers to locals of this test, so it is taken out again at the end, before they
    // go.
    win32::setShellOpener([&](const std::string& target) {
        opened.push_back(target);
        return succeed;
    });
    // The blank, the semicolon and $HOME must arrive as they are, without splitting or expansion.
    const char* target = "mailto:a b@example.org?subject=ostrel;rm -rf $HOME";
    // ShellExecuteA returns a number dressed as a handle: above 32 means success, up to 32 an
    // error.
    EXPECT_GT(reinterpret_cast<UINT_PTR>(
                  ShellExecuteA(nullptr, "open", target, nullptr, nullptr, SW_SHOWNORMAL)),
              32u);
    succeed = false;
    EXPECT_LE(reinterpret_cast<UINT_PTR>(
                  ShellExecuteA(nullptr, "open", "www.x.de", nullptr, nullptr, SW_SHOWNORMAL)),
              32u);
    EXPECT_LE(reinterpret_cast<UINT_PTR>(
                  ShellExecuteA(nullptr, "open", "--help", nullptr, nullptr, SW_SHOWNORMAL)),
              32u);
    EXPECT_LE(reinterpret_cast<UINT_PTR>(
                  ShellExecuteA(nullptr, "print", "a.txt", nullptr, nullptr, SW_SHOWNORMAL)),
              32u);
    EXPECT_LE(reinterpret_cast<UINT_PTR>(
                  ShellExecuteA(nullptr, "open", "", nullptr, nullptr, SW_SHOWNORMAL)),
              32u);
    // Only the first two calls reached the opener. A target that starts with a dash, a verb other
    // than "open" and an empty target are turned down before it is asked.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], target);
    EXPECT_EQ(opened[1], "www.x.de");
    win32::setShellOpener(nullptr);
}

// An xdg-open in PATH that reports its argument through one pipe and then waits on another until
// the test lets it go: ShellExecuteA can only come back while it still runs. SIGALRM bounds the
// test, should ShellExecuteA wait for the opener after all.
TEST(System, TheDesktopOpenerRunsDetachedAndAFailureToStartIsReported)
{
    // mkdtemp writes the generated name into this array, so it cannot be a string literal.
    char pattern[] = "/tmp/opener_XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    const std::string report = dir + "/report";
    const std::string release = dir + "/release";
    // Opening a fifo blocks until the other end is opened too, and this lets the test and the
    // script meet without polling.
    ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
    // The script is written as text: it prints its first argument into one fifo, then blocks
    // reading a line from the other.
    std::ofstream(dir + "/xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$1\" > " << report << "\nread line < " << release << "\n";
    std::filesystem::permissions(dir + "/xdg-open", std::filesystem::perms{0755});
    // Copied into a string because setenv may invalidate the pointer getenv returned; it is needed
    // again to restore PATH.
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (dir + ":" + path).c_str(), 1);
    ::alarm(10);

    const auto opened = reinterpret_cast<UINT_PTR>(
        ShellExecuteA(nullptr, "open", "mailto:a b@example.org", nullptr, nullptr, SW_SHOWNORMAL));
    EXPECT_GT(opened, 32u);
    std::string target;
    // This waits until the script has opened its end, and the quoted "$1" shows that the blank did
    // not split the argument.
    std::getline(std::ifstream(report), target);
    EXPECT_EQ(target, "mailto:a b@example.org");
    // The script's read ends with this newline, so it can exit.
    std::ofstream(release) << "\n";
    // Nothing is left for this process to reap: the opener is not its child.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    // ECHILD says there is no child at all; a child still running would have made waitpid return
    // 0.
    EXPECT_EQ(errno, ECHILD);

    ::setenv("PATH", (dir + "/none").c_str(), 1);
    // PATH now names only a directory that does not exist, so no xdg-open can be started and the
    // call must say so.
    EXPECT_LE(reinterpret_cast<UINT_PTR>(
                  ShellExecuteA(nullptr, "open", "www.x.de", nullptr, nullptr, SW_SHOWNORMAL)),
              32u);
    ::alarm(0);
    ::setenv("PATH", path.c_str(), 1);
    std::filesystem::remove_all(dir);
}

TEST(System, MetricsAndBeep)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
    // The counter runs on across tests, so only the difference counts.
    int before = win32::messageBeepCount();
    MessageBeep(MB_OK);
    EXPECT_EQ(win32::messageBeepCount(), before + 1);
    // 387 * 6 = 2322, and 2322 / 4 = 580.5 is rounded up, not cut off. A zero divisor gives -1.
    EXPECT_EQ(MulDiv(387, 6, 4), 581);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}
