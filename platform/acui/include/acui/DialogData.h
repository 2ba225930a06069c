// The dialog data store behind CAdUiDialog: strings per dialog name and key in an INI file
// under $XDG_CONFIG_HOME/cadhost/ (default ~/.config/cadhost/) or the folder set with
// setProfileDir (cadhost --profile DIR). Any string, the empty one included, round-trips. A
// dialog's values are stored in one transaction, so that two processes storing at once leave one
// process's set, never a mix.
#pragma once

#include <acui/Export.h>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace acui {

ACUI_API void setProfileDir(std::string_view dir); // empty restores the default
ACUI_API std::string profileDir();
// The INI file: <profileDir>/dialogdata.ini
ACUI_API std::string dialogDataFile();

// One dialog's values by key.
using DialogValues = std::map<std::string, std::string>;

struct DialogDataRead
{
    DialogValues values;
    // "PATH:LINE: why" for each damaged line (its value is left out, the others are read), or
    // "PATH: why" when the file cannot be read at all.
    std::vector<std::string> warnings;
};

ACUI_API DialogDataRead readDialogValues(std::string_view dialog);

// Stores the values under one lock, taken with a short bounded wait, and one atomic replacement
// of the file; other keys of the dialog and every other dialog's values stay as they are. Empty
// on success, otherwise what could not be done: "PATH: why".
ACUI_API std::string storeDialogValues(std::string_view dialog, const DialogValues& values);

// Another INI file kept the same way (the window's recent files in window.ini): the values of
// one group, read without a lock, and stored under the file's own lock with the same bounded wait.
ACUI_API DialogDataRead readIniFileGroup(const std::string& path, std::string_view group);
ACUI_API std::string storeIniFileGroup(const std::string& path, std::string_view group,
                                       const DialogValues& values);

// One key; warnings are not reported.
ACUI_API std::optional<std::string> readDialogData(std::string_view dialog, std::string_view key);
// False when the value could not be stored.
ACUI_API bool writeDialogData(std::string_view dialog, std::string_view key,
                              std::string_view value);

} // namespace acui
