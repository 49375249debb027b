/*
 * Builds the editor's header row: the player label, a square colour-swatch button and a square
 * buddy toggle. The buddy toggle swaps between two icons and emits (site id, player, state) on
 * editorSignal_. The colour button pops up a menu of the note colours; a choice there sets
 * colourId_ and the swatch and sends nothing. SetInfo fills everything for one player.
 */
#include "dialogs/notes/note_editor_info.h"

#include <wx/bmpbuttn.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include "core/bitmap_manager.h"
#include "core/text_utils.h"
#include "dialogs/notes/note_colours.h"
#include "display/windows/open_menus.h"

wxIMPLEMENT_CLASS(avNoteEditorInfo, wxPanel);

avNoteEditorInfo::avNoteEditorInfo(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_RAISED, "panel") {
  buddyImage_ = BitmapManager::Instance().Get("Icons/buddy.png");
  buddyOffImage_ = BitmapManager::Instance().Get("Icons/buddy_lo.png");
  label_ = new wxStaticText(this, wxID_ANY, "Player: Villain", wxDefaultPosition, wxDefaultSize, 0, "staticText");
  buddyButton_ = new wxBitmapToggleButton(this, kBuddyButtonId, buddyOffImage_, wxDefaultPosition, wxDefaultSize, 0,
                                          wxDefaultValidator, "check");
  colourButton_ = new wxBitmapButton(this, kColourButtonId, GetNoteColourBitmap(0), wxDefaultPosition, wxDefaultSize,
                                     wxBU_AUTODRAW, wxDefaultValidator, "button");
  // Both buttons become squares as tall as the buddy toggle.
  const int side = buddyButton_->GetSize().GetHeight();
  for (wxWindow* button : {static_cast<wxWindow*>(buddyButton_), static_cast<wxWindow*>(colourButton_)}) {
    button->SetMinSize(wxSize(side, side));
    // Equal minimum and maximum keep the sizer from stretching them.
    button->SetMaxSize(wxSize(side, side));
  }
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (wxWindow* w :
       {static_cast<wxWindow*>(label_), static_cast<wxWindow*>(colourButton_), static_cast<wxWindow*>(buddyButton_)})
    row->Add(w, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 3);
  row->AddSpacer(5);
  SetSizer(row);

  Bind(wxEVT_TOGGLEBUTTON, &avNoteEditorInfo::OnBuddyToggle, this, kBuddyButtonId);
  Bind(wxEVT_BUTTON, &avNoteEditorInfo::OnColourButton, this, kColourButtonId);
  // One range covers the menu ids kFirstColourMenuId to kFirstColourMenuId + 8, one per colour.
  Bind(wxEVT_MENU, &avNoteEditorInfo::OnColourMenu, this, kFirstColourMenuId,
       kFirstColourMenuId + kNoteColourCount - 1);
}

void avNoteEditorInfo::SetInfo(std::int32_t siteId, const wxString& player, const wxString& displayName,
                               std::int32_t colourId, bool buddy) {
  siteId_ = siteId;
  player_ = player;
  colourId_ = colourId;
  // The display name wins when it is set; ampersands are doubled so the label does not read them
  // as mnemonics.
  label_->SetLabel("Player: " + EscapeAmpersands(displayName.empty() ? player : displayName));
  buddyButton_->SetValue(buddy);
  ShowBuddyImage(buddy);
  colourButton_->SetBitmap(GetNoteColourBitmap(colourId), wxLEFT);
  Layout();
}

void avNoteEditorInfo::ShowBuddyImage(bool buddy) {
  const wxBitmap& image = buddy ? buddyImage_ : buddyOffImage_;
  // A missing icon leaves the button's current bitmap.
  if (image.IsOk()) buddyButton_->SetBitmap(image, wxLEFT);
}

void avNoteEditorInfo::ToggleBuddy(bool state) {
  buddyButton_->SetValue(state);
  ShowBuddyImage(state);
  // Emits on every call, even when the state is unchanged.
  editorSignal_.emit(siteId_, player_, state);
}

void avNoteEditorInfo::ChooseColour(std::int32_t colourId) {
  colourId_ = colourId;
  // The choice is only stored; the owner reads it through GetColourId.
  colourButton_->SetBitmap(GetNoteColourBitmap(colourId), wxLEFT);
}

wxString avNoteEditorInfo::GetLabelText() const { return label_->GetLabelText(); }

bool avNoteEditorInfo::IsBuddy() const { return buddyButton_->GetValue(); }

void avNoteEditorInfo::OnBuddyToggle(wxCommandEvent&) { ToggleBuddy(buddyButton_->GetValue()); }

void avNoteEditorInfo::OnColourButton(wxCommandEvent&) {
  wxMenu menu;
  for (int id = 0; id < kNoteColourCount; ++id) {
    auto* item = new wxMenuItem(&menu, kFirstColourMenuId + id, GetNoteColourName(id), wxEmptyString, wxITEM_NORMAL);
    item->SetBitmap(GetNoteColourBitmap(id));
    menu.Append(item);
  }
  // The scope is held for as long as PopupMenu runs, which returns only once the menu closes.
  const OpenMenuScope open;
  PopupMenu(&menu);
}

// Turns the menu id back into a colour id from 0 to 8.
void avNoteEditorInfo::OnColourMenu(wxCommandEvent& event) { ChooseColour(event.GetId() - kFirstColourMenuId); }
