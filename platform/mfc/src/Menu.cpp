// Menus: the HMENU records, CMenu, and TrackPopupMenu as a modal popup (QMenu in window mode,
// operator lines @menu ITEM / @menu none in batch mode).
#include "Modal.h"
#include "Window.h"

#include <QMenu>
#include <charconv>
#include <mfc/ModalDriver.h>
#include <set>

// Keeps menus as heap records in a registry of live handles and runs popups modally on top of
// them. The plain functions check a handle against the registry before touching its record, and
// CMenu forwards to them. A record owns its submenus and the wrapper FromHandle caches for it, so
// destroying the root frees the whole tree. TrackPopupMenu copies the records into a QMenu, waits
// for a choice made in Qt or through MenuModal, then returns the id or posts it to the owner.
struct HMENU__
{
    struct Item
    {
        // Command id; stays 0 for an item that opens a submenu.
        UINT id = 0;
        std::string text;
        // MF_ bits without MF_POPUP, which is stripped on the way in; a non-null popup is what
        // marks a submenu.
        UINT flags = 0;
        HMENU popup = nullptr; // owned
    };
    std::vector<Item> items;
    // Wrapper made on demand by FromHandle. It dies with the record and must not destroy the menu
    // itself.
    std::unique_ptr<CMenu> temporary;
};

using namespace mfc::detail;

namespace {

std::set<HMENU>& liveMenus()
{
    static auto& menus = *new std::set<HMENU>; // never destroyed: modules may still call at exit
    return menus;
}

HMENU newMenu()
{
    HMENU m = new HMENU__;
    liveMenus().insert(m);
    return m;
}

// Looks the pointer up without dereferencing it, so null or a handle already erased from the
// registry fails before any member is read.
bool valid(HMENU m)
{
    return m && liveMenus().count(m);
}

// With MF_BYPOSITION, id is an index into this menu alone. Otherwise it is a command id searched
// depth first through the submenus, and the first match wins. Separators and submenu entries never
// match by id.
HMENU__::Item* findItem(HMENU menu, UINT id, UINT flags, HMENU* owner = nullptr)
{
    if (!valid(menu))
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (id >= menu->items.size())
            return nullptr;
        if (owner)
            *owner = menu;
        return &menu->items[id];
    }
    for (auto& item : menu->items) {
        if (!item.popup && !(item.flags & MF_SEPARATOR) && item.id == id) {
            if (owner)
                *owner = menu;
            return &item;
        }
        if (item.popup) {
            if (auto* found = findItem(item.popup, id, flags, owner))
                return found;
        }
    }
    return nullptr;
}

bool usable(const HMENU__::Item& item)
{
    return !(item.flags & (MF_GRAYED | MF_DISABLED));
}

// The open popup: the menu and the submenus opened by choosing them.
class MenuModal : public ModalSession
{
public:
    explicit MenuModal(HMENU menu) { m_levels.push_back(menu); }
    // 0 until an item is chosen, so a cancelled popup reports 0.
    UINT m_chosen = 0;
    QMenu* m_widget = nullptr;

    std::string kind() const override { return "menu"; }
    QWidget* widget() const override { return m_widget; }
    void cancel() override { finish(); }
    mfc::OperatorResult apply(std::string_view verb, std::string_view args) override
    {
        if (verb != "menu")
            return failure("@" + std::string(verb) + " does not apply to a popup menu");
        if (args == "none") {
            finish();
            return {};
        }
        // Only the innermost opened level is searched; an operator reaches a nested item with one
        // @menu line per level.
        HMENU level = m_levels.back();
        UINT id = 0;
        // The argument counts as an id only if all of it parses as a number: "12" is an id, while
        // "12 pt" is matched against the item text.
        auto [end, ec] = std::from_chars(args.data(), args.data() + args.size(), id);
        bool byId = ec == std::errc() && end == args.data() + args.size();
        for (auto& item : level->items) {
            if (item.flags & MF_SEPARATOR)
                continue;
            // Submenus have no id of their own, so they can be opened only by their text.
            bool match = byId ? (!item.popup && item.id == id) : withoutMnemonic(item.text) == args;
            if (!match)
                continue;
            if (!usable(item))
                return failure("menu item " + quoted(withoutMnemonic(item.text)) + " is disabled");
            if (item.popup) {
                // The session goes on without finish(), and the next @menu line applies to the
                // submenu.
                m_levels.push_back(item.popup);
                return {};
            }
            m_chosen = item.id;
            finish();
            return {};
        }
        return failure("the menu has no item " + std::string(args));
    }
    void dump(std::string& out) const override
    {
        out += "menu\n";
        for (const auto& item : m_levels.back()->items) {
            if (item.flags & MF_SEPARATOR) {
                out += "  separator\n";
                continue;
            }
            // MF_GRAYED wins when both bits are set.
            std::string state = (item.flags & MF_GRAYED)
                                    ? "grayed"
                                    : ((item.flags & MF_DISABLED) ? "disabled" : "enabled");
            if (item.popup)
                out += "  popup " + quoted(item.text) + " " + state + "\n";
            else
                out += "  item " + std::to_string(item.id) + " " + quoted(item.text) + " " + state +
                       "\n";
        }
    }

private:
    // Path from the root menu to the open submenu. It is never empty, since the constructor pushes
    // the root, so back() is valid.
    std::vector<HMENU> m_levels;
};

// Recurses so that items at every depth write to the same chosen variable, which must outlive any
// triggering of the QMenu's actions.
void fillQMenu(QMenu* qmenu, HMENU menu, UINT* chosen)
{
    for (const auto& item : menu->items) {
        if (item.flags & MF_SEPARATOR) {
            qmenu->addSeparator();
            continue;
        }
        QString text = QString::fromUtf8(item.text.c_str());
        if (item.popup) {
            QMenu* sub = qmenu->addMenu(text);
            sub->setEnabled(usable(item));
            fillQMenu(sub, item.popup, chosen);
            continue;
        }
        QAction* a = qmenu->addAction(text);
        a->setEnabled(usable(item));
        // A QAction shows a check mark only when it is checkable, so unchecked items are left as
        // plain ones.
        a->setCheckable((item.flags & MF_CHECKED) != 0);
        a->setChecked((item.flags & MF_CHECKED) != 0);
        UINT id = item.id;
        QObject::connect(a, &QAction::triggered, qmenu, [chosen, id] { *chosen = id; });
    }
}

} // namespace

HMENU buildMenu(const mfc::ResList<mfc::MenuItem>& items)
{
    HMENU menu = newMenu();
    for (const mfc::MenuItem& r : items) {
        HMENU__::Item item;
        item.id = r.id;
        item.text = r.text ? r.text : "";
        item.flags = r.flags & ~static_cast<UINT>(MF_POPUP);
        // MF_POPUP alone is enough: an empty submenu still gets its own record and is not mistaken
        // for a command.
        if (!r.items.empty() || (r.flags & MF_POPUP))
            item.popup = buildMenu(r.items);
        menu->items.push_back(std::move(item));
    }
    return menu;
}

HMENU CreatePopupMenu()
{
    return newMenu();
}

// With MF_POPUP, idNewItem carries a submenu handle rather than an id, and the parent owns that
// submenu from then on. An invalid submenu handle leaves the menu unchanged.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR text)
{
    if (!valid(menu))
        return FALSE;
    HMENU__::Item item;
    item.flags = flags & ~static_cast<UINT>(MF_POPUP);
    item.text = text && !(flags & MF_SEPARATOR) ? text : "";
    if (flags & MF_POPUP) {
        HMENU sub = reinterpret_cast<HMENU>(idNewItem);
        if (!valid(sub))
            return FALSE;
        item.popup = sub;
    } else {
        item.id = static_cast<UINT>(idNewItem);
    }
    menu->items.push_back(std::move(item));
    return TRUE;
}

// Frees the submenus first, then this record. Destroying a handle that is no longer registered
// returns FALSE and does nothing.
BOOL DestroyMenu(HMENU menu)
{
    if (!valid(menu))
        return FALSE;
    for (auto& item : menu->items) {
        if (item.popup)
            DestroyMenu(item.popup);
    }
    liveMenus().erase(menu);
    // Deleting the record also deletes this wrapper; with its handle cleared, the wrapper's
    // destructor finds nothing to destroy.
    if (menu->temporary)
        menu->temporary->m_hMenu = nullptr;
    delete menu;
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int pos)
{
    if (!valid(menu) || pos < 0 || pos >= static_cast<int>(menu->items.size()))
        return nullptr;
    return menu->items[static_cast<size_t>(pos)].popup;
}

int GetMenuItemCount(HMENU menu)
{
    return valid(menu) ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos)
{
    if (!valid(menu) || pos < 0 || pos >= static_cast<int>(menu->items.size()))
        return 0xFFFFFFFF;
    const auto& item = menu->items[static_cast<size_t>(pos)];
    // A submenu entry gives the same 0xFFFFFFFF as a bad position.
    return item.popup ? 0xFFFFFFFF : item.id;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags)
{
    auto* item = findItem(menu, id, flags);
    return item ? item->flags : 0xFFFFFFFF;
}

int GetMenuStringA(HMENU menu, UINT id, LPSTR buffer, int maxCount, UINT flags)
{
    auto* item = findItem(menu, id, flags);
    if (!item)
        return 0;
    // Without a buffer the result is the full text length, not counting the terminator.
    if (!buffer || maxCount <= 0)
        return static_cast<int>(item->text.size());
    // One byte is kept for the terminator: "Delete" with maxCount 5 copies "Dele" and returns 4.
    size_t n = std::min(item->text.size(), static_cast<size_t>(maxCount - 1));
    std::copy_n(item->text.data(), n, buffer);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// Returns the earlier MF_GRAYED and MF_DISABLED bits, or -1 if no item matches. Passing neither
// bit enables the item, and other flags such as MF_CHECKED are kept.
BOOL EnableMenuItem(HMENU menu, UINT id, UINT enable)
{
    auto* item = findItem(menu, id, enable & MF_BYPOSITION);
    if (!item)
        return -1;
    UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) |
                  (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

// Shows the popup at (x, y); the chosen command goes to the owner as WM_COMMAND after the
// popup has closed, or is returned with TPM_RETURNCMD.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, LPCRECT)
{
    // Without TPM_RETURNCMD the choice is delivered as a message, so a live owner window is
    // required.
    if (!valid(menu) || (!(flags & TPM_RETURNCMD) && !isWindow(owner)))
        return FALSE;
    mfc::ensureApplication();
    QMenu qmenu(isWindow(owner) ? owner->widget() : nullptr);
    MenuModal thing(menu);
    thing.m_widget = &qmenu;
    UINT chosen = 0;
    fillQMenu(&qmenu, menu, &chosen);
    // With a driver, runModal waits and the session holds the choice. Without one, exec() blocks
    // and the action handlers fill in chosen.
    if (mfc::modalDriver()) {
        qmenu.popup(QPoint(x, y));
        runModal(thing);
        chosen = thing.m_chosen;
    } else {
        qmenu.exec(QPoint(x, y));
    }
    qmenu.hide();
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    // 0 means nothing was chosen, so no command is posted.
    if (chosen && !(flags & TPM_NONOTIFY))
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu()
{
    // The cached wrapper is being deleted directly: release() keeps the record from deleting it
    // again, and the menu stays alive. Any other CMenu destroys the menu it holds.
    if (m_hMenu && valid(m_hMenu) && m_hMenu->temporary.get() == this) {
        (void)m_hMenu->temporary.release();
        return;
    }
    DestroyMenu();
}

BOOL CMenu::Attach(HMENU menu)
{
    if (!valid(menu))
        return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    return std::exchange(m_hMenu, nullptr);
}

BOOL CMenu::LoadMenu(UINT id)
{
    return LoadMenu(MAKEINTRESOURCE(id));
}

BOOL CMenu::LoadMenu(LPCTSTR name)
{
    // If loading gives no valid menu, Attach returns FALSE and the current handle stays.
    return Attach(::LoadMenuA(AfxFindResourceHandle(name, RT_MENU), name));
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR text)
{
    return ::AppendMenuA(m_hMenu, flags, id, text);
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // Detach clears m_hMenu before the record is freed, so this object never holds the dead
    // handle.
    return ::DestroyMenu(Detach());
}

// Repeated calls for one menu return the same wrapper, valid until that menu is destroyed. Callers
// need not delete it.
CMenu* CMenu::FromHandle(HMENU menu)
{
    if (!valid(menu))
        return nullptr;
    if (!menu->temporary) {
        menu->temporary = std::make_unique<CMenu>();
        menu->temporary->m_hMenu = menu;
    }
    return menu->temporary.get();
}

CMenu* CMenu::GetSubMenu(int pos) const
{
    return FromHandle(::GetSubMenu(m_hMenu, pos));
}
UINT CMenu::GetMenuItemCount() const
{
    // An invalid menu's -1 becomes 0xFFFFFFFF here.
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}
UINT CMenu::GetMenuItemID(int pos) const
{
    return ::GetMenuItemID(m_hMenu, pos);
}
UINT CMenu::GetMenuState(UINT id, UINT flags) const
{
    return ::GetMenuState(m_hMenu, id, flags);
}

UINT CMenu::EnableMenuItem(UINT id, UINT enable)
{
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, id, enable));
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect)
{
    // A null owner works only together with TPM_RETURNCMD.
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
