// The host's file chooser for acedGetFileNavDialog, on the framework's chooser, with the
// host's flags: 1 new file (overwrite warning), 4 any extension, 16 default is a folder,
// 32 no overwrite warning. Flags 2 (no typing button) and 8 (library search) change nothing
// here.
#include "HostSession.h"

#include <cad/Host.h>
#include <mfc/FileChooser.h>

namespace cadhost {

namespace {

constexpr int kNewFile = 1;
constexpr int kAnyExtension = 4;
constexpr int kNoOverwriteWarning = 32;

mfc::FileChooserRequest chooserRequest(const cad::FileNavRequest& nav)
{
    mfc::FileChooserRequest request;
    request.title = nav.title;
    request.save = (nav.flags & kNewFile) != 0;
    request.mustExist = !request.save;
    request.overwritePrompt = request.save && !(nav.flags & kNoOverwriteWarning);
    request.initialPath = nav.defaultName;
    const bool anyExtension = (nav.flags & kAnyExtension) != 0 || nav.extension.empty();
    if (!anyExtension) {
        request.defaultExtension = nav.extension;
        request.filters.push_back({"*." + nav.extension, "*." + nav.extension});
    } else {
        if (!nav.extension.empty())
            request.filters.push_back({"*." + nav.extension, "*." + nav.extension});
        request.filters.push_back({"All files (*)", "*"});
    }
    return request;
}

} // namespace

void installFileNavHandler()
{
    cad::setFileNavHandler(
        [](const cad::FileNavRequest& nav) { return mfc::chooseFile(chooserRequest(nav)); });
}

} // namespace cadhost
