// Building, tracking and dispatching the default context menu.
#include "ContextMenu.h"

#include <arxHeaders.h>
#include <cad/Host.h>
#include <memory>
#include <windows.h>

namespace cadhost {

namespace {

// Merges the modules' menus and the host's items into one popup, shows it and runs what was
// picked. An item's new id is its position in targets counted from 1, which leaves 0 to mean that
// nothing was chosen. A MenuTarget is therefore pushed before its item is appended with
// targets.size() as id, and targets[id - 1] leads back to the host action or to the module's
// context and original id.
struct MenuTarget
{
    AcEdUIContext* context = nullptr; // null: a host item
    UINT moduleId = 0;
    const HostMenuItem* hostItem = nullptr;
};

// DestroyMenu also destroys attached submenus, so freeing the top menu frees the copies hung into
// it.
struct MenuDeleter
{
    void operator()(HMENU__* menu) const { ::DestroyMenu(menu); }
};
using MenuHandle = std::unique_ptr<HMENU__, MenuDeleter>;

std::string menuText(HMENU menu, int pos)
{
    // Zeroed, so an item without text gives an empty string; longer texts are cut to 511
    // characters.
    char buffer[512] = {};
    ::GetMenuStringA(menu, static_cast<UINT>(pos), buffer, sizeof buffer, MF_BYPOSITION);
    return buffer;
}

// Copies `from` into `to`, giving every command item the next free id.
void copyMenu(HMENU from, HMENU to, AcEdUIContext* context, std::vector<MenuTarget>& targets)
{
    const int count = ::GetMenuItemCount(from);
    for (int pos = 0; pos < count; ++pos) {
        const UINT state = ::GetMenuState(from, static_cast<UINT>(pos), MF_BYPOSITION);
        const UINT greyed = state & (MF_GRAYED | MF_DISABLED);
        if (state & MF_SEPARATOR) {
            ::AppendMenuA(to, MF_SEPARATOR, 0, nullptr);
        } else if (HMENU sub = ::GetSubMenu(from, pos)) {
            HMENU copy = ::CreatePopupMenu();
            // The same targets list goes down the recursion, so ids run on through submenus: an
            // item, a submenu with one item and another item get 1, 2 and 3.
            copyMenu(sub, copy, context, targets);
            ::AppendMenuA(to, MF_POPUP | greyed, reinterpret_cast<UINT_PTR>(copy),
                          menuText(from, pos).c_str());
        } else {
            targets.push_back({context, ::GetMenuItemID(from, pos), nullptr});
            ::AppendMenuA(to, MF_STRING | greyed, targets.size(), menuText(from, pos).c_str());
        }
    }
}

} // namespace

void showDefaultContextMenu(const std::vector<HostMenuItem>& hostItems)
{
    MenuHandle menu(::CreatePopupMenu());
    std::vector<MenuTarget> targets;
    const AcDbObjectIdArray noSelection;
    for (const auto& entry : cad::defaultContextMenus()) {
        // Gives the module the chance to update its menu before it is read and copied.
        entry.context->OnUpdateMenu();
        auto* handle =
            static_cast<HMENU*>(entry.context->getMenuContext(AcRxClass::desc(), noSelection));
        // A context without a menu is skipped before anything is appended, so it leaves no empty
        // submenu.
        if (!handle || !*handle)
            continue;
        HMENU copy = ::CreatePopupMenu();
        copyMenu(*handle, copy, entry.context, targets);
        ::AppendMenuA(menu.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(copy),
                      entry.caption.c_str());
    }
    // The separator is added only when there is something on both sides of it.
    if (!hostItems.empty() && ::GetMenuItemCount(menu.get()) > 0)
        ::AppendMenuA(menu.get(), MF_SEPARATOR, 0, nullptr);
    for (const auto& item : hostItems) {
        // Points into the caller's vector, which outlives this call.
        targets.push_back({nullptr, 0, &item});
        ::AppendMenuA(menu.get(), MF_STRING, targets.size(), item.caption.c_str());
    }
    POINT at{};
    ::GetCursorPos(&at);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message; a
    // dismissed menu gives 0.
    const auto chosen = static_cast<std::size_t>(
        ::TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                         at.x, at.y, 0, nullptr, nullptr));
    // The menu is gone before the chosen action runs; targets holds no handles to it and stays
    // usable.
    menu.reset();
    if (chosen == 0 || chosen > targets.size())
        return;
    const MenuTarget& target = targets[chosen - 1];
    if (target.hostItem)
        target.hostItem->action();
    else
        target.context->onCommand(target.moduleId);
}

} // namespace cadhost
