/*
 * Opens a cover's real child windows. A statistics popup opens at once on the GUI thread from the
 * clicked item's rows. An image popup is asked for on the receive thread, so it is posted as an
 * executor. That executor runs on the GUI thread under the updater's lock and builds its one-item
 * popup only when the cover takes it. A tooltip is handed to the cover as a new window.
 */
#include "display/updater/cover_child_windows.h"

#include <memory>

#include "core/gui_thread_executor.h"
#include "core/log.h"
#include "display/items/table_item_hud_popup.h"
#include "display/items/table_item_hud_text.h"
#include "display/updater/window_updater_hud.h"
#include "display/windows/window_cover.h"
#include "display/windows/window_popup.h"
#include "display/windows/window_tooltip.h"

namespace {

// An image popup asked for on the receive thread, opened on the GUI thread.
class PopupImageExecutor final : public GuiThreadExecutor {
 public:
  PopupImageExecutor(wxString image, wxPoint screenPoint, WindowUpdaterHud::Ref updater)
      : image_(std::move(image)), point_(screenPoint), updater_(std::move(updater)) {}

  void Execute() override {
    // Held through the lookup and the open; the same recursive mutex is also passed to
    // WindowPopup::Open.
    std::lock_guard<std::recursive_mutex> lock(updater_->Mutex());
    WindowCover* cover = updater_->Cover();
    // A table whose cover has no window gets no popup either.
    if (cover == nullptr || !cover->HasWindow()) {
      Log("WindowPopup", "Image popup refused: the table has no cover window");
      return;
    }
    // The items are made only when the cover takes the popup: the popups
    // over the cover's limit cost no parsing.
    cover->OpenPopup([&] {
      return WindowPopup::Open(*cover, *updater_, updater_->Mutex(), MakePopup(), PopupPixelBudget::Kind::kImage);
    });
  }

 private:
  SharedPtr<TableItemHudPopup> MakePopup() const {
    TextItemSettings settings;
    settings.textColour = 0xFFFFFFFF;
    settings.backgroundColour = 0xFF000000;
    settings.drawBackground = false;
    settings.font.pointSize = 0;
    settings.font.family = 0;
    settings.font.style = 0;
    settings.font.weight = 0;
    settings.alignment = 0;
    settings.columnSpan = 0;
    settings.name = "PopupImage";
    auto text = MakeItem<TableItemHudText>(0, settings);
    // The popup's only item is a text item whose text is the image wrapped in the {IMG:...}
    // markup.
    text->SetText("{IMG:" + image_ + "}");
    return MakeItem<TableItemHudPopup>(point_, ItemList{ItemRef(text)});
  }

  wxString image_;
  wxPoint point_;
  WindowUpdaterHud::Ref updater_;
};

}  // namespace

void CoverChildWindows::OpenPopup(WindowUpdaterHud& updater, wxPoint screenPoint, const ItemList& rows) {
  WindowCover* cover = updater.Cover();
  // A table with no cover gets no popup, and nothing is logged, unlike the image path.
  if (cover == nullptr) return;
  cover->OpenPopup([&] {
    return WindowPopup::Open(*cover, updater, updater.Mutex(), MakeItem<TableItemHudPopup>(screenPoint, rows),
                             PopupPixelBudget::Kind::kStatistics);
  });
}

void CoverChildWindows::OpenImagePopup(const SharedPtr<WindowUpdaterHud>& updater, const wxString& image,
                                       wxPoint screenPoint) {
  // A null updater posts nothing. The executor keeps its own copies of the image and the point, so
  // the caller's values may go once this returns.
  if (updater) PostGuiExecutor(new PopupImageExecutor(image, screenPoint, updater));
}

void CoverChildWindows::ShowTooltip(WindowCover& cover, wxPoint screenPoint, const wxString& text) {
  cover.SetTooltip(std::make_unique<WindowTooltip>(cover.windowSystem(), screenPoint, text, cover.WindowId()));
}
