// Names what cadhost was doing when a fatal signal arrives, so a crash inside a module's
// command is reported by the command's name instead of taking the session down silently.
#pragma once

#include <string_view>

namespace cadhost {

class CrashGuard
{
public:
    // Installs the handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, names the other
    // fatal signals on standard error as they end the process, and ignores SIGXFSZ (once). A
    // sanitizer build leaves the crashes to the sanitizers' report.
    static void install();

    // While a Scope lives, a fatal signal prints "cadhost: <activity> crashed (<signal>)"
    // on standard error and standard output and ends the process with kCrashExitStatus.
    class Scope
    {
    public:
        explicit Scope(std::string_view activity);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        char m_previous[256];
    };
};

inline constexpr int kCrashExitStatus = 3;

} // namespace cadhost
