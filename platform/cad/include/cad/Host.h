// What the host program (cadhost) installs into the cad library and asks of it: the command
// line's print sink and input source, commands, queued input, context menus, dialog parents,
// the file chooser, the working database and the state of loaded applications.
#pragma once

#include "../accmd.h"
#include "../aced.h"
#include "../dbapserv.h"
#include "../rxapiver.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cad {

// The host interface version that modules must answer from acrxGetApiVersion.
constexpr Adesk::UInt32 kApiVersion = ACRX_API_VERSION;

// --- Command line --------------------------------------------------------------------------
// Where acutPrintf's text goes (null: standard output, flushed at each call).
CAD_API void setPrintSink(std::function<void(std::string_view)> sink);
// Prints text through the sink, as acutPrintf does.
CAD_API void print(std::string_view text);

// Where prompts read their lines. The source shows the prompt (as given, e.g. "\nSelect
// objects: ") and echoes the line it returns in the transcript. std::nullopt is the end of the
// input, which the prompts take as Esc. The line is returned without its line end.
class InputSource
{
public:
    virtual ~InputSource() = default;
    virtual std::optional<std::string> readLine(std::string_view prompt) = 0;
};
// Not owned; null: the prompt goes to the print sink and the line is read from standard input.
CAD_API void setInputSource(InputSource* source);
// Reads one line through the installed source (or standard input).
CAD_API std::optional<std::string> readLine(std::string_view prompt);

// --- Commands ------------------------------------------------------------------------------
struct CommandEntry
{
    std::string group;
    std::string globalName;
    std::string localName;
    Adesk::Int32 flags = 0;
    AcRxFunctionPtr function = nullptr;
};
// The command the user means by name: its global name (a leading "_" allowed) or its local name,
// without regard to case; the group registered last wins. Null when none. The pointer stays valid
// until the command stack changes.
CAD_API const CommandEntry* findCommand(std::string_view name);
// Every registered command, groups in registration order.
CAD_API std::vector<CommandEntry> commands();

// --- Documents: strings sent with sendStringToExecute ----------------------------------------
struct PendingInput
{
    std::string text; // as sent, line feeds included ("OSTREL\n")
    bool echo = true;
};
// The oldest queued string, or nullopt; the host runs it as typed input.
CAD_API std::optional<PendingInput> takePendingInput();
CAD_API bool hasPendingInput();

// --- Default context menus -------------------------------------------------------------------
struct ContextMenuEntry
{
    AcEdUIContext* context = nullptr;
    const void* appId = nullptr;
    std::string caption;
};
// In registration order.
CAD_API std::vector<ContextMenuEntry> defaultContextMenus();

// --- Dialog parents --------------------------------------------------------------------------
CAD_API void setDialogParents(CWnd* view, CWnd* frame);

// --- File chooser ----------------------------------------------------------------------------
struct FileNavRequest
{
    std::string title;
    std::string defaultName;
    std::string extension; // without the dot; empty: all files
    std::string dialogName;
    int flags = 0;
};
// Called by acedGetFileNavDialog: the chosen path, or nullopt for cancel. When flag 4 is not set
// and the extension is not empty, a path without that extension gets ".ext" appended.
CAD_API void
setFileNavHandler(std::function<std::optional<std::string>(const FileNavRequest&)> handler);

// --- Working database ------------------------------------------------------------------------
// Makes db the working database and keeps it until replaced (the old one is destroyed: its ids
// name nothing afterwards, and open selection sets of it are emptied). Null leaves none.
CAD_API void setWorkingDatabase(std::unique_ptr<AcDbDatabase> db);
CAD_API AcDbDatabase* workingDatabase();
// Hands the working database over to the caller, leaving none.
CAD_API std::unique_ptr<AcDbDatabase> takeWorkingDatabase();

// --- Applications ----------------------------------------------------------------------------
struct AppState
{
    bool unlocked = false;   // acrxUnlockApplication was called: the user may unload it
    int dependencyLocks = 0; // lockApplication minus unlockApplication of the dynamic linker
    bool mdiAware = false;
};
CAD_API AppState appState(const void* appId);
// True when the application may be unloaded now (unlocked and no dependency locks).
CAD_API bool canUnloadApplication(const void* appId);
// Forgets an application's state after it was unloaded.
CAD_API void forgetApplication(const void* appId);

// --- Picking -------------------------------------------------------------------------------
// Half the side of the square pick box of a point pick, in drawing units. Default 0.01; the
// window sets it from its zoom (a few pixels).
CAD_API void setPickBoxSize(double halfSide);
CAD_API double pickBoxSize();
// True while acedSSGet waits at its prompt (the window turns clicks into picks only then).
CAD_API bool selectionActive();
// Called after every step of a running selection with the entities selected so far (the window
// highlights them), and once with an empty span when the selection ends.
CAD_API void setSelectionObserver(std::function<void(std::span<const AcDbObjectId>)> observer);

} // namespace cad
