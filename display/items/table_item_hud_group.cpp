/*
 * Builds a group from its settings, dropping members that nest too deep or exceed the walk budget,
 * and links the kept ones back to it as parent. Clicks, tooltips and popup requests go to the
 * first member whose rectangle holds the point, in coordinates relative to that member. Measure
 * must run before Draw: it sets the alphas, member positions, cell colours and separator
 * placements that Draw then paints. Separator text layouts are kept from one measure to the next,
 * one per font, and FillLines rewrites the table-select texts under the item-table lock.
 */
#include "display/items/table_item_hud_group.h"

#include "core/global_signals.h"
#include "core/hud_command.h"
#include "core/log.h"
#include "core/tracker_options.h"
#include "display/items/item_host.h"
#include "display/items/item_table.h"
#include "display/items/string_lists.h"
#include "display/items/table_item_hud_text.h"
#include "display/items/text_markup.h"

#include <algorithm>
#include <atomic>

namespace {

const char kCategory[] = "TableItemHudGroup";

// Shared by every group and read through GroupLowOpacityFactor; it stays 0.1 until the first group
// is constructed.
std::atomic<double> gLowOpacityFactor{0.1};

void RecomputeLowOpacityFactor() {
  // The option is clamped to 0..100 first, so a translucency of 70 gives a factor of 0.3 and 150
  // gives 0.
  const int translucency = std::clamp(GetLowOpacityTranslucency(), 0, 100);
  gLowOpacityFactor = (100 - translucency) * 0.01;
}

}  // namespace

double GroupLowOpacityFactor() { return gLowOpacityFactor; }

TableItemHudGroup::TableItemHudGroup(int id, const GroupItemSettings& s)
    : TableItemHud(id, kItemGroup, s.name, kItemFlagDrawn | kItemFlagDraggable),
      layout_(s.layout),
      spacing_(ClampGroupSpacing(s.spacing)),
      opacity_(SanitiseOpacity(s.opacity)),
      groupFlags_(s.groupFlags),
      backgroundColour_(s.backgroundColour),
      separatorText_(s.separatorText.Left(kMaxShapedChars)),  // shaped once per separator drawn
      separatorColour_(s.separatorColour),
      members_(s.members),
      visibleSeparator_(StripMarkupPrefix(separatorText_)) {
  // Each constructor rereads the option, so the factor follows the most recently made group.
  RecomputeLowOpacityFactor();
  int deepest = 0;
  // The walk counts the group itself as one item.
  int walk = 1;
  int beyondWalk = 0;
  for (ItemRef& member : members_) {
    if (!member) continue;
    // A member at depth kMaxNesting or deeper is dropped, so the group's own depth never exceeds
    // kMaxNesting.
    if (member->GetNestingDepth() >= kMaxNesting) {
      Log(kCategory, wxString::Format("(Warning) Group %d: member %d nests too deep; left out", id, member->GetId()));
      // The slot is nulled rather than erased, so indices into members_, memberTexts_ and cells_
      // stay aligned.
      member = ItemRef();
      continue;
    }
    // Written as a subtraction so the sum cannot overflow. With walk sizes 1000, 1000 and 100,
    // walk goes 1, 1001, 2001; the third fails because 100 > 2048 - 2001 = 47 and is counted in
    // beyondWalk.
    if (member->GetWalkSize() > kMaxWalkSize - walk) {
      ++beyondWalk;
      member = ItemRef();
      continue;
    }
    walk += member->GetWalkSize();
    deepest = std::max(deepest, member->GetNestingDepth());
  }
  // One more than the deepest kept member, or 1 for a group with none.
  nestingDepth_ = deepest + 1;
  walkSize_ = walk;
  memberTexts_.reserve(members_.size());
  // Cached once here so Measure needs no cast per member; null slots and non-text members give
  // null.
  for (const ItemRef& member : members_) memberTexts_.push_back(dynamic_cast<TableItemHudText*>(member.get()));
  if (beyondWalk > 0)
    Log(kCategory, wxString::Format("(Warning) Group %d: %d members left out; a group draws at most %d items", id,
                                    beyondWalk, kMaxWalkSize));
}

TableItemHudGroup::~TableItemHudGroup() = default;

std::uint64_t TableItemHudGroup::LatestChange() const {
  // Members were bounded in depth and count when the group was made.
  std::uint64_t latest = GetChangeStamp();
  for (const ItemRef& member : members_)
    if (member) latest = std::max(latest, member->LatestChange());
  return latest;
}

void TableItemHudGroup::OnShared(const std::shared_ptr<TableItemHud>& self) {
  // Weak links: a member never writes into a group that has gone.
  ItemTableLock lock(ItemTableMutex());
  // Holds the item-table lock while each member's parent link is set.
  for (const ItemRef& member : members_) {
    if (member) member->SetParent(self);
  }
}

void TableItemHudGroup::SetPlayer(const wxString& name, std::uint32_t flags) {
  playerName_ = name;
  playerFlags_ = flags;
}

void TableItemHudGroup::SetBackgroundColour(Argb colour) {
  backgroundColour_ = colour;
  // An alpha of 255 leaves the opacity unchanged; an alpha of 128 sets it to 128 / 255, about
  // 0.502.
  if (AlphaOf(colour) != 255) opacity_ = AlphaOf(colour) / 255.0;
}

bool TableItemHudGroup::HasMember(const ItemRef& item) const {
  if (!item) return false;
  // Matched by pointer identity; a null item is never a member.
  return std::any_of(members_.begin(), members_.end(), [&](const ItemRef& m) { return m.get() == item.get(); });
}

wxRect TableItemHudGroup::MemberRect(const TableItemHud& member) const {
  // The member's position is truncated to whole pixels, the same rounding Draw uses for its
  // translation.
  return wxRect(int(member.GetX()), int(member.GetY()), member.GetWidth(), member.GetHeight());
}

int TableItemHudGroup::MemberAt(wxPoint point) const {
  for (size_t i = 0; i < members_.size(); ++i) {
    if (!members_[i]) continue;
    const wxRect r = MemberRect(*members_[i]);
    // The rectangle is half-open, and earlier members win where rectangles overlap.
    if (point.x >= r.x && point.x < r.x + r.width && point.y >= r.y && point.y < r.y + r.height) return int(i);
  }
  return -1;
}

wxString TableItemHudGroup::GetTooltip(wxPoint point, wxRect* area) {
  const int i = MemberAt(point);
  if (i < 0) return TableItemHud::GetTooltip(point, area);
  TableItemHud& member = *members_[size_t(i)];
  const wxRect r = MemberRect(member);
  // The area is set to the member's rectangle in group coordinates before the member may narrow it
  // further.
  if (area) *area = r;
  return member.GetTooltip(point - r.GetTopLeft(), area);
}

void TableItemHudGroup::GetPopupItems(ItemList* out, wxPoint point) {
  for (const ItemRef& member : members_) {
    if (!member) continue;
    const wxRect r = MemberRect(*member);
    if (!(point.x >= r.x && point.x < r.x + r.width && point.y >= r.y && point.y < r.y + r.height)) continue;
    // The member gets the group's selection before it is asked for rows.
    member->SelectAlternative(GetSelection());
    ItemList rows;
    member->GetPopupItems(&rows, point - r.GetTopLeft());
    // The first member under the point that offers rows wins; if none does, the group's own rows
    // are used.
    if (!rows.empty()) {
      *out = std::move(rows);
      return;
    }
  }
  TableItemHud::GetPopupItems(out, point);
}

bool TableItemHudGroup::OnClick(ItemHost& host, wxPoint point, int extra) {
  const int i = MemberAt(point);
  if (i < 0) return false;
  TableItemHud& member = *members_[size_t(i)];
  const wxRect r = MemberRect(member);
  const wxPoint rel = point - r.GetTopLeft();
  const bool clickable = member.HasFlag(kItemFlagClickable);
  Log(kCategory, "Clicked on item: " + GetItemTypeName(member.GetType()) + "; " + member.GetName() + "; " +
                     (clickable ? "clickable" : "not-clickable") + "; " + wxString::Format("%d,%d", rel.x, rel.y));
  // The click is logged either way, but a member without the clickable flag never sees it.
  return clickable && member.OnClick(host, rel, extra);
}

bool TableItemHudGroup::OnDoubleClick(ItemHost& host, wxPoint) {
  // The session-stats request is sent even when no player name has been set.
  HudCommand command(HUD_CMD_TABLE_ACTION, TABLE_ACTION_SESSION_STATS, host.HostKey());
  command.AddStringArg(playerName_);
  MenuCommandSignal.emit(command);
  return true;
}

void TableItemHudGroup::OnRightClick(ItemHost& host, wxPoint) {
  if (!playerName_.empty()) host.ShowGroupMenu(*this, playerName_, playerFlags_);
}

void TableItemHudGroup::Measure(ItemPainter& painter, const ScaleRecord& scale) {
  // A faded group is drawn at full strength where its translucency cannot
  // show: without a compositor the lower alpha would only darken it.
  const bool fades = (groupFlags_ & kGroupFadeWhenNotHovered) != 0 && painter.TranslucencyShown();
  // The alphas depend on the opacity, the shared low factor, whether fading applies and the hover
  // state, so a hover change takes effect at the next measure.
  alphas_ = ComputeGroupAlphas(opacity_, GroupLowOpacityFactor(), fades, hovered_);
  // Re-alpha'd in place at every measure, so the colour's stored alpha follows the current state.
  backgroundColour_ = WithAlpha(backgroundColour_, alphas_.background);
  separatorColour_ = WithAlpha(separatorColour_, alphas_.member);
  separators_.clear();
  // A layout outside 1..3 leaves the members unmeasured and the group's size unchanged, with no
  // separators.
  if (layout_ < 1 || layout_ > 3) return;

  // Kept from one measure to the next: a group is measured at every render
  // of its cover.
  std::vector<LayoutMember>& cells = cells_;
  // Every cell is reset, so nothing from the previous measure carries over.
  cells.assign(members_.size(), LayoutMember());
  for (size_t i = 0; i < members_.size(); ++i) {
    LayoutMember& cell = cells[i];
    TableItemHud* member = members_[i].get();
    if (!member) {
      cell.present = false;
      continue;
    }
    TableItemHudText* text = memberTexts_[i];
    cell.type = member->GetType();
    cell.isText = text != nullptr;
    cell.shown = member->IsShown();
    // In the centred layout a hidden text is neither measured nor sized; its cell keeps its
    // default values.
    if (layout_ == kGroupLayoutCentred && text && !member->IsShown()) continue;
    // In the grid layout a member is measured before its alpha is set, so its Measure still sees
    // the alpha from the previous pass; the other layouts set the alpha first.
    if (layout_ == kGroupLayoutGrid) {
      member->Measure(painter, scale);
      member->SetAlpha(alphas_.member);
    } else {
      member->SetAlpha(alphas_.member);
      member->Measure(painter, scale);
    }
    cell.width = member->GetWidth();
    cell.height = member->GetHeight();
    if (text) {
      cell.columnSpan = text->GetColumnSpan();
      cell.alignment = text->GetAlignment();
      cell.drawsBackground = text->DrawsBackground();
      cell.backgroundColour = text->GetBackgroundColour();
      cell.font = text->IsFontValid() ? &text->GetFont() : nullptr;
    }
  }

  // The NaN start value makes the first comparison fail, so the font is built on the first
  // measure.
  if (!(scale.fontScale == hudBoldScale_)) {
    hudBoldScale_ = scale.fontScale;
    hudBoldFont_ = HudBoldFontSpec(scale.fontScale);
  }
  // The separator's layouts of this measure: those of the fonts it shows in,
  // taken over from the last measure or made; the others go.
  std::vector<std::unique_ptr<TextLayout>>& previous = formerSeparatorLayouts_;
  previous.swap(separatorLayouts_);
  separatorLayouts_.clear();
  GroupLayoutInput input;
  input.layout = layout_;
  input.spacing = spacing_;
  input.hasSeparatorText = !separatorText_.empty();
  input.hudBoldFont = &hudBoldFont_;
  ItemPainter* const measuring = &painter;
  // The captured painter pointer is valid only during LayoutGroup below, which is the only place
  // the callback is used.
  input.separatorLayout = [this, measuring](const FontSpec& font) {
    return &SeparatorLayout(*measuring, font, formerSeparatorLayouts_);
  };
  GroupLayoutResult result = LayoutGroup(input, cells);
  previous.clear();

  for (size_t i = 0; i < members_.size(); ++i) {
    if (!members_[i] || !cells[i].placed) continue;
    members_[i]->SetPosition(cells[i].x, cells[i].y);
    // Horizontal lines take the size the layout gives them, since their own Measure cannot know
    // the group's width.
    if (members_[i]->GetType() == kItemHorzLine) members_[i]->SetSize(cells[i].width, cells[i].height);
  }
  SetSize(result.width, result.height);
  cellRects_ = std::move(result.cellRects);
  cellColours_ = std::move(result.cellColours);
  separators_ = std::move(result.separators);
}

void TableItemHudGroup::Draw(ItemPainter& painter, int drawFlags) {
  // The rounded panel is drawn only when the draw comes from the cover.
  const bool panelDrawn = (drawFlags & kDrawFromCover) != 0;
  if (panelDrawn) {
    PanelInputs in;
    in.playerFlags = playerFlags_;
    in.noteColourId = noteColourId_;
    in.outlineColour = outlineColour_;
    in.groupOutlineOption = GetGroupOutline();
    in.background = backgroundColour_;
    in.alphas = alphas_;
    const PanelStyle style = ChoosePanelStyle(in);
    painter.SetPen(style.pen, style.penWidth);
    painter.SetBrush(style.brush);
    // Inset by one pixel on each side, with a corner radius of 3.
    painter.DrawRoundedRectangle(1, 1, GetWidth() - 2, GetHeight() - 2, 3);
    painter.ResetPen();
    painter.ResetBrush();
  }
  // Members are told the area below them is opaque only when the panel is drawn and fully opaque.
  const bool panelOpaque = panelDrawn && AlphaOf(backgroundColour_) == 255;
  for (size_t i = 0; i < members_.size(); ++i) {
    TableItemHud* member = members_[i].get();
    if (!member) continue;
    // Any opaque-below flag passed in is cleared, so it is set only by this group's own panel or
    // cell.
    int memberFlags = drawFlags & ~kDrawOpaqueBelow;
    if (panelOpaque) memberFlags |= kDrawOpaqueBelow;
    // cellColours_ may be empty or shorter than members_; a member without a colour gets no cell
    // fill.
    if (!cellColours_.empty() && i < cellColours_.size() && cellColours_[i]) {
      const Argb cell = *cellColours_[i];
      const CellRect& r = cellRects_[i];
      // The cell has just been painted, so the member is told not to draw its own background.
      memberFlags |= kDrawNoBackground;
      painter.SetPen(cell, 1);
      painter.SetBrush(cell);
      painter.DrawRectangle(r.x, r.y, r.width, r.height);
      painter.ResetPen();
      painter.ResetBrush();
      if (AlphaOf(cell) == 255) memberFlags |= kDrawOpaqueBelow;
    }
    if (alphas_.faded) memberFlags |= kDrawAntiAliased;
    painter.PushState();
    painter.Translate(int(member->GetX()), int(member->GetY()));
    member->Draw(painter, memberFlags);
    painter.PopState();
  }
  if (!separators_.empty()) {
    // The hint is remembered, so separator layouts made at the next measure use the hint of this
    // draw.
    separatorHint_ = alphas_.faded ? TextHint::AntiAlias : TextHint::ClearType;
    separatorOpaque_ = panelOpaque;
    painter.SetTextHint(separatorHint_, separatorOpaque_);
    for (const SeparatorPlacement& s : separators_)
      if (s.layout) painter.DrawTextLayout(*s.layout, separatorColour_, s.x, s.y);
    painter.ResetFont();
  }
}

const TextLayout& TableItemHudGroup::SeparatorLayout(ItemPainter& painter, const FontSpec& font,
                                                     std::vector<std::unique_ptr<TextLayout>>& previous) {
  // The lookup order is this measure's layouts, then the previous measure's, then a newly made
  // layout.
  for (const auto& layout : separatorLayouts_)
    if (layout->Font() == font) return *layout;
  for (auto& layout : previous) {
    // Entries already moved out of previous are null and are skipped.
    if (!layout || !(layout->Font() == font)) continue;
    separatorLayouts_.push_back(std::move(layout));
    return *separatorLayouts_.back();
  }
  separatorLayouts_.push_back(painter.MakeTextLayout(font, visibleSeparator_, separatorHint_, separatorOpaque_));
  painter.ResetFont();
  return *separatorLayouts_.back();
}

void TableItemHudGroup::FillGroupLines(std::int32_t listKey, std::int32_t position, std::int32_t count) {
  FillLines(*FindStringList(std::uint32_t(listKey)), position, count);
}

void TableItemHudGroup::FillEmptyGroupLines() { FillLines({}, 0, 0); }

void TableItemHudGroup::FillLines(const std::vector<wxString>& lines, std::int32_t position, std::int32_t count) {
  ItemTableLock lock(ItemTableMutex());
  size_t next = 0;
  for (const ItemRef& member : members_) {
    if (!member) continue;
    const wxString name = member->GetName();
    auto* text = dynamic_cast<TableItemHudText*>(member.get());
    // Texts named "[Line]" take the lines in order; extra lines are ignored, and any further
    // "[Line]" texts are hidden and emptied.
    if (name == "[Line]" && text) {
      if (next < lines.size()) {
        text->SetShown(true);
        text->SetText(lines[next++]);
      } else {
        text->SetShown(false);
        text->SetText(wxString());
      }
    } else if (name == "[Table Count]" && text) {
      text->SetShown(true);
      // A count of 0 shows "No Tables Found"; a position of 2 with a count of 5 gives " Table 2 of
      // 5 ".
      text->SetText(count == 0 ? wxString("No Tables Found") : wxString::Format(" Table %d of %d ", position, count));
    } else {
      // Every other member, including non-text members, is made visible.
      member->SetShown(true);
    }
  }
}
