// Where the menus meet the table display: the menu icon's clicks, the group
// menu of the window updater, the pending tag of the next hand and the
// tracker's tags (code 6). The program installs them at start-up.
#pragma once

#include <memory>

#include "display/menus/flag_menu.h"
#include "display/menus/table_menu.h"

class WindowUpdaterHud;
class TableItemHudMenu;

void InstallMenus();
void UninstallMenus();

// What the table's menus show now (GUI thread; takes the item's lock).
TableMenuState TableMenuStateOf(const std::shared_ptr<WindowUpdaterHud>& updater,
                                const std::shared_ptr<TableItemHudMenu>& item);
FlagMenuState FlagMenuStateOf(const std::shared_ptr<WindowUpdaterHud>& updater,
                              const std::shared_ptr<TableItemHudMenu>& item);
