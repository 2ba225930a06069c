// The editor side of the host interface: documents and queued input, default context menus,
// dialog parents and the file chooser.
#include "acdocman.h"
#include "acutads.h"
#include "cad/AsciiText.h"
#include "cad/DatabaseQueries.h"
#include "cad/Host.h"

#include <algorithm>
#include <deque>

// Connects code written against the editor interface with the host that embeds it, through one
// shared EditorState. Strings from sendStringToExecute wait in a queue until the host collects
// them with takePendingInput, and context menus are kept by context pointer for the host to list.
// In the other direction the host supplies the dialog parents and the file chooser, which the aced
// functions then hand out or call.
ACRX_DEFINE_MEMBERS(AcEdUIContext, AcRxObject)
ACRX_DEFINE_MEMBERS(AcApDocument, AcRxObject)
ACRX_DEFINE_MEMBERS(AcApDocManager, AcRxObject)

namespace {

struct EditorState
{
    std::deque<cad::PendingInput> pending;
    // Holds at most one entry per context, which acedAddDefaultContextMenu enforces.
    std::vector<cad::ContextMenuEntry> menus;
    CWnd* view = nullptr;
    CWnd* frame = nullptr;
    // Empty until the host sets it; a handler that returns no path means the user cancelled.
    std::function<std::optional<std::string>(const cad::FileNavRequest&)> fileNav;
};

EditorState& state()
{
    // Built on first use, so it is ready even for calls made during static initialization.
    static EditorState s_state;
    return s_state;
}

bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
    // The length test comes first because the subtraction would wrap around for a text shorter
    // than the suffix.
    return text.size() >= suffix.size() &&
           cad::equalIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

} // namespace

// --- Documents -------------------------------------------------------------------------------

AcApDocument::AcApDocument() = default;
AcApDocument::~AcApDocument() = default;

AcDbDatabase* AcApDocument::database() const
{
    return cad::workingDatabase();
}

const ACHAR* AcApDocument::fileName() const
{
    const AcDbDatabase* db = database();
    // The pointer leads into the database's own string, so it should not be kept across a change
    // of file name or working database.
    return db ? cad::fileName(*db).c_str() : "";
}

AcApDocManager::AcApDocManager() = default;
AcApDocManager::~AcApDocManager() = default;

AcApDocument* AcApDocManager::curDocument() const
{
    static AcApDocument s_document;
    return &s_document;
}

Acad::ErrorStatus AcApDocManager::sendStringToExecute(AcApDocument* doc, const ACHAR* string, bool,
                                                      bool, bool bEchoString)
{
    if (!doc || !string)
        return Acad::eInvalidInput;
    // The string is queued, not run, and the two unnamed flags have no effect.
    state().pending.push_back({string, bEchoString});
    return Acad::eOk;
}

AcApDocManager* acDocManagerPtr()
{
    static AcApDocManager s_manager;
    return &s_manager;
}

// --- Context menus ---------------------------------------------------------------------------

AcEdUIContext::~AcEdUIContext() = default;

void AcEdUIContext::OnUpdateMenu() {}

bool acedAddDefaultContextMenu(AcEdUIContext* context, const void* appId, const ACHAR* appName)
{
    auto& menus = state().menus;
    if (!context || std::any_of(menus.begin(), menus.end(),
                                [&](const auto& m) { return m.context == context; }))
        return false;
    menus.push_back({context, appId, appName ? appName : ""});
    return true;
}

bool acedRemoveDefaultContextMenu(AcEdUIContext* context)
{
    return std::erase_if(state().menus, [&](const auto& m) { return m.context == context; }) > 0;
}

// --- Dialog parents and the file chooser -----------------------------------------------------

CWnd* acedGetAcadDwgView()
{
    return state().view;
}

CWnd* acedGetAcadFrame()
{
    return state().frame;
}

int acedGetFileNavDialog(const ACHAR* title, const ACHAR* defaultName, const ACHAR* extension,
                         const ACHAR* dialogName, int flags, struct resbuf** result)
{
    if (!result)
        return RTERROR;
    // Whatever *result holds is released, so the caller must initialize it. Clearing it afterwards
    // keeps the error and cancel returns from leaving a dangling pointer.
    acutRelRb(*result);
    *result = nullptr;
    if (!state().fileNav)
        return RTERROR;
    const cad::FileNavRequest request{title ? title : "", defaultName ? defaultName : "",
                                      extension ? extension : "", dialogName ? dialogName : "",
                                      flags};
    std::optional<std::string> path = state().fileNav(request);
    if (!path)
        return RTCAN;
    // With extension "dxf", "plan" becomes "plan.dxf" and "PLAN.DXF" stays as it is. Flag bit 4
    // leaves the handler's path untouched.
    if (!(flags & 4) && !request.extension.empty() &&
        !endsWithNoCase(*path, "." + request.extension))
        *path += "." + request.extension;
    resbuf* rb = acutNewRb(RTSTR);
    // The chain belongs to the caller, who frees it with acutRelRb.
    rb->resval.rstring = acutNewString(path->c_str());
    *result = rb;
    return RTNORM;
}

namespace cad {

std::optional<PendingInput> takePendingInput()
{
    auto& pending = state().pending;
    if (pending.empty())
        return std::nullopt;
    // Moved out before pop_front, which destroys the element.
    PendingInput next = std::move(pending.front());
    pending.pop_front();
    return next;
}

bool hasPendingInput()
{
    return !state().pending.empty();
}

std::vector<ContextMenuEntry> defaultContextMenus()
{
    // A copy, so a menu handler may add or remove menus while the host goes through the list.
    return state().menus;
}

void setDialogParents(CWnd* view, CWnd* frame)
{
    state().view = view;
    state().frame = frame;
}

void setFileNavHandler(std::function<std::optional<std::string>(const FileNavRequest&)> handler)
{
    state().fileNav = std::move(handler);
}

} // namespace cad
