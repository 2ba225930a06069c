// How cadhost meets the signals that ask it to stop, and the file-size limit.
#pragma once

namespace cadhost {

// SIGINT, SIGTERM and SIGHUP remove the temporary files of writes under way, then end the
// process as the signal would have; SIGXFSZ is ignored, so that a write beyond the file-size
// limit fails with EFBIG and is reported like any other failed write.
void installStopSignals();

} // namespace cadhost
