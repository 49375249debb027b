// TableItemHudNoteEditor (item type 8): the note icon in a player's panel. It
// shows whether the player has a note and its colour, hovers the note as
// plain text, and on a click opens the player's notes dialog (host mode 0) or
// asks the tracker to open its own (host mode 1). The dialog's saves and buddy
// toggles go back to the tracker as codes 14 and 15.
//
// The note arrives on the receive thread and is kept as it came; its plain
// text (hover text, and whether there is a note at all) is made on the GUI
// thread when it is first needed after a change, since reading a rich-text
// document makes wx objects (colours from the shared colour database) that
// belong to the GUI thread.
#pragma once

#include <cstdint>

#include <wx/string.h>

#include "display/items/note_text.h"
#include "display/items/table_item_hud.h"
#include "display/paint/argb.h"

class TableItemHudNoteEditor : public TableItemHud {
 public:
  // The icon below the images root, tinted with the note colour.
  static constexpr const char* kIconName = "Hud/notes-n.png";
  static constexpr int kBaseSize = 12;

  explicit TableItemHudNoteEditor(int id);

  // Item sub-command 51 (receive thread, item-table lock held): replaces all
  // the data, leaves the hover text to be made again and gives the parent
  // group the colours.
  void SetNoteEditorData(std::int32_t siteId, const wxString& player, const wxString& displayName,
                         std::int32_t colourId, OptionalArgb colour, const wxString& noteText,
                         const AutoNotes& autoNotes, bool buddy);
  bool ApplyItemData(std::uint8_t subCommand, const HudCommand& command) override;

  void SetAlpha(std::uint8_t alpha) override { alpha_ = alpha; }
  bool OnClick(ItemHost& host, wxPoint point, int extra) override;
  void Measure(ItemPainter& painter, const ScaleRecord& scale) override;
  void Draw(ItemPainter& painter, int drawFlags) override;
  // GUI thread, item-table lock held, as every tooltip.
  wxString GetTooltip(wxPoint point, wxRect* area) override;

  // GUI thread, item-table lock held.
  bool HasNote();
  std::int32_t GetSiteId() const { return siteId_; }
  wxString GetPlayer() const { return player_; }
  wxString GetDisplayName() const { return displayName_; }
  std::int32_t GetColourId() const { return colourId_; }
  // The colour the icon is tinted with; none for the plain icon.
  OptionalArgb IconTint() const;

 private:
  // Makes the hover text from the note when it changed (GUI thread).
  void MakeHoverText();

  bool hoverStale_ = false;
  bool hasNote_ = false;
  std::int32_t siteId_ = 0;
  wxString player_;
  wxString displayName_;
  std::int32_t colourId_ = 0;
  OptionalArgb colour_;
  wxString noteText_;
  AutoNotes autoNotes_;
  bool buddy_ = false;
  double imageScale_ = 1.0;
  std::uint8_t alpha_ = 255;
  bool explicitColourAnnounced_ = false;
  wxString colourName_;  // a colour given by name, looked up when drawn
};

// Slots for a notes dialog's signals: send the saved note (code 14) and the
// buddy mark (code 15) to the tracker. A note too long for the wire is
// refused with a log line, never cut.
void SendNoteSave(std::int32_t siteId, const wxString& player, std::int32_t colourId, const wxString& noteText);
void SendBuddyToggle(std::int32_t siteId, const wxString& player, bool buddy);

// Whether a note fits the wire's string argument (65,535 bytes of UTF-8).
bool NoteFitsTheWire(const wxString& noteText);
