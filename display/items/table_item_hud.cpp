/*
 * Implements the base item: an identity fixed at construction, position and size, tooltip text,
 * shown state, child rows with a selected alternative, and change stamps drawn from one atomic
 * counter. The virtual hooks do nothing here: they draw nothing, leave clicks unhandled and refuse
 * item data, for the item kinds to override.
 */
#include "display/items/table_item_hud.h"

#include <cmath>

namespace {

std::atomic<std::uint64_t> changeStamps{0};

// Stamps start at 1, so a CurrentChangeStamp of 0 means none has been handed out.
std::uint64_t NextChangeStamp() { return changeStamps.fetch_add(1, std::memory_order_relaxed) + 1; }

}  // namespace

std::uint64_t CurrentChangeStamp() { return changeStamps.load(std::memory_order_relaxed); }

wxString GetItemTypeName(int type) {
  static const char* const kNames[] = {"[Unknown]", "Menu",     "Cards",       "Line",  "Text", "Button",
                                       "NewLine",   "HorzLine", "Note Editor", "Group", "Popup"};
  // Bounded by the table's length, so type 10 is "Popup" and 11 is "[Invalid]".
  if (type < 0 || type >= int(sizeof kNames / sizeof kNames[0])) return "[Invalid]";
  return kNames[type];
}

TableItemHud::TableItemHud(int id, int type, const wxString& name, int flags)
    : id_(id), type_(type), name_(name), flags_(flags), changeStamp_(NextChangeStamp()) {}

TableItemHud::~TableItemHud() = default;

void TableItemHud::SetPosition(double x, double y) {
  // No change stamp: a listed item's move shows in its rectangle, and a
  // member's place follows from its group's layout.
  if (std::isfinite(x)) x_ = x;
  if (std::isfinite(y)) y_ = y;
}

void TableItemHud::SetShown(bool shown) {
  // Setting the same state again takes no new stamp, so the render does not repaint for it.
  if (shown == shown_) return;
  shown_ = shown;
  MarkChanged();
}

void TableItemHud::MarkChanged() { changeStamp_.store(NextChangeStamp(), std::memory_order_relaxed); }

void TableItemHud::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
}

wxString TableItemHud::GetTooltip(wxPoint, wxRect*) { return tooltip_; }

void TableItemHud::SetAlpha(std::uint8_t) {}

bool TableItemHud::OnClick(ItemHost&, wxPoint, int) { return false; }

bool TableItemHud::OnDoubleClick(ItemHost&, wxPoint) { return false; }

void TableItemHud::OnRightClick(ItemHost&, wxPoint) {}

void TableItemHud::GetPopupItems(ItemList* out, wxPoint) {
  out->clear();
  for (const ItemList& row : childRows_) {
    // A selection of -1, set by AddChildRow, picks each row's first entry. With rows of 3 and 1
    // items and selection 2, only the first row yields an item.
    const int index = selection_ == -1 ? 0 : selection_;
    // A selection beyond a row (or a negative one) skips that row.
    if (index < 0 || size_t(index) >= row.size()) continue;
    out->push_back(row[size_t(index)]);
  }
}

void TableItemHud::AddChild(const ItemRef& child) {
  childRows_.push_back(ItemList{child});
  // A single child makes a one-item row and selects its only entry.
  selection_ = 0;
}

void TableItemHud::AddChildRow(const ItemList& row) {
  selection_ = -1;
  childRows_.push_back(row);
}

void TableItemHud::Measure(ItemPainter&, const ScaleRecord&) {}

void TableItemHud::Draw(ItemPainter&, int) {}

bool TableItemHud::ApplyItemData(std::uint8_t, const HudCommand&) { return false; }

void TableItemHud::OnShared(const std::shared_ptr<TableItemHud>&) {}
