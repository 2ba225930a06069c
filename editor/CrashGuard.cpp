// Fatal-signal reporting: a fixed buffer holds the current activity, the handler only
// calls async-signal-safe functions (write, _exit).
#include "CrashGuard.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace cadhost {

namespace {

#if defined(OSTREL_SANITIZE)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Written only on the main thread outside the handler; read by the handler.
char g_activity[256] = "cadhost";

void writeAll(int fd, const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV, invalid memory access";
    case SIGBUS:
        return "SIGBUS, bus error";
    case SIGFPE:
        return "SIGFPE, arithmetic error";
    case SIGILL:
        return "SIGILL, illegal instruction";
    case SIGABRT:
        return "SIGABRT, aborted";
    }
    return "fatal signal";
}

void onFatalSignal(int sig)
{
    for (int fd : {1, 2}) {
        writeAll(fd, "\ncadhost: ");
        writeAll(fd, g_activity);
        writeAll(fd, " crashed (");
        writeAll(fd, signalName(sig));
        writeAll(fd, "); cadhost stops.\n");
    }
    ::_exit(kCrashExitStatus);
}

const char* terminatingSignalName(int sig)
{
    switch (sig) {
    case SIGHUP:
        return "SIGHUP, hang-up";
    case SIGQUIT:
        return "SIGQUIT, quit";
    case SIGTERM:
        return "SIGTERM, terminated";
    case SIGALRM:
        return "SIGALRM, alarm clock";
    case SIGUSR1:
        return "SIGUSR1, user signal 1";
    case SIGUSR2:
        return "SIGUSR2, user signal 2";
    case SIGXCPU:
        return "SIGXCPU, CPU time limit exceeded";
    case SIGVTALRM:
        return "SIGVTALRM, virtual timer expired";
    case SIGPROF:
        return "SIGPROF, profiling timer expired";
    case SIGSYS:
        return "SIGSYS, bad system call";
    case SIGTRAP:
        return "SIGTRAP, trace trap";
    }
    return "a fatal signal";
}

// Named, then left to take its course (the handler was reset on entry; the signal raised again
// is delivered when the handler returns), so that the exit status still tells the signal.
void onTerminatingSignal(int sig)
{
    writeAll(2, "cadhost: stopped by ");
    writeAll(2, terminatingSignalName(sig));
    writeAll(2, "\n");
    ::raise(sig);
}

void copyActivity(char* to, std::string_view from)
{
    const std::size_t n = from.size() < 255 ? from.size() : 255;
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

// Interrupts (SIGINT) and a reader that went away (SIGPIPE) end the host as the user meant, so
// they are left as they are.
void nameTerminatingSignals()
{
    struct sigaction sa
    {
    };
    sa.sa_handler = onTerminatingSignal;
    sa.sa_flags = SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGHUP, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM,
                    SIGPROF, SIGSYS, SIGTRAP})
        ::sigaction(sig, &sa, nullptr);
    // A write past the file-size limit then fails with EFBIG, which the framework reports for
    // the file, instead of ending the host.
    ::signal(SIGXFSZ, SIG_IGN);
}

void reportCrashes()
{
    // An own stack, so that a stack overflow in a module can still be reported.
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);
    struct sigaction sa
    {
    };
    sa.sa_handler = onFatalSignal;
    sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::sigaction(sig, &sa, nullptr);
}

} // namespace

void CrashGuard::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    nameTerminatingSignals();
    // In a sanitizer build the sanitizers' own report (where, and what memory) says more.
    if (!kSanitized)
        reportCrashes();
}

CrashGuard::Scope::Scope(std::string_view activity)
{
    std::memcpy(m_previous, g_activity, sizeof m_previous);
    copyActivity(g_activity, activity);
}

CrashGuard::Scope::~Scope()
{
    std::memcpy(g_activity, m_previous, sizeof m_previous);
}

} // namespace cadhost
