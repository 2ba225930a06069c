// The stop handler calls only async-signal-safe functions (unlink, signal, raise).
#include "StopSignals.h"

#include <csignal>
#include <mfc/FileWriting.h>

namespace cadhost {

namespace {

void onStopSignal(int sig)
{
    mfc::removeUnfinishedFiles();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

void installStopSignals()
{
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction sa
    {
    };
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal that the caller set to be ignored stays ignored.
        struct sigaction previous
        {
        };
        if (::sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(sig, &sa, nullptr);
    }
}

} // namespace cadhost
