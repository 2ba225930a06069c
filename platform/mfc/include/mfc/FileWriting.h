// How the framework writes the files it creates or empties: complete in a temporary file beside
// the target before they take its place. A host can hear of each outcome and, when it is asked
// to stop, remove the temporary files of writes under way.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <windows.h>

namespace mfc {

struct FileOutcome
{
    std::string path; // as the caller named it
    bool written = false;
    int cause = 0;   // CFileException cause when not written
    int osError = 0; // errno when not written
    std::uint64_t bytes = 0;
};

// Called once a file is complete in place, and when opening, writing or completing one fails.
// Null stops the reports.
WIN32_API void setFileOutcomeSink(std::function<void(const FileOutcome&)> sink);

// Async-signal-safe: for the handler of SIGINT, SIGTERM and SIGHUP.
WIN32_API void removeUnfinishedFiles();

} // namespace mfc
