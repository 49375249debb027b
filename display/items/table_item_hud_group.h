#pragma once
// TableItemHudGroup (item type 9): a panel of member items laid out by one of
// three layouts (group_layout.h), with a rounded background whose outline
// shows the player's note colour or session mode, fading to a low opacity
// while the pointer is elsewhere (kGroupFadeWhenNotHovered). Clicks, tooltips and popup
// requests go to the member under the point; a double click asks for the
// player's session statistics (table action 27), a right click opens the
// group menu through the item host.

#include "display/items/group_layout.h"
#include "display/items/group_style.h"
#include "display/items/table_item_hud.h"
#include "display/paint/argb.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// What a group item is made with: the fields of its create.
struct GroupItemSettings {
  wxString name{};
  int layout = kGroupLayoutRows;
  int spacing = 0;       // pixels between members
  double opacity = 1.0;  // of the background panel
  Argb backgroundColour = 0;
  wxString separatorText{};
  Argb separatorColour = 0;
  std::uint32_t groupFlags = 0;  // kGroupFadeWhenNotHovered
  ItemList members{};
};

class TableItemHudText;

class TableItemHudGroup : public TableItemHud {
 public:
  // Groups nest at most this deep; a deeper member is left out, so measuring,
  // drawing and hit tests never recurse without bound.
  static constexpr int kMaxNesting = 8;
  // One measure or draw of a group visits at most this many items: members
  // listed many times over, nested, would otherwise multiply into billions.
  // Members beyond it are left out, in list order.
  static constexpr int kMaxWalkSize = 2048;

  TableItemHudGroup(int id, const GroupItemSettings& settings);
  ~TableItemHudGroup() override;

  // Item sub-command 48.
  void SetPlayer(const wxString& name, std::uint32_t flags);
  wxString GetPlayerName() const { return playerName_; }
  std::uint32_t GetPlayerFlags() const { return playerFlags_; }
  // Updater sub-command 17: an alpha below 255 also sets the opacity.
  void SetBackgroundColour(Argb colour);
  Argb GetBackgroundColour() const { return backgroundColour_; }
  double GetOpacity() const { return opacity_; }
  // The note item among the members tells the group its player's colours.
  void SetNoteColourId(int id) {
    if (id != noteColourId_) MarkChanged();
    noteColourId_ = id;
  }
  int GetNoteColourId() const { return noteColourId_; }
  void SetOutlineColour(OptionalArgb colour) {
    if (colour != outlineColour_) MarkChanged();
    outlineColour_ = colour;
  }
  void SetHovered(bool hovered) {
    if (hovered != hovered_) MarkChanged();
    hovered_ = hovered;
  }
  bool IsHovered() const { return hovered_; }
  bool IsFaded() const { return alphas_.faded; }
  const ItemList& GetMembers() const { return members_; }
  bool HasMember(const ItemRef& item) const;

  // Fills the table-select panel: "[Line]" members from the string list,
  // "[Table Count]" from position and count. Takes the string-list lock, then
  // the item-table lock, never both at once.
  void FillGroupLines(std::int32_t listKey, std::int32_t position, std::int32_t count);
  // The panel of an empty table-select list: no lines, "No Tables Found".
  void FillEmptyGroupLines();

  wxString GetTooltip(wxPoint point, wxRect* area) override;
  bool OnClick(ItemHost& host, wxPoint point, int extra) override;
  bool OnDoubleClick(ItemHost& host, wxPoint point) override;
  void OnRightClick(ItemHost& host, wxPoint point) override;
  void GetPopupItems(ItemList* out, wxPoint point) override;
  void Measure(ItemPainter& painter, const ScaleRecord& scale) override;
  void Draw(ItemPainter& painter, int drawFlags) override;
  std::uint64_t LatestChange() const override;
  void OnShared(const std::shared_ptr<TableItemHud>& self) override;

 private:
  void FillLines(const std::vector<wxString>& lines, std::int32_t position, std::int32_t count);
  // Index of the first member whose rectangle holds the point, or -1.
  int MemberAt(wxPoint point) const;
  wxRect MemberRect(const TableItemHud& member) const;
  // The separator laid out in a font for this measure: one of this measure's
  // layouts, else taken over from `previous` (the last measure's), else made
  // (GUI thread).
  const TextLayout& SeparatorLayout(ItemPainter& painter, const FontSpec& font,
                                    std::vector<std::unique_ptr<TextLayout>>& previous);

  int layout_;
  int spacing_;
  double opacity_;
  std::uint32_t groupFlags_;
  GroupAlphas alphas_;
  int noteColourId_ = 0;
  OptionalArgb outlineColour_;
  Argb backgroundColour_;
  wxString separatorText_;
  Argb separatorColour_;
  wxString playerName_;
  std::uint32_t playerFlags_ = 0;
  bool hovered_ = false;
  ItemList members_;
  // The members that are texts, by index (null for the others).
  std::vector<TableItemHudText*> memberTexts_;
  std::vector<CellRect> cellRects_;
  std::vector<OptionalArgb> cellColours_;
  // Where the last measure placed the separators, in layouts of
  // separatorLayouts_ (valid until the next measure).
  std::vector<SeparatorPlacement> separators_;
  // The separator text never changes: one layout per font it shows in at
  // the last measure, and the hint it was drawn with last.
  wxString visibleSeparator_;
  std::vector<std::unique_ptr<TextLayout>> separatorLayouts_;
  // Those of the measure before, while a measure takes over the ones it uses.
  std::vector<std::unique_ptr<TextLayout>> formerSeparatorLayouts_;
  // The members as the last measure gave them to the layout.
  std::vector<LayoutMember> cells_;
  // The bold HUD font of separators after a non-text member, for the font
  // scale of the last measure.
  FontSpec hudBoldFont_;
  double hudBoldScale_ = std::numeric_limits<double>::quiet_NaN();
  TextHint separatorHint_ = TextHint::ClearType;
  bool separatorOpaque_ = false;
};

// (100 - "LowOpacityTranslucency") x 0.01, as the newest group read it.
double GroupLowOpacityFactor();
