#pragma once
// A menu model as text, one entry a line, so a test states a whole menu at
// once: "6004 Save Layout", "6007 [x] Mucked" (check), "(off) 6065 Ann"
// (disabled), "<Tags/a.png>" after an image entry, "-" (separator),
// "Change Profile >" with its submenu indented by two blanks.

#include <string>

#include "display/menus/menu_model.h"

namespace menus_test {

inline void OutlineInto(std::string& out, const std::vector<MenuEntry>& entries, const std::string& indent) {
  for (const MenuEntry& e : entries) {
    out += indent;
    if (!e.enabled) out += "(off) ";
    switch (e.kind) {
      case MenuEntryKind::Separator: out += "-"; break;
      case MenuEntryKind::Submenu: out += e.label.utf8_string() + " >"; break;
      case MenuEntryKind::Plain: out += std::to_string(e.id) + " " + e.label.utf8_string(); break;
      case MenuEntryKind::Check:
        out += std::to_string(e.id) + (e.checked ? " [x] " : " [ ] ") + e.label.utf8_string();
        break;
    }
    if (!e.image.empty()) out += " <" + e.image.utf8_string() + ">";
    out += "\n";
    if (e.kind == MenuEntryKind::Submenu) OutlineInto(out, e.children, indent + "  ");
  }
}

inline std::string Outline(const MenuModel& menu) {
  std::string out;
  OutlineInto(out, menu.entries, "");
  return out;
}

}  // namespace menus_test
