#include "display/updater/cover_input.h"

#include "core/global_signals.h"
#include "core/hud_codes.h"
#include "core/hud_command.h"
#include "core/log.h"
#include "display/items/item_table.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_menu.h"
#include "display/updater/cover_child_windows.h"
#include "display/updater/window_updater_hud.h"
#include "display/windows/tick_sources.h"
#include "display/windows/window_cover.h"

void CoverInput::Dispatch(const std::vector<MouseEventRecord>& events) {
  std::lock_guard<std::recursive_mutex> lock(updater_.Mutex());
  ItemTableLock tableLock(ItemTableMutex());
  FollowCoverPlace();
  for (const MouseEventRecord& record : events) {
    switch (record.kind) {
      case kMouseMove: OnMouseMove(record); break;
      case kMouseLeftPress:
        // A click ends the tooltip, shown or waiting: what it opens (a
        // popup under the pointer) must not end up under one.
        CancelTooltip();
        if (ItemDrag::PressStarts(ItemDrag::Button::Left, updater_.IsLocked(), record.control)) StartDrag(record);
        press_ = wxPoint(record.x, record.y);
        break;
      case kMouseClick: OnClick(record); break;
      case kMouseDoubleClick:
        if (lastReleaseDragged_ || releaseBeforeDragged_)
          OnClick(record);
        else
          OnDoubleClick(record);
        break;
      case kMouseRightPress:
        CancelTooltip();
        OnRightDown(record);
        break;
      case kMouseLeftRelease:
        releaseBeforeDragged_ = lastReleaseDragged_;
        lastReleaseDragged_ = drag_.Active() && EndDrag(wxPoint(record.x, record.y));
        break;
      case kMouseRightRelease:
        if (drag_.Active()) EndDrag(wxPoint(record.x, record.y));
        break;
      default: break;
    }
  }
}

wxPoint CoverInput::ScreenToCover(wxPoint screen) const {
  if (WindowCover* cover = view_.cover.get()) cover->ScreenToClient(screen.x, screen.y);
  return screen;
}

int CoverInput::HitIndex(wxPoint point, const std::function<bool(const TableItemHud&)>& accept) const {
  const ItemList& items = view_.items;
  for (size_t i = 0; i < items.size(); ++i) {
    const ItemRef& item = items[i];
    if (!item || !item->IsShown()) continue;
    if (accept && !accept(*item)) continue;
    if (updater_.ItemRect(*item).Contains(point)) return static_cast<int>(i);
  }
  return -1;
}

void CoverInput::OnClick(const MouseEventRecord& record) {
  const wxPoint pos(record.x, record.y);
  if (record.control || pos != press_) return;
  WindowCover* cover = view_.cover.get();
  if (popupOpen_) {
    if (cover) cover->DestroyAllPopups();
    popupOpen_ = false;
  }
  const int index = HitIndex(pos, nullptr);
  if (index < 0) return;
  ItemRef item = view_.items[static_cast<size_t>(index)];
  const wxPoint relative = pos - updater_.ItemRect(*item).GetTopLeft();
  // A click may change what the item shows.
  item->MarkChanged();
  if (item->OnClick(updater_, relative, 0)) return;
  ItemList rows;
  item->GetPopupItems(&rows, relative);
  if (rows.empty()) {
    Log("WindowUpdaterHud", "No popup associated with item");
    return;
  }
  Log("WindowUpdaterHud", "Creating new Popup");
  if (item->GetType() == kItemGroup) {
    HudCommand cmd(HUD_CMD_TABLE_ACTION, TABLE_ACTION_GROUP_POPUP, updater_.GetKey());
    cmd.AddStringArg(static_cast<TableItemHudGroup&>(*item).GetPlayerName());
    ItemCommandSignal.emit(cmd);
  }
  wxPoint screen = pos;
  if (cover) cover->ClientToScreen(screen.x, screen.y);
  view_.children.OpenPopup(updater_, screen, rows);
  popupOpen_ = true;
}

void CoverInput::OnDoubleClick(const MouseEventRecord& record) {
  const wxPoint pos(record.x, record.y);
  const ItemList items = view_.items;
  for (const ItemRef& item : items)
    if (item && item->IsShown() && updater_.ItemRect(*item).Contains(pos)) {
      item->MarkChanged();
      item->OnDoubleClick(updater_, pos);
    }
}

void CoverInput::OnRightDown(const MouseEventRecord& record) {
  if (ItemDrag::PressStarts(ItemDrag::Button::Right, updater_.IsLocked(), record.control)) {
    StartDrag(record);
    return;
  }
  const wxPoint pos(record.x, record.y);
  const int index = HitIndex(pos, nullptr);
  if (index < 0) return;
  ItemRef item = view_.items[static_cast<size_t>(index)];
  item->MarkChanged();
  item->OnRightClick(updater_, pos);
}

void CoverInput::StartDrag(const MouseEventRecord& record) {
  const wxPoint pos(record.x, record.y);
  const int index = HitIndex(pos, [](const TableItemHud& item) { return item.HasFlag(kItemFlagDraggable); });
  if (index < 0) return;
  const ItemRef& item = view_.items[static_cast<size_t>(index)];
  drag_.Start(item, index, pos, updater_.ItemRect(*item));
  if (WindowCover* cover = view_.cover.get()) cover->CapturePointer();
}

bool CoverInput::EndDrag(wxPoint release) {
  // The server may report the release past the last motion: the item rests
  // where the button came up.
  if (WindowCover* cover = view_.cover.get())
    if (drag_.MoveTo(release, cover->layout())) updater_.RequestRedraw();
  const bool wentFar = drag_.WentFar();
  const ItemRef item = drag_.Finish();
  if (!item) return false;
  if (WindowCover* cover = view_.cover.get()) cover->ReleasePointer();
  // Every drag tells the tracker where its item is, also one that never left
  // the press point: the item was not placed again then, so the place sent
  // is the one it had, to the bit (the tracker's, unless a drag moved it).
  ItemTableLock tableLock(ItemTableMutex());
  if (item.get() == view_.menuItem.get()) {
    HudCommand cmd(HUD_CMD_TABLE_ACTION, TABLE_ACTION_MENU_ICON_MOVED, updater_.GetKey());
    cmd.AddDoubleArg(item->GetX());
    cmd.AddDoubleArg(item->GetY());
    ItemCommandSignal.emit(cmd);
  } else {
    HudCommand cmd(HUD_CMD_ITEM_MOVED, HUD_ITEM_MOVED_MARKER, static_cast<uint32_t>(item->GetId()));
    cmd.AddDoubleArg(item->GetX());
    cmd.AddDoubleArg(item->GetY());
    ItemCommandSignal.emit(cmd);
  }
  return wentFar;
}

void CoverInput::CancelDrag() {
  if (drag_.Finish())
    if (WindowCover* cover = view_.cover.get()) cover->ReleasePointer();
}

void CoverInput::CloseChildren() {
  CancelDrag();
  if (WindowCover* cover = view_.cover.get()) cover->DestroyAllPopups();
  popupOpen_ = false;
  CancelTooltip();
}

void CoverInput::CancelTooltip() {
  if (WindowCover* cover = view_.cover.get()) cover->HideTooltip();
  tooltip_.Clear();
  tooltipItem_.reset();
}

void CoverInput::FollowCoverPlace() {
  const WindowCover* cover = view_.cover.get();
  if (!cover || cover->PlaceChanges() == coverPlaces_) return;
  coverPlaces_ = cover->PlaceChanges();
  // The cover hid its tooltip; a pending one was for a place on the cover
  // the pointer no longer holds. The next move starts a new delay.
  CancelTooltip();
}

void CoverInput::OnMouseMove(const MouseEventRecord& record) {
  WindowCover* cover = view_.cover.get();
  if (drag_.Active()) {
    if (cover && drag_.MoveTo(wxPoint(record.x, record.y), cover->layout())) updater_.RequestRedraw();
    return;
  }
  const wxPoint screen = view_.sources.Pointer();
  const wxPoint p = ScreenToCover(screen);
  const int64_t now = view_.sources.NowMs();
  ItemList under;
  for (const ItemRef& item : view_.items) {
    if (!item || !item->IsShown()) continue;
    const wxRect r = updater_.ItemRect(*item);
    if (!r.Contains(p)) continue;
    under.push_back(item);
    const wxString text = item->GetTooltip(p - r.GetTopLeft(), nullptr);
    if (text.empty()) continue;
    // The item with a tooltip hides what lies behind it.
    if (tooltip_.OnHover(text, now) == TooltipTimeline::Action::Hide && cover) cover->HideTooltip();
    tooltipItem_ = item;
    break;
  }
  if (hover_.Move(screen, under)) updater_.RequestRedraw();
}

void CoverInput::CheckHoverLeft() {
  if (hover_.Idle()) return;
  ItemTableLock tableLock(ItemTableMutex());
  if (hover_.Settle([this] { return view_.sources.Pointer(); })) updater_.RequestRedraw();
}

void CoverInput::TooltipStep() {
  FollowCoverPlace();
  if (tooltip_.Text().empty()) return;
  const wxPoint screen = view_.sources.Pointer();
  WindowCover* cover = view_.cover.get();
  // The pointer over a popup of this cover is not over the item under it:
  // no tooltip of the cover's comes over the popup, and one that waited
  // starts again once the pointer is back on the cover.
  if (cover && cover->PopupAt(screen)) {
    CancelTooltip();
    return;
  }
  bool overItem = false;
  if (tooltipItem_) {
    ItemTableLock tableLock(ItemTableMutex());
    overItem = updater_.ItemRect(*tooltipItem_).Contains(ScreenToCover(screen));
  }
  const wxString text = tooltip_.Text();
  switch (tooltip_.Step(screen, overItem, view_.sources.NowMs())) {
    case TooltipTimeline::Action::Show:
      if (cover) view_.children.ShowTooltip(*cover, screen, text);
      break;
    case TooltipTimeline::Action::Hide:
      tooltipItem_.reset();
      if (cover) cover->HideTooltip();
      break;
    case TooltipTimeline::Action::None: break;
  }
}
