// The render tick of a table's cover, on the GUI thread.

#include "core/log.h"
#include "core/tracker_options.h"
#include "display/items/item_table.h"
#include "display/items/table_item_hud_group.h"
#include "display/render/cover_renderer.h"
#include "display/render/render_spec.h"
#include "display/updater/window_updater_hud.h"
#include "display/windows/item_geometry.h"
#include "display/windows/window_cover.h"

wxRect WindowUpdaterHud::ItemRect(const TableItemHud& item) const {
  if (!cover_) return wxRect();
  return ::ItemRect({item.GetX(), item.GetY()}, wxSize(item.GetWidth(), item.GetHeight()), cover_->layout());
}

// ---------------------------------------------------------------- tick

void WindowUpdaterHud::Update() {
  {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!cover_) return;
    cover_->FreeClosedPopups();
    if (cover_->TrackTable()) redraw_ = true;
    cover_->RestackAddedPopups();
    if (!cover_->HasWindow()) {
      // The table closed, or the window was refused: what belonged to the
      // cover goes with it. A refused one is tried again now and then.
      if (input_.Busy()) input_.CloseChildren();
      if (coverRetry_.Due(sources_.NowMs())) TryCreateCover();
      return;
    }
    cover_->TakeMouseEvents(mouseEvents_);
    if (!mouseEvents_.empty()) DispatchMouseEvents(mouseEvents_);
    if (tableSelectStepped_) {
      tableSelectStepped_ = false;
      RefreshTableSelect();
    }
    input_.CheckHoverLeft();
    input_.TooltipStep();
    // A compositing manager that starts or stops changes how faded groups
    // are drawn: the cover is drawn again at this tick.
    if (translucencyShown_ && *translucencyShown_ != TranslucencyShown()) redraw_ = true;
  }
  Redraw(true);
}

void WindowUpdaterHud::RedrawExposed(const std::vector<wxRect>& areas) {
  bool asked = false;
  {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!cover_ || !cover_->HasWindow()) return;
    // Before the first render there is nothing to keep: it draws everything.
    if (renderer_) renderer_->Exposed(areas);
    asked = redraw_.exchange(true);
  }
  // The popups have windows of their own: they follow only a redraw of the items.
  Redraw(asked);
}

void WindowUpdaterHud::Redraw(bool popupsToo) {
  {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!cover_ || !cover_->HasWindow() || !redraw_) return;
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
  if (popupsToo) cover_->DrawPopups();
}

bool WindowUpdaterHud::TranslucencyShown() const {
  platform::WindowSystem* system = cover_ ? cover_->windowSystem() : nullptr;
  return system == nullptr || system->ShowsTranslucency();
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
  spec.translucencyShown = TranslucencyShown();
  if (!renderer_) renderer_ = std::make_unique<CoverRenderer>();
  // Every faded group changes at once, with no stamp.
  if (spec.translucencyShown != translucencyShown_) {
    translucencyShown_ = spec.translucencyShown;
    renderer_->Invalidate();
  }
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
