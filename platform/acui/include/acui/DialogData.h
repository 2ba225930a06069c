// The dialog data store behind CAdUiDialog: strings per dialog name and key in an INI file
// (QSettings), under $XDG_CONFIG_HOME/cadhost/ (default ~/.config/cadhost/) or the folder set
// with setProfileDir (cadhost --profile DIR). Any string, the empty one included, round-trips.
#pragma once

#include <adui.h>
#include <optional>
#include <string>
#include <string_view>

namespace acui {

ACUI_API void setProfileDir(std::string_view dir); // empty restores the default
ACUI_API std::string profileDir();
// The INI file: <profileDir>/dialogdata.ini
ACUI_API std::string dialogDataFile();

ACUI_API std::optional<std::string> readDialogData(std::string_view dialog, std::string_view key);
// False when the value could not be stored.
ACUI_API bool writeDialogData(std::string_view dialog, std::string_view key,
                              std::string_view value);

} // namespace acui
