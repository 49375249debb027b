// Window-updater commands (code 4), on the receive thread.
#include <algorithm>

#include "core/global_signals.h"
#include "core/hud_codes.h"
#include "core/hud_command.h"
#include "core/log.h"
#include "core/number_utils.h"
#include "core/process_clock.h"
#include "core/text_utils.h"
#include "core/thread_log.h"
#include "display/items/item_table.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_menu.h"
#include "display/items/table_item_hud_text.h"
#include "display/updater/cover_child_windows.h"
#include "display/updater/window_updater_hud.h"

namespace {

// Runs one sub-command on an updater the caller already found; argument 0 is the sub-command and 1
// the key, so each payload starts at argument 2. Unknown codes do nothing.
void Apply(WindowUpdaterHud& updater, hud_sub_cmd_e sub, const HudCommand& cmd) {
  switch (sub) {
    case HCMD_WUP_REDRAW: updater.RequestRedraw(); break;
    case HCMD_WUP_ADDITEM:
    case HCMD_WUP_REMOVEITEM:
    case HCMD_WUP_SHOWITEM:
    case HCMD_WUP_HIDEITEM: {
      const uint32_t id = cmd.GetUIntArg(2);
      // The id kRemoveAllItems clears the list rather than naming an item; RemoveAllItems keeps
      // only non-null entries whose id is -1, such as the built-in message text and group.
      if (sub == HCMD_WUP_REMOVEITEM && id == kRemoveAllItems) {
        updater.RemoveAllItems();
        break;
      }
      // An id that names no item makes the sub-command do nothing.
      ItemRef item = GetItemRef(id);
      if (!item) break;
      if (sub == HCMD_WUP_ADDITEM)
        updater.AddItem(item);
      else if (sub == HCMD_WUP_REMOVEITEM)
        updater.RemoveItem(item);
      else if (sub == HCMD_WUP_SHOWITEM)
        updater.ShowItem(item);
      else
        updater.HideItem(item);
      break;
    }
    case HCMD_WUP_SHOWHUD: updater.SetHudShown(cmd.GetBoolArg(2)); break;
    case HCMD_WUP_PROFILE: updater.setProfile(cmd.GetStringArg(2), cmd.GetUIntArg(3)); break;
    case HCMD_WUP_MENUPOS: updater.SetMenuPosition(cmd.GetDoubleArg(2), cmd.GetDoubleArg(3)); break;
    case HCMD_WUP_MUCKED: updater.SetMucked(cmd.GetBoolArg(2)); break;
    case HCMD_WUP_LASTHAND:
      updater.SetLastHand(cmd.GetStringArg(2), cmd.GetStringArg(3), cmd.GetStringArg(4), cmd.GetStringArg(5),
                          cmd.GetStringArg(6));
      break;
    case HCMD_WUP_TSELADD: updater.AddTableChoice(cmd.GetUIntArg(2)); break;
    case HCMD_WUP_TSELREMOVE: updater.RemoveTableChoice(cmd.GetUIntArg(2)); break;
    case HCMD_WUP_TSELREFRESH: updater.RefreshTableSelect(); break;
    case HCMD_WUP_MSGTEXT: updater.SetMessageText(cmd.GetStringArg(2)); break;
    case HCMD_WUP_MSGPOS: updater.SetMessagePosition(cmd.GetDoubleArg(2), cmd.GetDoubleArg(3)); break;
    case HCMD_WUP_MSGCOLOURS: updater.SetMessageColours(cmd.GetUIntArg(2), cmd.GetUIntArg(3)); break;
    case HCMD_WUP_MSGSIZE: updater.SetMessageFontSize(cmd.GetIntArg(2)); break;
    default: break;
  }
}

}  // namespace

// Reads the sub-command and updater key from arguments 0 and 1. Create, destroy and image popup
// are handled here; every other code goes through Apply, and only when an updater is registered
// under the key, so commands for a destroyed table are dropped.
void WindowUpdaterHud::command(const HudCommand& cmd) {
  const int sub = cmd.GetByteArg(0);
  const uint32_t key = cmd.GetUIntArg(1);
  const double start = AddThreadNote("WindowUpdaterHud", "command: ", sub);

  if (sub == HCMD_WUP_CREATE) {
    // Arguments: table window, profile, the profile list joined by '|', base width and height,
    // menu bits and flags.
    Create(key, cmd.GetUIntArg(2), cmd.GetStringArg(3), SplitTokens(cmd.GetStringArg(4), "|"),
           wxSize(cmd.GetIntArg(5), cmd.GetIntArg(6)), cmd.GetUIntArg(7), cmd.GetUIntArg(8));
  } else if (sub == HCMD_WUP_DESTROY) {
    Log("WindowUpdaterHud", "HCMD_WUP_DESTROY received");
    QueueDestroy(key);
  } else if (sub == HCMD_WUP_POPUPIMG) {
    Log("WindowUpdaterHud", "HCMD_WUP_POPUPIMG received");
    if (Ref updater = Find(key)) {
      const wxString position = cmd.GetStringArg(2);
      const wxString image = cmd.GetStringArg(3);
      Log("WindowUpdaterHud", "position: " + position);
      Log("WindowUpdaterHud", "image: " + image);
      const SharedArray<wxString> xy = SplitTokens(position, ",");
      // The position must split into exactly two comma-separated tokens, e.g. "120,45" gives the
      // point (120, 45); a lone "120" or an empty image opens nothing.
      if (xy.size() == 2 && !image.empty())
        updater->children_->OpenImagePopup(updater, image, wxPoint(ToInt(xy[0], 10, 0), ToInt(xy[1], 10, 0)));
    }
  } else if (sub <= HCMD_WUP_MSGSIZE) {
    if (Ref updater = Find(key)) Apply(*updater, static_cast<hud_sub_cmd_e>(sub), cmd);
  }

  // Commands taking over 10 ms are logged with their duration.
  const double seconds = ElapsedSeconds() - start;
  if (seconds > 0.01) LogFormatted("WindowUpdaterHud", "HIGH Command: %d Time: %s", sub, FormatDuration(seconds));
}

// Stores the profile and passes it with the icon state to the menu item, marking it changed so the
// next draw shows it.
void WindowUpdaterHud::setProfile(const wxString& profile, uint32_t iconState) {
  AddThreadNote("WindowUpdaterHud", "setProfile");
  Log("WindowUpdaterHud", "Setting profile: " + profile);
  std::lock_guard<std::recursive_mutex> lock(lock_);
  profile_ = profile;
  if (SharedPtr<TableItemHudMenu> menu = GetMenuItem()) {
    menu->setProfile(profile, iconState);
    menu->MarkChanged();
  }
}

void WindowUpdaterHud::SetHudShown(bool shown) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  hudShown_ = shown;
  // Only table-select updaters show or hide their group entries with the HUD; the others just
  // record the flag. Every group entry follows it.
  if (!(flags_ & kUpdaterTableSelect)) return;
  for (const ItemRef& entry : ItemList(items_)) {
    if (entry && entry->GetType() == kItemGroup) SetItemShown(entry, shown);
  }
  redraw_ = true;
}

void WindowUpdaterHud::SetMenuPosition(double x, double y) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  SharedPtr<TableItemHudMenu> menu = GetMenuItem();
  if (!menu) return;
  {
    // The position changes under the item-table lock, which is released before ShowItem because
    // SetItemShown takes that lock itself.
    ItemTableLock tableLock(ItemTableMutex());
    menu->SetPosition(x, y);
  }
  // Shows entry 0, which the constructor makes the menu icon.
  if (!items_.empty()) ShowItem(items_[0]);
}

void WindowUpdaterHud::SetMucked(bool checked) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  mucked_ = checked;
}

void WindowUpdaterHud::SetLastHand(const wxString& handNo, const wxString& board, const wxString& heroCards,
                                   const wxString& winners, const wxString& handRecord) {
  // An empty hand record leaves the last-hand label as it was.
  if (handRecord.empty()) return;
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // The label is built only when entry 0 is a menu item; otherwise nothing changes.
  if (items_.empty() || !items_[0] || items_[0]->GetType() != kItemMenu) return;
  static_cast<TableItemHudMenu&>(*items_[0]).BuildLastHandLabel(*this, handNo, board, heroCards, winners, handRecord);
  items_[0]->MarkChanged();
}

void WindowUpdaterHud::AddTableChoice(uint32_t entry) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  tableChoices_.push_back(entry);
  RefreshTableSelect();
}

void WindowUpdaterHud::RemoveTableChoice(uint32_t entry) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // std::erase removes every equal entry, so a table added twice goes with one remove.
  std::erase(tableChoices_, entry);
  RefreshTableSelect();
}

void WindowUpdaterHud::RefreshTableSelect() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // Clamps the index into the list first: with three choices, index 5 becomes 2 and the panel
  // shows choice 2 as 3 of 3. An empty list leaves index -1, which SendTableChoice then refuses.
  const int count = static_cast<int>(tableChoices_.size());
  if (tableSelectIndex_ < 0) tableSelectIndex_ = 0;
  if (tableSelectIndex_ >= count) tableSelectIndex_ = count - 1;
  for (const ItemRef& entry : items_) {
    // Only groups named "Table Select Group" hold the list; every such group is refilled.
    if (!entry || entry->GetType() != kItemGroup || entry->GetName() != "Table Select Group") continue;
    auto& panel = static_cast<TableItemHudGroup&>(*entry);
    // An empty list reads no entry: the panel takes its empty form, so the
    // last table's lines do not stay on screen.
    if (count == 0)
      panel.FillEmptyGroupLines();
    else
      panel.FillGroupLines(static_cast<int32_t>(tableChoices_[static_cast<size_t>(tableSelectIndex_)]),
                           tableSelectIndex_ + 1, count);
    panel.MarkChanged();
  }
  redraw_ = true;
}

void WindowUpdaterHud::StepTableSelect(int step) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  const int count = static_cast<int>(tableChoices_.size());
  // Clamps the step into the list: index 1 stepped by -3 gives 0, and an empty list clamps to 0.
  // Nothing is refilled here; the step is only recorded.
  tableSelectIndex_ = std::clamp(tableSelectIndex_ + step, 0, std::max(0, count - 1));
  tableSelectStepped_ = true;
}

void WindowUpdaterHud::SendTableChoice() {
  HudCommand cmd;
  {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // An index outside the list, such as the -1 an empty list leaves, sends nothing.
    if (tableSelectIndex_ < 0 || tableSelectIndex_ >= static_cast<int>(tableChoices_.size())) return;
    cmd = HudCommand(HUD_CMD_TABLE_ACTION, TABLE_ACTION_TABLE_CHOSEN, key_);
    cmd.AddUIntArg(tableChoices_[static_cast<size_t>(tableSelectIndex_)]);
  }
  // Emitted after the updater's lock is released, so signal handlers never run under it.
  ItemCommandSignal.emit(cmd);
}

void WindowUpdaterHud::SetMessageText(const wxString& text) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!messageItem_) return;
  // Empty text hides the message instead of showing an empty box.
  if (text.empty()) {
    HideItem(messageItem_);
    return;
  }
  {
    // Text changes under the item-table lock, released before ShowItem takes it again.
    ItemTableLock tableLock(ItemTableMutex());
    messageItem_->SetText(text);
    messageItem_->MarkChanged();
  }
  ShowItem(messageItem_);
}

void WindowUpdaterHud::SetMessagePosition(double x, double y) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!messageGroup_) return;
  ItemTableLock tableLock(ItemTableMutex());
  messageGroup_->SetPosition(x, y);
}

void WindowUpdaterHud::SetMessageColours(uint32_t textColour, uint32_t backgroundColour) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  ItemTableLock tableLock(ItemTableMutex());
  if (messageItem_) {
    messageItem_->SetColours(textColour, backgroundColour);
    messageItem_->MarkChanged();
  }
  // The background colour goes to the group as well as the text, so the two stay alike.
  if (messageGroup_) {
    messageGroup_->SetBackgroundColour(backgroundColour);
    messageGroup_->MarkChanged();
  }
}

void WindowUpdaterHud::SetMessageFontSize(int pointSize) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!messageItem_) return;
  ItemTableLock tableLock(ItemTableMutex());
  // Marked changed so the next draw picks up the new size.
  messageItem_->SetFontPointSize(pointSize);
  messageItem_->MarkChanged();
}
