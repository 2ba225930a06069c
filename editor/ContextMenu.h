// The default context menu of the drawing: every entry modules registered, each as a
// submenu under its caption, then the host's own items. The module menus are copied with
// fresh ids, so entries of two modules never clash and no module's menu is destroyed.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cadhost {

// An item of the host's own, shown after the module entries.
struct HostMenuItem
{
    std::string caption;
    std::function<void()> action;
};

// Shows the menu with the framework's popup menu (so that in batch mode `@menu` answers it)
// and runs what was chosen: a module item's id goes to its context object's onCommand.
void showDefaultContextMenu(const std::vector<HostMenuItem>& hostItems);

} // namespace cadhost
