// What cadhost does when it is asked to stop: the temporary files of writes under way go first.
#pragma once

namespace cadhost {

// SIGINT, SIGTERM and SIGHUP remove the temporary files of writes under way, then take the course
// they had (the crash guard's naming, or the default); install after CrashGuard::install.
void installStopSignals();

} // namespace cadhost
