/*
 * Implements lookup, dispatch and building for menu models. Builders append entries in order, and
 * a submenu takes over another model's entries. Lookup walks the tree depth first, so a choice by
 * id reaches its action even inside nested submenus.
 */
#include "display/menus/menu_model.h"

namespace {

// Submenu entries are never matched themselves, only their children, and separators are skipped.
// The first match in tree order wins, so a duplicated id resolves to the earlier entry.
const MenuEntry* FindIn(const std::vector<MenuEntry>& entries, int id) {
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MenuEntryKind::Submenu) {
      if (const MenuEntry* found = FindIn(entry.children, id)) return found;
    } else if (entry.kind != MenuEntryKind::Separator && entry.id == id) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace

const MenuEntry* MenuModel::Find(int id) const { return FindIn(entries, id); }

bool MenuModel::Choose(int id) const {
  const MenuEntry* entry = Find(id);
  // A heading with no action, such as the profile name line, reports false.
  if (!entry || !entry->enabled || !entry->onChoose) return false;
  entry->onChoose();
  return true;
}

MenuEntry& MenuModel::AddPlain(int id, const wxString& label, std::function<void()> onChoose) {
  // The returned reference points into the vector, so it stays valid only until the next entry is
  // added to this model.
  MenuEntry& entry = entries.emplace_back();
  entry.id = id;
  entry.label = label;
  entry.onChoose = std::move(onChoose);
  return entry;
}

MenuEntry& MenuModel::AddCheck(int id, const wxString& label, bool checked, std::function<void()> onChoose) {
  MenuEntry& entry = AddPlain(id, label, std::move(onChoose));
  entry.kind = MenuEntryKind::Check;
  entry.checked = checked;
  return entry;
}

void MenuModel::AddSeparator() { entries.emplace_back().kind = MenuEntryKind::Separator; }

MenuEntry& MenuModel::AddSubmenu(const wxString& label, MenuModel sub) {
  MenuEntry& entry = entries.emplace_back();
  entry.kind = MenuEntryKind::Submenu;
  entry.label = label;
  // The entries are moved out of sub, and the submenu entry keeps its default id of -1.
  entry.children = std::move(sub.entries);
  return entry;
}

wxString MenuLabelText(const wxString& text) {
  wxString label = text;
  // Ampersands are doubled before tabs are replaced, so "A&B\tC" becomes "A&&B C".
  label.Replace("&", "&&");
  label.Replace("\t", " ");
  return label;
}
