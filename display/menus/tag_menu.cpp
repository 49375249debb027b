/*
 * Builds tag menus from the tag manager's current list. Ids come from a counter the caller can
 * share, so several menus in one popup never reuse an id. Entries past the ranges are dropped, and
 * the drop is logged.
 */
#include "display/menus/tag_menu.h"

#include "core/log.h"
#include "display/menus/hud_tag_manager.h"

const char* const kTagNextHand = "[TagNextHand]";

MenuModel BuildTagMenu(const TagMenuSpec& spec, TagMenuIds& ids) {
  MenuModel menu;
  HudTagManager& manager = HudTagManager::Instance();
  // Once the 11 view ids are used up, the view entry and its separator are both skipped.
  if (spec.withView && ids.nextView <= TagMenuIds::kLastView) {
    const wxString hand = spec.hand;
    auto onView = spec.onView;
    menu.AddPlain(ids.nextView++, "View Hand History", [hand, onView] {
      Log("avHudTagMenu", "Showing HHV for Hand: " + hand);
      if (onView) onView(hand);
    });
    menu.AddSeparator();
  }
  // The hand in progress is recognised by its text: its entries are never checked, choosing one
  // toggles nothing, and only onTag hears about it.
  const bool nextHand = spec.hand == kTagNextHand;
  for (const TagRecord& tag : manager.GetTags()) {
    if (ids.nextTag > TagMenuIds::kLastTag) {
      Log("avHudTagMenu", "Too many tag entries: the last tags are left out");
      break;
    }
    const bool checked = !nextHand && manager.IsTagged(spec.tableId, spec.hand, tag.name);
    const uint32_t table = spec.tableId;
    const wxString hand = spec.hand, name = tag.name;
    auto onTag = spec.onTag;
    MenuEntry& entry = menu.AddCheck(ids.nextTag++, MenuLabelText(tag.name), checked, [=] {
      if (!nextHand) HudTagManager::Instance().ToggleTag(table, hand, name);
      if (onTag) onTag(name);
    });
    // The image is set right after AddCheck, before any further addition could move the entry.
    entry.image = tag.image;
  }
  return menu;
}

MenuModel BuildTagMenu(const TagMenuSpec& spec) {
  TagMenuIds ids;
  return BuildTagMenu(spec, ids);
}
