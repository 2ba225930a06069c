// The file chooser behind GetSaveFileNameA/GetOpenFileNameA and the host's file navigation:
// a non-native Qt dialog in window mode, answered by "@file PATH" / "@file cancel" in batch mode.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace mfc {

struct FileChooserRequest
{
    std::string title; // empty: "Save As" or "Open"
    bool save = true;
    std::string initialPath;          // file or folder
    std::string defaultExtension;     // without the dot; appended when the name has none
    bool extensionFromFilter = false; // no default extension: take the selected filter's
    std::vector<std::pair<std::string, std::string>> filters; // description, "*.txt;*.csv"
    int filterIndex = 0;
    bool overwritePrompt = false; // ask before an existing file is replaced
    bool mustExist = false;       // open: the file must exist
};

// The absolute path chosen, or nullopt on cancel.
WIN32_API std::optional<std::string> chooseFile(const FileChooserRequest& request);

} // namespace mfc
