// The render tick and the mouse handling of a table's cover, on the GUI thread.

#include <wx/window.h>

#include "core/hud_codes.h"
#include "core/hud_command.h"
#include "core/log.h"
#include "core/tracker_options.h"
#include "display/items/item_table.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_menu.h"
#include "display/paint/cover_renderer.h"
#include "display/paint/render_pipeline.h"
#include "display/updater/window_updater_hud.h"
#include "display/windows/item_geometry.h"
#include "display/windows/window_cover.h"

namespace {

struct Hooks {
  std::mutex lock;
  WindowUpdaterHud::TooltipShower tooltip;
  WindowUpdaterHud::PopupOpener popup;
  WindowUpdaterHud::ImagePopupOpener imagePopup;
};

Hooks& TheHooks() {
  static Hooks* hooks = new Hooks;
  return *hooks;
}

template <class T>
T HookCopy(T Hooks::*member) {
  Hooks& h = TheHooks();
  std::lock_guard<std::mutex> lock(h.lock);
  return h.*member;
}

template <class T>
void SetHook(T Hooks::*member, T value) {
  Hooks& h = TheHooks();
  std::lock_guard<std::mutex> lock(h.lock);
  h.*member = std::move(value);
}

}  // namespace

void WindowUpdaterHud::SetTooltipShower(TooltipShower shower) { SetHook(&Hooks::tooltip, std::move(shower)); }

void WindowUpdaterHud::SetPopupOpener(PopupOpener opener) { SetHook(&Hooks::popup, std::move(opener)); }

void WindowUpdaterHud::SetImagePopupOpener(ImagePopupOpener opener) { SetHook(&Hooks::imagePopup, std::move(opener)); }

void WindowUpdaterHud::OpenImagePopup(const Ref& updater, const wxString& image, wxPoint screenPoint) {
  if (auto opener = HookCopy(&Hooks::imagePopup)) opener(updater, image, screenPoint);
}

wxPoint WindowUpdaterHud::PointerScreenPosition() const { return sources_.Pointer(); }

wxPoint WindowUpdaterHud::ScreenToCover(wxPoint screen) const {
  if (cover_) cover_->ScreenToClient(screen.x, screen.y);
  return screen;
}

wxRect WindowUpdaterHud::ItemRect(const TableItemHud& item) const {
  if (!cover_) return wxRect();
  return ::ItemRect({item.GetX(), item.GetY()}, wxSize(item.GetWidth(), item.GetHeight()), cover_->layout());
}

int WindowUpdaterHud::HitIndex(wxPoint point, const std::function<bool(const TableItemHud&)>& accept) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const ItemRef& item = items_[i];
    if (!item || !item->IsShown()) continue;
    if (accept && !accept(*item)) continue;
    if (ItemRect(*item).Contains(point)) return static_cast<int>(i);
  }
  return -1;
}

// ---------------------------------------------------------------- tick

void WindowUpdaterHud::Update() {
  {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!cover_) return;
    cover_->FreeClosedPopups();
    if (cover_->TrackTable()) redraw_ = true;
    if (!cover_->HasWindow()) {
      // The table closed: what belonged to its cover goes with it.
      if (drag_.Active() || popupOpen_ || !tooltip_.Text().empty()) DestroyCoverChildren();
      return;
    }
    cover_->TakeMouseEvents(mouseEvents_);
    if (!mouseEvents_.empty()) DispatchMouseEvents(mouseEvents_);
    if (tableSelectStepped_) {
      tableSelectStepped_ = false;
      RefreshTableSelect();
    }
    CheckHoverLeft();
    TooltipStep();
    if (!redraw_) return;
    redraw_ = false;
    // The items to draw are copied here; the drawing holds no updater lock.
    bool cut = false;
    {
      ItemTableLock tableLock(ItemTableMutex());
      renderList_.clear();
      int walk = 0;
      for (const ItemRef& item : items_) {
        if (!item || !item->HasFlag(kItemFlagDrawn) || !item->IsShown()) continue;
        if (item->GetWalkSize() > kMaxRenderWalk - walk) {
          cut = true;
          continue;
        }
        walk += item->GetWalkSize();
        renderList_.push_back(item);
      }
    }
    if (cut && !renderCut_)
      LogFormatted("WindowUpdaterHud", "(Warning) Wup %u: too many items to draw; the rest of the list left out", key_);
    renderCut_ = cut;
  }
  // The cover and the render list are the GUI thread's: no lock guards them.
  Render();
  renderList_.clear();
  // The popups show the same items: they follow the cover's redraw.
  cover_->DrawPopups();
}

void WindowUpdaterHud::CancelDrag() {
  if (drag_.Finish() && cover_) cover_->ReleasePointer();
}

void WindowUpdaterHud::DestroyCoverChildren() {
  CancelDrag();
  if (cover_) {
    cover_->DestroyAllPopups();
    cover_->HideTooltip();
  }
  popupOpen_ = false;
  tooltip_.Clear();
  tooltipItem_.reset();
}

void WindowUpdaterHud::Render() {
  const CoverLayout& layout = cover_->layout();
  RenderSpec spec;
  spec.size = wxSize(layout.width, layout.height);
  spec.place = [this](const TableItemHud& item) { return ItemRect(item).GetTopLeft(); };
  if (GetVectorScaling()) {
    spec.scale.dpiScale = layout.dpiScale;
    spec.scale.tableScale = layout.tableScale;
    spec.scale.fontScale = layout.fontScale;
    spec.scale.imageScale = layout.imageScale;
  }
  spec.drawFlags = kDrawFromCover;
  if (!renderer_) renderer_ = std::make_unique<CoverRenderer>();
  // A new fade factor changes every faded group at once, with no stamp.
  if (const double lowOpacity = GroupLowOpacityFactor(); lowOpacity != lowOpacity_) {
    lowOpacity_ = lowOpacity;
    renderer_->Invalidate();
  }
  // Only what changed since the last render is drawn and pushed; the renderer
  // takes the item-table lock per item, so item commands wait for one item's
  // bounded work at most, not for the whole cover.
  renderer_->Render(renderList_, spec, cover_->window());
}

// ---------------------------------------------------------------- mouse

void WindowUpdaterHud::DispatchMouseEvents(const std::vector<MouseEventRecord>& events) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  ItemTableLock tableLock(ItemTableMutex());
  for (const MouseEventRecord& record : events) {
    switch (record.kind) {
      case kMouseMove: OnMouseMove(record); break;
      case kMouseLeftPress:
        if (ItemDrag::PressStarts(ItemDrag::Button::Left, locked_, record.control)) StartDrag(record);
        press_ = wxPoint(record.x, record.y);
        break;
      case kMouseClick: OnClick(record); break;
      case kMouseDoubleClick: OnDoubleClick(record); break;
      case kMouseRightPress: OnRightDown(record); break;
      case kMouseRightRelease:
        if (drag_.Active()) EndDrag();
        break;
      default: break;
    }
  }
}

void WindowUpdaterHud::OnClick(const MouseEventRecord& record) {
  if (drag_.Active()) EndDrag();
  const wxPoint pos(record.x, record.y);
  if (record.control || pos != press_) return;
  if (popupOpen_) {
    if (cover_) cover_->DestroyAllPopups();
    popupOpen_ = false;
  }
  const int index = HitIndex(pos, nullptr);
  if (index < 0) return;
  ItemRef item = items_[static_cast<size_t>(index)];
  const wxPoint relative = pos - ItemRect(*item).GetTopLeft();
  // A click may change what the item shows.
  item->MarkChanged();
  if (item->OnClick(*this, relative, 0)) return;
  ItemList rows;
  item->GetPopupItems(&rows, relative);
  if (rows.empty()) {
    Log("WindowUpdaterHud", "No popup associated with item");
    return;
  }
  Log("WindowUpdaterHud", "Creating new Popup");
  if (item->GetType() == kItemGroup) {
    HudCommand cmd(HUD_CMD_TABLE_ACTION, TABLE_ACTION_GROUP_POPUP, key_);
    cmd.AddStringArg(static_cast<TableItemHudGroup&>(*item).GetPlayerName());
    SendCommand(cmd);
  }
  wxPoint screen = pos;
  if (cover_) cover_->ClientToScreen(screen.x, screen.y);
  if (auto opener = HookCopy(&Hooks::popup)) {
    opener(*this, screen, rows);
    popupOpen_ = true;
  }
}

void WindowUpdaterHud::OnDoubleClick(const MouseEventRecord& record) {
  const wxPoint pos(record.x, record.y);
  const ItemList items = items_;
  for (const ItemRef& item : items)
    if (item && item->IsShown() && ItemRect(*item).Contains(pos)) {
      item->MarkChanged();
      item->OnDoubleClick(*this, pos);
    }
}

void WindowUpdaterHud::OnRightDown(const MouseEventRecord& record) {
  if (ItemDrag::PressStarts(ItemDrag::Button::Right, locked_, record.control)) {
    StartDrag(record);
    return;
  }
  const wxPoint pos(record.x, record.y);
  const int index = HitIndex(pos, nullptr);
  if (index < 0) return;
  ItemRef item = items_[static_cast<size_t>(index)];
  item->MarkChanged();
  item->OnRightClick(*this, pos);
}

void WindowUpdaterHud::StartDrag(const MouseEventRecord& record) {
  const wxPoint pos(record.x, record.y);
  const int index = HitIndex(pos, [](const TableItemHud& item) { return item.HasFlag(kItemFlagDraggable); });
  if (index < 0) return;
  const ItemRef& item = items_[static_cast<size_t>(index)];
  drag_.Start(item, index, pos, ItemRect(*item));
  if (cover_) cover_->CapturePointer();
}

void WindowUpdaterHud::EndDrag() {
  const bool moved = drag_.Moved();
  const ItemRef item = drag_.Finish();
  if (!item) return;
  if (cover_) cover_->ReleasePointer();
  // Released within the drag threshold: a click, and no layout changed.
  if (!moved) return;
  ItemTableLock tableLock(ItemTableMutex());
  if (item.get() == menuItem_.get()) {
    HudCommand cmd(HUD_CMD_TABLE_ACTION, TABLE_ACTION_MENU_ICON_MOVED, key_);
    cmd.AddDoubleArg(item->GetX());
    cmd.AddDoubleArg(item->GetY());
    SendCommand(cmd);
  } else {
    HudCommand cmd(HUD_CMD_ITEM_MOVED, HUD_ITEM_MOVED_MARKER, static_cast<uint32_t>(item->GetId()));
    cmd.AddDoubleArg(item->GetX());
    cmd.AddDoubleArg(item->GetY());
    SendCommand(cmd);
  }
}

void WindowUpdaterHud::OnMouseMove(const MouseEventRecord& record) {
  if (drag_.Active()) {
    if (cover_ && drag_.MoveTo(wxPoint(record.x, record.y), cover_->layout())) redraw_ = true;
    return;
  }
  const wxPoint screen = PointerScreenPosition();
  const wxPoint p = ScreenToCover(screen);
  const int64_t now = sources_.NowMs();
  ItemList under;
  for (const ItemRef& item : items_) {
    if (!item || !item->IsShown()) continue;
    const wxRect r = ItemRect(*item);
    if (!r.Contains(p)) continue;
    under.push_back(item);
    const wxString text = item->GetTooltip(p - r.GetTopLeft(), nullptr);
    if (text.empty()) continue;
    // The item with a tooltip hides what lies behind it.
    if (tooltip_.OnHover(text, now) == TooltipTimeline::Action::Hide && cover_) cover_->HideTooltip();
    tooltipItem_ = item;
    break;
  }
  if (hover_.Move(screen, under)) redraw_ = true;
}

void WindowUpdaterHud::CheckHoverLeft() {
  if (hover_.Idle()) return;
  ItemTableLock tableLock(ItemTableMutex());
  if (hover_.Settle([this] { return PointerScreenPosition(); })) redraw_ = true;
}

void WindowUpdaterHud::TooltipStep() {
  if (tooltip_.Text().empty()) return;
  const wxPoint screen = PointerScreenPosition();
  bool overItem = false;
  if (tooltipItem_) {
    ItemTableLock tableLock(ItemTableMutex());
    overItem = ItemRect(*tooltipItem_).Contains(ScreenToCover(screen));
  }
  const wxString text = tooltip_.Text();
  switch (tooltip_.Step(screen, overItem, sources_.NowMs())) {
    case TooltipTimeline::Action::Show:
      if (auto shower = HookCopy(&Hooks::tooltip); shower && cover_) shower(*cover_, screen, text);
      break;
    case TooltipTimeline::Action::Hide:
      tooltipItem_.reset();
      if (cover_) cover_->HideTooltip();
      break;
    case TooltipTimeline::Action::None: break;
  }
}
