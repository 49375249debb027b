#pragma once
// What an item needs from the table it is shown on: the updater key (the
// table id of the commands it sends), the pointer's screen position, the
// menus a click opens (the group menu, the menu icon's flag and table menus),
// the table-select list, and the tag of a finished hand. The window updater
// implements it; tests use a fake.
//
// Clicks reach the host on the GUI thread with the updater's lock and the
// item-table lock held; the tag of a finished hand on the receive thread
// with the updater's lock and the menu icon's lock held.

#include <cstdint>

#include <wx/gdicmn.h>
#include <wx/string.h>

class TableItemHudGroup;
class TableItemHudMenu;

class ItemHost {
 public:
  virtual ~ItemHost() = default;
  // The updater key: the table id of every table action sent for this table.
  virtual std::uint32_t HostKey() const = 0;
  // The mouse pointer's position on the screen, now.
  virtual wxPoint PointerScreenPosition() const = 0;
  // A right click on a group with a player: pop up the group menu.
  virtual void ShowGroupMenu(TableItemHudGroup& group, const wxString& playerName, std::uint32_t playerFlags) {
    (void)group, (void)playerName, (void)playerFlags;
  }
  // A click on the menu icon: pop up its flag menu (the left half of the main
  // icon) or its table menu.
  virtual void ShowFlagMenu(TableItemHudMenu& icon) { (void)icon; }
  virtual void ShowTableMenu(TableItemHudMenu& icon) { (void)icon; }
  // The tag chosen for the hand in progress, now that the hand finished:
  // toggle it on the hand.
  virtual void TagHand(const wxString& handNumber, const wxString& tag) { (void)handNumber, (void)tag; }
  // The table-select buttons: move the selection by `step` (the list is
  // refreshed once the click is handled), or send the chosen table.
  virtual void StepTableSelect(int step) { (void)step; }
  virtual void SendTableChoice() {}
};
