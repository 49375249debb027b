// Start-up of the menus: the tracker's tags (code 6) reach the tag manager,
// and at the end they go with the tags the user put on hands. The menus
// themselves are opened by the window updater, as the item host of the menu
// icon and the groups.
#pragma once

void InstallMenus();
void UninstallMenus();
