/*
 * Keeps one player's note data for the note icon. ApplyItemData decodes item sub-command '3' in
 * one of two argument layouts, depending on the host mode, and passes the result to
 * SetNoteEditorData. That resets the cached hover text and colour state and hands the colours to
 * the parent group. Hover text and HasNote are rebuilt lazily on the GUI thread, where a colour
 * given by name is also resolved during Draw. Clicks and the free Send functions emit tracker
 * commands through ItemCommandSignal.
 */
#include "display/items/table_item_hud_note.h"

#include <algorithm>
#include <cmath>

#include <wx/colour.h>

#include "core/global_signals.h"
#include "core/hud_codes.h"
#include "core/hud_command.h"
#include "core/log.h"
#include "core/make_hud_command.h"
#include "core/tracker_options.h"
#include "display/items/group_style.h"
#include "display/items/item_host.h"
#include "display/items/notes_dialog_link.h"
#include "display/items/table_item_hud_group.h"
#include "display/paint/item_painter.h"

namespace {

constexpr const char* kCategory = "TableItemHudNoteEditor";
constexpr Argb kFrameColour = MakeArgb(255, 255, 255, 0);
// The tracker sends at most this many automatic notes worth keeping; the rest
// of a longer list is dropped rather than grown without bound.
constexpr int kMaxAutoNotes = 1000;

// Colours in the forms "#RRGGBB", "#RGB", "rgb(r, g, b)" and "rgba(r, g, b, a)";
// names need the library's colour database, which only the GUI thread may use.
OptionalArgb ParseColourNumbers(const wxString& text) {
  const wxString t = text.Strip(wxString::both).Lower();
  unsigned long value = 0;
  // The digits after "#" must parse as hex; three digits are widened, so "#f80" gives r=15, g=8,
  // b=0, each times 17, giving 0xFF8800 with full alpha.
  if (t.StartsWith("#") && (t.length() == 7 || t.length() == 4) && t.Mid(1).ToULong(&value, 16)) {
    if (t.length() == 4) {
      const unsigned long r = (value >> 8) & 0xF, g = (value >> 4) & 0xF, b = value & 0xF;
      value = (r * 17) << 16 | (g * 17) << 8 | (b * 17);
    }
    return Argb(0xFF000000u | value);
  }
  if (t.StartsWith("rgb")) {
    int r = 0, g = 0, b = 0;
    const std::string s = t.ToStdString();
    // The patterns allow blanks before each comma; the rgba alpha is not read, so the result is
    // always opaque.
    if (std::sscanf(s.c_str(), "rgb(%d ,%d ,%d )", &r, &g, &b) == 3 ||
        std::sscanf(s.c_str(), "rgba(%d ,%d ,%d ,", &r, &g, &b) == 3) {
      // Any component outside 0..255 gives no colour.
      if (std::min({r, g, b}) >= 0 && std::max({r, g, b}) <= 255) return MakeArgb(255, r, g, b);
    }
  }
  return std::nullopt;
}

// Text starting like a numeric colour is never handed to the name lookup, even when it failed to
// parse.
bool LooksLikeColourNumbers(const wxString& text) {
  const wxString t = text.Strip(wxString::both).Lower();
  return t.StartsWith("#") || t.StartsWith("rgb");
}

}  // namespace

TableItemHudNoteEditor::TableItemHudNoteEditor(int id)
    : TableItemHud(id, kItemNoteEditor, "NoteEditor", kItemFlagClickable) {
  SetSize(kBaseSize, kBaseSize);
}

void TableItemHudNoteEditor::SetNoteEditorData(std::int32_t siteId, const wxString& player, const wxString& displayName,
                                               std::int32_t colourId, OptionalArgb colour, const wxString& noteText,
                                               const AutoNotes& autoNotes, bool buddy) {
  siteId_ = siteId;
  player_ = player;
  // With no display name the player name is shown instead.
  displayName_ = displayName.empty() ? player : displayName;
  colourId_ = colourId;
  colour_ = colour;
  noteText_ = noteText;
  autoNotes_ = autoNotes;
  buddy_ = buddy;
  // These resets make Draw log the explicit colour once per new data set and drop a name lookup
  // pending from older data.
  explicitColourAnnounced_ = false;
  colourName_.clear();
  hoverStale_ = true;
  if (auto group = std::dynamic_pointer_cast<TableItemHudGroup>(GetParent())) {
    group->SetNoteColourId(colourId);
    group->SetOutlineColour(colour);
  }
}

bool TableItemHudNoteEditor::ApplyItemData(std::uint8_t subCommand, const HudCommand& c) {
  if (subCommand != '3') return false;
  // Second host layout: arg 2 site, 3 player, 4 note, 5 colour text; there is no colour id,
  // display name or automatic notes.
  if (IsSecondHost()) {
    const wxString colourText = c.GetStringArg(5);
    OptionalArgb colour = ParseColourNumbers(colourText);
    SetNoteEditorData(c.GetIntArg(2), c.GetStringArg(3), wxString(), 0, colour, c.GetStringArg(4), AutoNotes(), false);
    // A colour name is looked up when the icon is drawn, on the GUI thread.
    if (!colour && !colourText.empty() && !LooksLikeColourNumbers(colourText)) colourName_ = colourText;
    return true;
  }
  AutoNotes notes;
  // A negative count reads no notes; a larger one stops at kMaxAutoNotes.
  const int count = std::clamp(c.GetIntArg(8), 0, kMaxAutoNotes);
  for (int i = 0; i < count; ++i) {
    // Notes are triples from arg 9: entry i=1 uses args 12, 13 and 14, and the string is the third
    // of the three.
    const size_t at = 9 + 3 * size_t(i);
    // A triple cut short by the end of the arguments ends the list.
    if (at + 2 >= c.ArgCount()) break;
    notes.push_back(AutoNoteEntry{c.GetIntArg(at), c.GetStringArg(at + 2), c.GetIntArg(at + 1)});
  }
  SetNoteEditorData(c.GetIntArg(2), c.GetStringArg(3), c.GetStringArg(4), c.GetIntArg(5), std::nullopt,
                    c.GetStringArg(6), notes, c.GetBoolArg(7));
  return true;
}

void TableItemHudNoteEditor::MakeHoverText() {
  // Only the first call after a data change rebuilds the text.
  if (!hoverStale_) return;
  hoverStale_ = false;
  // The second host's note is used as it came; the first host's is converted together with its
  // automatic notes.
  const wxString plain = IsSecondHost() ? noteText_ : NoteToPlainText(noteText_, autoNotes_);
  hasNote_ = !plain.empty();
  SetTooltipText(hasNote_ ? "Notes on " + displayName_ + ":\n" + plain.Strip(wxString::both)
                          : wxString("(Click to add player notes.)"));
}

wxString TableItemHudNoteEditor::GetTooltip(wxPoint point, wxRect* area) {
  MakeHoverText();
  return TableItemHud::GetTooltip(point, area);
}

bool TableItemHudNoteEditor::HasNote() {
  MakeHoverText();
  return hasNote_;
}

OptionalArgb TableItemHudNoteEditor::IconTint() const {
  // An explicit colour wins over the colour id; id 0 with no colour leaves the icon untinted.
  if (colour_) return colour_;
  if (colourId_ != 0) return GetNoteColour(colourId_, 255);
  return std::nullopt;
}

bool TableItemHudNoteEditor::OnClick(ItemHost& host, wxPoint, int) {
  if (IsSecondHost()) {
    // The tracker is told where the pointer is on screen, so it can place its own notes window
    // there.
    const wxPoint pointer = host.PointerScreenPosition();
    ItemCommandSignal.emit(
        MakeHudCommand(HUD_CMD_OPEN_NOTES, siteId_, player_, std::int32_t(pointer.x), std::int32_t(pointer.y)));
    return true;
  }
  NotesDialogRequest request;
  request.siteId = siteId_;
  request.player = player_;
  request.displayName = displayName_;
  request.colourId = colourId_;
  request.noteText = noteText_;
  request.autoNotes = autoNotes_;  // the automatic-notes panel keeps a copy of its own
  request.buddy = buddy_;
  if (!OpenNotesDialogFor(request)) Log(kCategory, "(Warning) No notes dialog to open for " + player_);
  return true;
}

void TableItemHudNoteEditor::Measure(ItemPainter&, const ScaleRecord& scale) {
  // A non-finite or non-positive scale falls back to 1.0; scale 1.5 gives an 18 x 18 item.
  imageScale_ = std::isfinite(scale.imageScale) && scale.imageScale > 0 ? scale.imageScale : 1.0;
  const int size = int(kBaseSize * imageScale_);
  SetSize(size, size);
}

void TableItemHudNoteEditor::Draw(ItemPainter& painter, int) {
  int width = 0, height = 0;
  if (!painter.ImageSize(kIconName, 1.0, &width, &height)) return;
  // The name is cleared even when it is unknown, so a failed lookup is not retried on every draw.
  if (!colourName_.empty()) {
    wxColour named;
    if (named.Set(colourName_)) {
      colour_ = MakeArgb(255, named.Red(), named.Green(), named.Blue());
      if (auto group = std::dynamic_pointer_cast<TableItemHudGroup>(GetParent())) group->SetOutlineColour(colour_);
    }
    colourName_.clear();
  }
  // The "Creating color" line appears once per data set, only for an explicit colour with no id.
  if (colour_ && colourId_ == 0 && !explicitColourAnnounced_) {
    Log(kCategory, "Creating color");
    explicitColourAnnounced_ = true;
  }
  painter.DrawTintedImage(kIconName, IconTint(), alpha_, 2, 1, width * imageScale_, height * imageScale_);
  if (HasNote()) {
    painter.SetPen(WithAlpha(kFrameColour, alpha_), 1);
    painter.ResetBrush();
    // The frame marks a player who has a note.
    painter.DrawRectangle(1, 0, 10 * imageScale_, 12 * imageScale_);
    painter.ResetPen();
  }
}

// Bytes are counted in UTF-8, so "é" counts as two.
bool NoteFitsTheWire(const wxString& noteText) { return noteText.utf8_str().length() <= HudCommand::kMaxStringBytes; }

void SendNoteSave(std::int32_t siteId, const wxString& player, std::int32_t colourId, const wxString& noteText) {
  if (!NoteFitsTheWire(noteText)) {
    Log(kCategory,
        wxString::Format("(Error) Note Save: the note on %s is %zu bytes, more than the tracker takes; not sent",
                         player, noteText.utf8_str().length()));
    return;
  }
  Log(kCategory, "Note Save: Sending notes to tracker (" + player + ")");
  ItemCommandSignal.emit(MakeHudCommand(HUD_CMD_NOTE_SAVED, siteId, player, colourId, noteText));
}

void SendBuddyToggle(std::int32_t siteId, const wxString& player, bool buddy) {
  Log(kCategory, "Toggle Buddy: " + player);
  ItemCommandSignal.emit(MakeHudCommand(HUD_CMD_BUDDY_TOGGLED, siteId, player, buddy));
}
