// The stop handler calls only async-signal-safe functions (unlink, sigaction, raise) and the
// handler it replaced, which is itself async-signal-safe.
#include "StopSignals.h"

#include <csignal>
#include <mfc/FileWriting.h>

namespace cadhost {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The dispositions before ours, by signal number; written once at start-up.
struct sigaction g_previous[NSIG];

void onStopSignal(int sig)
{
    mfc::removeUnfinishedFiles();
    const struct sigaction& previous = g_previous[sig];
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN &&
        !(previous.sa_flags & SA_SIGINFO)) {
        previous.sa_handler(sig);
        return;
    }
    ::sigaction(sig, &previous, nullptr);
    ::raise(sig);
}

} // namespace

void installStopSignals()
{
    struct sigaction sa
    {
    };
    sa.sa_handler = onStopSignal;
    sa.sa_flags = SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (const int sig : kStopSignals) {
        // A signal that the caller set to be ignored stays ignored.
        if (::sigaction(sig, nullptr, &g_previous[sig]) != 0 ||
            g_previous[sig].sa_handler == SIG_IGN)
            continue;
        ::sigaction(sig, &sa, nullptr);
    }
}

} // namespace cadhost
