#pragma once
// TableItemHud: the base of every element a table's cover shows. Items are
// created and changed by item commands on the receive thread and measured,
// drawn, clicked and asked for tooltips on the GUI thread. Both sides hold the
// item-table lock (item_table.h) while they touch item fields; items keep only
// plain data, and the painter makes the wx objects on the GUI thread.
//
// Item references are SharedPtr<TableItemHud>. Make items with MakeItem so
// that an item whose last reference goes away on the receive thread is
// deleted on the GUI thread (gui_delete_queue.h).

#include "core/hud_codes.h"
#include "core/shared_ptr.h"
#include "display/paint/item_painter.h"
#include "display/paint/scale_record.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class HudCommand;
class ItemHost;
class TableItemHud;

using ItemRef = SharedPtr<TableItemHud>;
using ItemList = std::vector<ItemRef>;

// Item flags.
enum ItemFlag : int {
  kItemFlagDrawn = 1,      // the cover's render tick draws the item when shown
  kItemFlagDraggable = 2,  // a drag may start on the item when shown
  kItemFlagClickable = 4,  // the item reacts to clicks
};

// Draw flags.
enum DrawFlag : int {
  kDrawFromCover = 1,     // the cover's render tick (0: a popup window)
  kDrawNoBackground = 2,  // a text leaves its background box out
  kDrawAntiAliased = 4,   // grey anti-aliased text instead of ClearType
  kDrawOpaqueBelow = 8,   // the pixels below are opaque (sub-pixel text allowed)
};

// Child rows an item keeps at most; item commands refuse further rows. A
// popup of more rows than a screen holds is no popup, and each row is memory
// the tracker could otherwise add without end.
inline constexpr std::size_t kMaxChildRows = 1024;

// The newest change stamp handed out (0 before the first). A render that
// remembers it before reading any item knows that an item whose stamp is
// larger changed after that moment.
std::uint64_t CurrentChangeStamp();

// "[Unknown]", "Menu", ... "Popup"; "[Invalid]" for a negative or unknown type.
wxString GetItemTypeName(int type);

class TableItemHud {
 public:
  TableItemHud(int id, int type, const wxString& name, int flags);
  virtual ~TableItemHud();
  TableItemHud(const TableItemHud&) = delete;
  TableItemHud& operator=(const TableItemHud&) = delete;

  int GetId() const { return id_; }
  int GetType() const { return type_; }
  wxString GetName() const { return name_; }
  int GetFlags() const { return flags_; }
  bool HasFlag(int flag) const { return (flags_ & flag) != 0; }

  // Normalized centre on the cover (-1 .. 1), or pixel offsets inside a group.
  // Non-finite values are ignored.
  double GetX() const { return x_; }
  double GetY() const { return y_; }
  void SetPosition(double x, double y);
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  wxSize GetSize() const { return wxSize(width_, height_); }
  void SetSize(int width, int height);

  wxString GetTooltipText() const { return tooltip_; }
  void SetTooltipText(const wxString& text) { tooltip_ = text; }
  bool IsShown() const { return shown_; }
  void SetShown(bool shown);
  // The group holding this item, if it still lives.
  ItemRef GetParent() const { return parent_.lock(); }
  void SetParent(const std::weak_ptr<TableItemHud>& parent) { parent_ = parent; }

  // How many containers deep this item nests others (0 for a plain item).
  int GetNestingDepth() const { return nestingDepth_; }
  // Items one measure or draw of this item visits: itself and, for a group,
  // every member's count, a member listed twice counting twice.
  int GetWalkSize() const { return walkSize_; }

  int GetSelection() const { return selection_; }
  const std::vector<ItemList>& GetChildRows() const { return childRows_; }

  // A change that shows on the cover takes a new stamp from one process-wide
  // counter, so the render repaints only what changed since its last pass.
  // Any thread; a new item starts changed.
  void MarkChanged();
  std::uint64_t GetChangeStamp() const { return changeStamp_.load(std::memory_order_relaxed); }
  // The newest stamp of the item and of everything it draws (a group's
  // members); a render reads it under the item-table lock.
  virtual std::uint64_t LatestChange() const { return GetChangeStamp(); }

  // Virtual operations with their base behaviour.
  // The tooltip text for a point relative to the item; *area (when given)
  // receives the rectangle the tooltip belongs to, for items with parts.
  virtual wxString GetTooltip(wxPoint point, wxRect* area);
  virtual void SetAlpha(std::uint8_t alpha);
  virtual bool OnClick(ItemHost& host, wxPoint point, int extra);
  virtual bool OnDoubleClick(ItemHost& host, wxPoint point);
  virtual void OnRightClick(ItemHost& host, wxPoint point);
  // The selected alternative of every child row.
  virtual void GetPopupItems(ItemList* out, wxPoint point);
  void AddChild(const ItemRef& child);
  void AddChildRow(const ItemList& row);
  void SelectAlternative(int index) { selection_ = index; }
  virtual void Measure(ItemPainter& painter, const ScaleRecord& scale);
  virtual void Draw(ItemPainter& painter, int drawFlags);
  // The rectangle a measured item draws on, in its own coordinates: its
  // size, unless its drawing is offset from it (cards centre a panel of
  // their unscaled size). Under the item-table lock.
  virtual wxRect DrawnRect() const { return wxRect(wxPoint(), GetSize()); }

  // Sub-commands that carry a kind's own data (50 cards, 51 note data): the
  // kind that understands them overrides this and returns true; every other
  // item refuses them.
  virtual bool ApplyItemData(std::uint8_t subCommand, const HudCommand& command);

  // Called once by MakeItem after the item is held by its first reference.
  virtual void OnShared(const std::shared_ptr<TableItemHud>& self);

  // The item command handler (code 5) and its factory, receive thread.
  static void command(const HudCommand& command);
  static ItemRef cmd_create(const HudCommand& command, std::uint32_t id);

 private:
  const int id_;
  const int type_;
  const wxString name_;
  double x_ = 0.0;
  double y_ = 0.0;
  int width_ = 0;
  int height_ = 0;
  wxString tooltip_;

 protected:
  int flags_;
  int nestingDepth_ = 0;
  int walkSize_ = 1;

 private:
  bool shown_ = false;
  std::atomic<std::uint64_t> changeStamp_;
  std::weak_ptr<TableItemHud> parent_;
  int selection_ = -1;
  std::vector<ItemList> childRows_;
};

// Deletes an item on the GUI thread: at once there, queued from any other.
struct ItemDeleter {
  void operator()(TableItemHud* item) const;
};

template <class T, class... Args>
SharedPtr<T> MakeItem(Args&&... args) {
  std::shared_ptr<T> item(new T(std::forward<Args>(args)...), ItemDeleter{});
  item->OnShared(item);
  return SharedPtr<T>(std::move(item));
}
