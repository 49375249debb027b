// avNoteEditorInfo: the header of the notes editor: whose note it is, the
// note colour as a swatch button with a menu of the nine colours, and the
// buddy mark, whose every change is reported at once. GUI thread only.
#pragma once

#include <cstdint>

#include <wx/bitmap.h>
#include <wx/panel.h>

#include "core/signal.h"

class wxStaticText;
class wxBitmapToggleButton;
class wxBitmapButton;

class avNoteEditorInfo : public wxPanel {
 public:
  static constexpr int kBuddyButtonId = 11388;
  static constexpr int kColourButtonId = 11389;
  static constexpr int kFirstColourMenuId = 11405;

  explicit avNoteEditorInfo(wxWindow* parent);

  void SetInfo(std::int32_t siteId, const wxString& player, const wxString& displayName, std::int32_t colourId,
               bool buddy);
  std::int32_t GetColourId() const { return colourId_; }
  // (site id, player, buddy) on every toggle of the buddy mark.
  Signal_3<std::int32_t, const wxString&, bool>& EditorSignal() { return editorSignal_; }

  // What the handlers do, callable without a real click.
  void ToggleBuddy(bool state);
  void ChooseColour(std::int32_t colourId);
  wxString GetLabelText() const;  // as shown, ampersands single
  bool IsBuddy() const;

 private:
  void OnBuddyToggle(wxCommandEvent& event);
  void OnColourButton(wxCommandEvent& event);
  void OnColourMenu(wxCommandEvent& event);
  void ShowBuddyImage(bool buddy);

  wxStaticText* label_ = nullptr;
  wxBitmapToggleButton* buddyButton_ = nullptr;
  wxBitmapButton* colourButton_ = nullptr;
  wxBitmap buddyImage_;
  wxBitmap buddyOffImage_;
  std::int32_t siteId_ = 0;
  wxString player_;
  std::int32_t colourId_ = 0;
  Signal_3<std::int32_t, const wxString&, bool> editorSignal_;

  wxDECLARE_CLASS(avNoteEditorInfo);
};
