#include "display/menus/wx_menu.h"

#include "core/bitmap_manager.h"
#include "core/global_signals.h"
#include "platform/gtk_menu.h"

namespace {

// A label's hint after two tabs ("Unlock Layout\t\tCtrl-Drag") is no key the
// toolkit could show as an accelerator: it is shown after a gap instead.
wxString ShownLabel(const wxString& label) {
  const int tabs = label.Find("\t\t");
  if (tabs == wxNOT_FOUND) return label;
  return label.Left(static_cast<size_t>(tabs)) + "    " + label.Mid(static_cast<size_t>(tabs) + 2);
}

// The entry's image, with the check mark when it is checked; null when the
// entry has none or it cannot be loaded.
wxBitmap EntryImage(const MenuEntry& entry) {
  if (entry.image.empty()) return wxNullBitmap;
  wxBitmap image = BitmapManager::Instance().GetPreferLocal(entry.image);
  if (!image.IsOk()) return wxNullBitmap;
  return entry.checked ? AddCheckMark(image) : image;
}

}  // namespace

ModelMenu::ModelMenu(std::shared_ptr<const MenuModel> model) : model_(std::move(model)) { Fill(this, model_->entries); }

void ModelMenu::Fill(wxMenu* menu, const std::vector<MenuEntry>& entries) {
  menu->Bind(wxEVT_MENU, &ModelMenu::OnChoice, this);
  for (const MenuEntry& entry : entries) {
    wxMenuItem* item = nullptr;
    switch (entry.kind) {
      case MenuEntryKind::Separator: menu->AppendSeparator(); continue;
      case MenuEntryKind::Submenu: {
        auto* sub = new wxMenu;
        Fill(sub, entry.children);
        item = menu->AppendSubMenu(sub, ShownLabel(entry.label));
        break;
      }
      case MenuEntryKind::Plain:
      case MenuEntryKind::Check: {
        // GTK check entries cannot carry images of their own: an entry with
        // an image is a plain one showing the checked or unchecked image,
        // and the model keeps the check state.
        const wxBitmap image = EntryImage(entry);
        const bool check = entry.kind == MenuEntryKind::Check && !image.IsOk();
        item = new wxMenuItem(menu, entry.id, ShownLabel(entry.label), wxEmptyString,
                              check ? wxITEM_CHECK : wxITEM_NORMAL);
        if (image.IsOk()) item->SetBitmap(image);
        menu->Append(item);
        if (check) item->Check(entry.checked);
        if (image.IsOk()) platform::ShowMenuItemImage(item->GetMenuItem());
        break;
      }
    }
    if (item && !entry.enabled) item->Enable(false);
  }
}

void ModelMenu::OnChoice(wxCommandEvent& event) {
  if (!model_->Choose(event.GetId())) event.Skip();
}

wxMenu* MakeMenu(MenuModel model) {
  if (model.Empty()) return nullptr;
  return new ModelMenu(std::make_shared<const MenuModel>(std::move(model)));
}

void PopUpMenuModel(MenuModel model) {
  // Nobody pops menus up before the link starts or after it stopped: the
  // menu would never be deleted.
  if (model.Empty() || PopupMenuSignal.slot_count() == 0) return;
  PopupMenuSignal.emit(new ModelMenu(std::make_shared<const MenuModel>(std::move(model))));
}
