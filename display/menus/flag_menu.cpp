/*
 * Builds the flag menu as a MenuModel whose actions capture the state by value and run later,
 * reaching the menu icon and table only through weak pointers. ShowHandHistory serves both the top
 * entry (with an empty hand) and each recent hand's view entry. In second-host mode it emits the
 * newest hand record as a show-hand command. Otherwise it reuses the icon's viewer or opens one
 * from the records, registers a close callback that clears the icon's viewer pointer, and then
 * selects the hand.
 */
#include "display/menus/flag_menu.h"

#include "core/global_signals.h"
#include "core/hud_codes.h"
#include "core/log.h"
#include "core/make_hud_command.h"
#include "display/items/hand_viewer_link.h"
#include "display/menus/table_action.h"
#include "display/menus/tag_menu.h"

namespace {

// Left default-constructed when the table is already gone.
platform::ScreenRect TableRect(const FlagMenuState& state) {
  platform::ScreenRect rect;
  if (std::shared_ptr<MenuTable> table = state.table.lock()) {
    const wxRect r = table->GetTableRect();
    rect = {r.x, r.y, r.width, r.height};
  }
  return rect;
}

void OnTagNextHand(const std::weak_ptr<TableItemHudMenu>& weakItem, const wxString& tag) {
  Log("TableMenuFlag", "Tagging Next Hand with '" + tag + "'");
  if (std::shared_ptr<TableItemHudMenu> item = weakItem.lock()) item->SetPendingTag(tag);
}

// The label of a recent hand's submenu: its result, or its number when the
// hand had no result to show.
wxString RecentHandLabel(const RecentHandEntry& entry) {
  // A label of only whitespace counts as empty and shows "#" plus the hand number; a non-empty
  // label is passed on untrimmed.
  wxString label = entry.label;
  label.Trim();
  return MenuLabelText(label.empty() ? "#" + entry.handNumber : entry.label);
}

}  // namespace

void ShowHandHistory(const FlagMenuState& state, const wxString& hand) {
  std::shared_ptr<TableItemHudMenu> item = state.item.lock();
  if (!item) return;
  const HandHistory records = item->GetHandRecords();
  if (state.secondHost) {
    // The last record is taken as the newest; an empty history sends nothing.
    if (!records.empty()) ItemCommandSignal.emit(MakeHudCommand(HUD_CMD_SHOW_HAND, records[records.size() - 1]));
    return;
  }
  HandViewerLink* viewer = item->GetViewer();
  if (viewer) {
    viewer->PlaceBeside(TableRect(state));
  } else if (!records.empty()) {
    HandViewerRequest request;
    request.handRecords = records;
    request.tableId = state.key;
    request.tableWindow = state.tableWindow;
    request.tableRect = TableRect(state);
    std::weak_ptr<TableItemHudMenu> weakItem = item;
    // Under the icon's mutex, the icon's viewer is cleared only if it still points at the closed
    // viewer, so a viewer set later is kept.
    request.onClosed = [weakItem](HandViewerLink* closed) {
      if (std::shared_ptr<TableItemHudMenu> owner = weakItem.lock()) {
        std::lock_guard<std::recursive_mutex> lock(owner->Mutex());
        if (owner->GetViewer() == closed) owner->SetViewer(nullptr);
      }
    };
    viewer = OpenHandViewer(request);
    item->SetViewer(viewer);
  } else {
    Log("FlagMenu", "Unable to launch hand window due to no histories passed in");
  }
  // Runs for a reused viewer and a newly opened one alike; with no viewer nothing is selected.
  if (viewer) viewer->SelectHand(hand);
}

MenuModel BuildFlagMenu(const FlagMenuState& state) {
  MenuModel menu;
  if (state.updaterFlags & kUpdaterHandViewer) {
    menu.AddPlain(kIdHandHistoryViewer, "Hand History Viewer", [state] { ShowHandHistory(state, wxString()); });
    menu.AddSeparator();
  }
  if (state.updaterFlags & kUpdaterLastHand) {
    const uint32_t key = state.key;
    menu.AddPlain(kIdDisplayLastHand, "Display Last Hand", [key] { SendTableAction(TABLE_ACTION_LAST_HAND, key); });
    menu.AddSeparator();
  }
  if (!state.secondHost && (state.updaterFlags & kUpdaterTagHands)) {
    TagMenuIds ids;
    TagMenuSpec next;
    next.tableId = state.key;
    next.hand = kTagNextHand;
    std::weak_ptr<TableItemHudMenu> item = state.item;
    next.onTag = [item](const wxString& tag) { OnTagNextHand(item, tag); };
    menu.AddSubmenu("Tag Hand In Progress", BuildTagMenu(next, ids));
    // Reverse iteration turns the oldest-first list into newest-first submenus; one ids object is
    // passed to every BuildTagMenu call.
    for (auto it = state.recentHands.rbegin(); it != state.recentHands.rend(); ++it) {
      TagMenuSpec spec;
      spec.tableId = state.key;
      spec.hand = it->handNumber;
      spec.withView = true;
      spec.onView = [state](const wxString& hand) { ShowHandHistory(state, hand); };
      menu.AddSubmenu(RecentHandLabel(*it), BuildTagMenu(spec, ids));
    }
  }
  return menu;
}
