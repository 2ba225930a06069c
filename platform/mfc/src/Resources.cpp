// Modules' resource tables, the resource search chain of extension modules, and loading of
// strings, dialog templates, menus, icons and cursors from them.
#include "Gdi.h"
#include "Window.h"

#include <afxdllx.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <mfc/Resources.h>
#include <string>
#include <vector>

// Keeps a record for each attached module, with its resource table and the icons and cursors
// already made from it, and answers resource lookups from these records. attachModule creates the
// record, whose address is the module's HINSTANCE, and resourceTable checks a handle against the
// list before it reads the record. AfxFindResourceHandle tries the current resource handle and
// then the extension libraries, newest first; CString::LoadString also walks that chain itself.
// The list, the chain, the current handle and the current cursor are process-wide and carry no
// lock.
struct HINSTANCE__
{
    std::string name;
    const mfc::ResourceTable* table = nullptr;
    // Filled on demand by LoadIconA and LoadCursorA. The record owns the images, so handles to
    // them last until the module is detached.
    std::map<UINT, std::unique_ptr<HICON__>> icons;
    std::map<UINT, std::unique_ptr<HCURSOR__>> cursors;
};

namespace {

std::vector<std::unique_ptr<HINSTANCE__>>& instances()
{
    static auto& list = *new std::vector<std::unique_ptr<HINSTANCE__>>; // never destroyed: modules
                                                                        // may still call at exit
    return list;
}

// The resource search chain, newest first.
std::vector<CDynLinkLibrary*>& chain()
{
    static auto& libraries =
        *new std::vector<CDynLinkLibrary*>; // never destroyed: modules may still call at exit
    return libraries;
}

// Null means that none was set; AfxGetResourceHandle then answers with the host's instance.
HINSTANCE& resourceHandleSlot()
{
    static HINSTANCE handle = nullptr;
    return handle;
}

// Compares addresses only and does not read through h, so a handle whose record is already gone
// can be asked about.
bool validInstance(HINSTANCE h)
{
    return h && std::any_of(instances().begin(), instances().end(),
                            [h](const auto& p) { return p.get() == h; });
}

// A resource name is either a small number carried in the pointer itself or a real string.
// MAKEINTRESOURCE(101) gives 101; a real string gives 0, and the lookup then runs for id 0.
UINT intId(LPCTSTR name)
{
    return IS_INTRESOURCE(name) ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)) : 0;
}

// A linear search: the first of several items with the same id wins. The result points into the
// module's table, not at a copy.
template <class List> auto findById(const List& list, UINT id) -> decltype(&*list.begin())
{
    for (const auto& item : list) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

// Two pairs of type numbers share a list: 3 and 14 look among the icons, 1 and 12 among the
// cursors. An unknown type or a module without a table holds nothing.
bool holds(HINSTANCE h, UINT id, UINT type)
{
    const mfc::ResourceTable* t = mfc::resourceTable(h);
    if (!t)
        return false;
    switch (type) {
    case 5:
        return findById(t->dialogs, id) != nullptr;
    case 4:
        return findById(t->menus, id) != nullptr;
    case 6:
        return findById(t->strings, id) != nullptr;
    case 3:
    case 14:
        return findById(t->icons, id) != nullptr;
    case 1:
    case 12:
        return findById(t->cursors, id) != nullptr;
    default:
        return false;
    }
}

// Missing or unreadable data gives a null image, which passes through the conversion and through
// scaled(), so callers test for it at the end.
QImage decode(const mfc::ImageData* data)
{
    QImage image;
    if (data && data->bytes)
        image.loadFromData(data->bytes, static_cast<int>(data->size));
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Stretches to a square without keeping the proportions: 48 by 24 becomes 32 by 32 for size 32.
QImage scaled(const QImage& image, int size)
{
    if (image.isNull() || (image.width() == size && image.height() == size))
        return image;
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace

namespace mfc {

// The list holds pointers to the records, so a handle stays good when the list grows. The table is
// not copied and must outlive the attachment.
HINSTANCE attachModule(const ResourceTable* table, const char* name)
{
    auto instance = std::make_unique<HINSTANCE__>();
    instance->name = name ? name : "";
    instance->table = table;
    HINSTANCE h = instance.get();
    instances().push_back(std::move(instance));
    return h;
}

// Erasing the record also destroys its cached icons and cursors, so the handles given out for them
// end here.
void detachModule(HINSTANCE instance)
{
    detail::forgetMessageMaps();
    auto& list = instances();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [instance](const auto& p) { return p.get() == instance; }),
               list.end());
}

const ResourceTable* resourceTable(HINSTANCE instance)
{
    return validInstance(instance) ? instance->table : nullptr;
}

// Attached on the first call and without a table, so a lookup in the host itself finds nothing.
HINSTANCE hostInstance()
{
    static HINSTANCE host = attachModule(nullptr, "cadhost");
    return host;
}

} // namespace mfc

const mfc::DialogResource* findDialogTemplate(HINSTANCE instance, UINT id)
{
    const mfc::ResourceTable* t = mfc::resourceTable(instance);
    return t ? findById(t->dialogs, id) : nullptr;
}

HINSTANCE AfxGetResourceHandle()
{
    return resourceHandleSlot() ? resourceHandleSlot() : mfc::hostInstance();
}
void AfxSetResourceHandle(HINSTANCE instance)
{
    resourceHandleSlot() = instance;
}
// When no module holds the resource the answer is still the current handle, so a result does not
// prove that the resource exists. Libraries marked as system ones are passed over.
HINSTANCE AfxFindResourceHandle(LPCTSTR name, LPCTSTR type)
{
    UINT id = intId(name);
    UINT kind = intId(type);
    if (holds(AfxGetResourceHandle(), id, kind))
        return AfxGetResourceHandle();
    for (CDynLinkLibrary* library : chain()) {
        if (!library->m_bSystem && holds(library->m_hResource, id, kind))
            return library->m_hResource;
    }
    return AfxGetResourceHandle();
}

// When the string is found nowhere, the old text stays and the answer is FALSE.
BOOL CString::LoadString(UINT id)
{
    HINSTANCE h = AfxFindResourceHandle(MAKEINTRESOURCE((id >> 4) + 1), RT_STRING);
    const mfc::ResourceTable* t = mfc::resourceTable(h);
    const mfc::StringResource* s = t ? findById(t->strings, id) : nullptr;
    if (!s) {
        // Here each library's table is asked for the string's own id, system libraries included.
        for (CDynLinkLibrary* library : chain()) {
            const mfc::ResourceTable* lt = mfc::resourceTable(library->m_hResource);
            if ((s = lt ? findById(lt->strings, id) : nullptr))
                break;
        }
    }
    if (!s)
        return FALSE;
    *this = s->text;
    return TRUE;
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT)
{
    CString text;
    // A missing string still shows a box, with its number as the text: "(string 57)".
    if (!text.LoadString(idPrompt))
        text.Format("(string %u)", idPrompt);
    return AfxMessageBox(text, type);
}

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(system)
{
    // The newest library goes first and so is searched first. The chain does not own its entries;
    // the destructor takes them out.
    chain().insert(chain().begin(), this);
}

CDynLinkLibrary::~CDynLinkLibrary()
{
    auto& c = chain();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

// A second call for an initialized state changes nothing, even with another module. The module
// must have been attached before, or the answer is FALSE.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule)
{
    if (state.bInitialized)
        return TRUE;
    if (!validInstance(hModule))
        return FALSE;
    state.hModule = hModule;
    state.hResource = hModule;
    state.pFirstSharedClass = nullptr;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL)
{
    if (!state.bInitialized)
        return;
    // Collected first, because each delete takes the library out of the chain and would upset a
    // loop running over it.
    std::vector<CDynLinkLibrary*> mine;
    for (CDynLinkLibrary* library : chain()) {
        if (library->m_hModule == state.hModule)
            mine.push_back(library);
    }
    for (CDynLinkLibrary* library : mine)
        delete library;
    state.bInitialized = FALSE;
}

// Menus, icons and cursors from a module's table.
HMENU buildMenu(const mfc::ResList<mfc::MenuItem>& items);

// Unlike icons and cursors, no menu is kept here: each call runs buildMenu again.
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name)
{
    const mfc::ResourceTable* t = mfc::resourceTable(instance);
    const mfc::MenuResource* m = t ? findById(t->menus, intId(name)) : nullptr;
    return m ? buildMenu(m->items) : nullptr;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    UINT id = intId(name);
    if (!instance) {
        static HICON__ system = [] {
            HICON__ icon;
            icon.large = QImage(32, 32, QImage::Format_ARGB32);
            icon.large.fill(QColor(255, 200, 0));
            icon.small = scaled(icon.large, 16);
            icon.shared = true;
            return icon;
        }();
        // Both ids share one plain coloured square; without a module, other ids give null.
        return (id == 32512 || id == 32515) ? &system : nullptr;
    }
    const mfc::ResourceTable* t = mfc::resourceTable(instance);
    const mfc::IconResource* r = t ? findById(t->icons, id) : nullptr;
    if (!r)
        return nullptr;
    auto& slot = instance->icons[id];
    // The slot stays empty when decoding fails, so the next call tries again.
    if (!slot) {
        auto icon = std::make_unique<HICON__>();
        QImage small = decode(r->small);
        QImage large = decode(r->large);
        // Either size stands in for the other: with only a small image, the large one is that
        // image scaled to 32. The large one is therefore null only when both are missing, and the
        // test below needs no more than that.
        icon->large = scaled(large.isNull() ? small : large, 32);
        icon->small = scaled(small.isNull() ? large : small, 16);
        icon->shared = true;
        if (icon->large.isNull())
            return nullptr;
        slot = std::move(icon);
    }
    return slot.get();
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    UINT id = intId(name);
    if (!instance) {
        static HCURSOR__ arrow = [] {
            HCURSOR__ c;
            c.shared = true;
            return c;
        }();
        // This whole range of ids shares one cursor without an image, which HCURSOR__::cursor()
        // turns into Qt's arrow.
        return id >= 32512 && id <= 32650 ? &arrow : nullptr;
    }
    const mfc::ResourceTable* t = mfc::resourceTable(instance);
    const mfc::CursorResource* r = t ? findById(t->cursors, id) : nullptr;
    if (!r)
        return nullptr;
    auto& slot = instance->cursors[id];
    if (!slot) {
        auto cursor = std::make_unique<HCURSOR__>();
        cursor->image = scaled(decode(r->image), 32);
        cursor->hotX = r->hotX;
        cursor->hotY = r->hotY;
        cursor->shared = true;
        if (cursor->image.isNull())
            return nullptr;
        slot = std::move(cursor);
    }
    return slot.get();
}

QCursor HCURSOR__::cursor() const
{
    if (image.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

namespace {
HCURSOR& currentCursor()
{
    static HCURSOR cursor = nullptr;
    return cursor;
}
} // namespace

// Only records the handle; no Qt cursor is changed here. The previous handle is returned so that
// the caller can put it back, null on the first call.
HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = currentCursor();
    currentCursor() = cursor;
    return previous;
}

HCURSOR GetCursor()
{
    return currentCursor();
}
