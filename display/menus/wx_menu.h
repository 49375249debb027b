// The real menu of a menu model: a wxMenu whose entries carry the model's
// ids, labels, check marks and images, and whose choices run the model's
// actions. The menu shares the model, so the model lives as long as the menu.
#pragma once

#include <memory>

#include <wx/menu.h>

#include "display/menus/menu_model.h"

class ModelMenu : public wxMenu {
 public:
  explicit ModelMenu(std::shared_ptr<const MenuModel> model);

 private:
  void Fill(wxMenu* menu, const std::vector<MenuEntry>& entries);
  void OnChoice(wxCommandEvent& event);

  std::shared_ptr<const MenuModel> model_;
};

// The real menu of a model, or nullptr for an empty model (the caller pops
// it up and deletes it).
wxMenu* MakeMenu(MenuModel model);

// Makes the menu of the model and emits it on PopupMenuSignal, which pops it
// up at the pointer and deletes it after it closes (GUI thread). An empty
// model pops up nothing.
void PopUpMenuModel(MenuModel model);
