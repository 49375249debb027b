// A menu as plain data: the tree of entries (ids, labels, kinds, check marks,
// enabled flags, images) and what each entry does when chosen. Menus are
// built as models without any window, so their contents and their commands
// can be checked headlessly; wx_menu.h turns a model into the real menu.
//
// Entries keep no pointer to an updater or an item: what a choice needs is
// captured as keys, strings, shared handles or weak references, so a menu
// whose table went away while it was open does no harm.
//
// Threads and locks of every menu in this folder: a menu is built on the GUI
// thread, inside the render tick's click (the window updater, as the item
// host, holds its own lock and the item-table lock), and reads the menu
// icon's state under the icon's lock; it is popped up later through
// PopupMenuSignal. A choice runs on the GUI thread from the menu's event,
// outside the tick and with no lock held: it takes the table's lock
// (MenuTable::Mutex) to change the locked or shown flag, the icon's lock for
// its hand records and viewer, and the tag manager's lock for a tag. The
// tracker's tags (code 6) reach the tag manager on the receive thread.
#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

enum class MenuEntryKind { Plain, Check, Separator, Submenu };

struct MenuEntry {
  int id = -1;  // -1 for separators and submenu entries
  MenuEntryKind kind = MenuEntryKind::Plain;
  wxString label;  // as the menu shows it ("&&" for one "&")
  bool checked = false;
  bool enabled = true;
  // An image below the image root ("Tags/x.png"), drawn beside the label; a
  // checked entry shows it with a check mark. Empty for none.
  wxString image;
  std::vector<MenuEntry> children;  // the submenu
  std::function<void()> onChoose;   // nothing for headings and separators
};

class MenuModel {
 public:
  std::vector<MenuEntry> entries;

  bool Empty() const { return entries.empty(); }
  // The first entry with the id, searching submenus depth first; nullptr
  // when none.
  const MenuEntry* Find(int id) const;
  // Runs the action of the entry with the id; false when there is no such
  // entry, it is disabled, or it does nothing.
  bool Choose(int id) const;

  MenuEntry& AddPlain(int id, const wxString& label, std::function<void()> onChoose);
  MenuEntry& AddCheck(int id, const wxString& label, bool checked, std::function<void()> onChoose);
  void AddSeparator();
  // A submenu entry holding `sub`'s entries.
  MenuEntry& AddSubmenu(const wxString& label, MenuModel sub);
};

// A text from the tracker (a profile, player or hand label) as a menu label:
// shown as written, so "&" is doubled (no mnemonic) and tabs, which would
// start an accelerator, become blanks.
wxString MenuLabelText(const wxString& text);
