#pragma once
// What an item needs from the table it is shown on while it handles a click:
// the updater key (the table id of the commands it sends), the pointer's
// screen position, the group menu and the table-select list. The window updater implements it;
// tests use a fake.

#include <cstdint>

#include <wx/gdicmn.h>
#include <wx/string.h>

class TableItemHudGroup;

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
  // The table-select buttons: move the selection by `step` (the list is
  // refreshed once the click is handled), or send the chosen table.
  virtual void StepTableSelect(int step) { (void)step; }
  virtual void SendTableChoice() {}
};
