// The item command handler (code 5) on the receive thread.

#include "core/hud_codes.h"
#include "core/hud_command.h"
#include "core/log.h"
#include "core/process_clock.h"
#include "core/thread_log.h"
#include "display/items/item_factory.h"
#include "display/items/item_reach.h"
#include "display/items/item_table.h"
#include "display/items/table_item_hud.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_text.h"

#include <algorithm>
#include <cmath>

namespace {

const char kCategory[] = "TableItemHud";

// Keeps positions within [-1.25, 1.25]: 3.0 becomes 1.25 and -infinity becomes -1.25.
double ClampPosition(double v) { return std::clamp(v, -1.25, 1.25); }

void LogWrongKind(std::uint8_t sub, const TableItemHud& item) {
  Log(kCategory, wxString::Format("(Warning) Command %d ignored for a %s item (id %d)", int(sub),
                                  GetItemTypeName(item.GetType()), item.GetId()));
}

// Both a single child and a child row are refused once the parent already has kMaxChildRows rows.
bool RowAllowed(const TableItemHud& parent) {
  if (parent.GetChildRows().size() < kMaxChildRows) return true;
  // Under the item-table lock. A flood of refusals writes a line at 1, 2, 4, ... of them.
  static unsigned refused = 0;
  ++refused;
  // The counter is static, so refusals of every parent share one count and one doubling log
  // schedule.
  if ((refused & (refused - 1)) == 0)
    Log(kCategory, wxString::Format("(Warning) Item %d has %d child rows; row refused (%u so far)", parent.GetId(),
                                    int(kMaxChildRows), refused));
  return false;
}

// A child that holds its parent (or is it) would keep both alive forever.
bool ChildAllowed(const TableItemHud& parent, const ItemRef& child) {
  // The child is asked whether it reaches the parent, so a child equal to the parent counts as
  // kYes. A null child gives kNo and passes.
  switch (ItemReaches(child.get(), &parent)) {
    case Reach::kNo: return true;
    case Reach::kYes:
      Log(kCategory, wxString::Format("(Warning) Item %d would hold itself through child %d; refused", parent.GetId(),
                                      child->GetId()));
      return false;
    case Reach::kTooLarge:
      Log(kCategory, wxString::Format("(Warning) Item %d: child %d holds too many items; refused", parent.GetId(),
                                      child->GetId()));
      return false;
  }
  // Only an enum value outside the three listed ones gets here, and it is refused.
  return false;
}

void Apply(TableItemHud& item, std::uint8_t sub, const HudCommand& command, std::uint32_t id) {
  switch (sub) {
    // Empties the item's own slot; the caller's copy keeps the item alive until the command ends.
    case ITEM_CMD_EMPTY: StoreItemRef(id, ItemRef()); break;
    case ITEM_CMD_POSITION: {
      // NaN leaves that coordinate as it was; infinities clamp like any value.
      const double x = command.GetDoubleArg(2);
      const double y = command.GetDoubleArg(3);
      // Each coordinate is handled on its own, so a NaN x with a valid y moves only vertically.
      item.SetPosition(std::isnan(x) ? item.GetX() : ClampPosition(x), std::isnan(y) ? item.GetY() : ClampPosition(y));
      break;
    }
    case ITEM_CMD_TEXT:
      if (auto* text = dynamic_cast<TableItemHudText*>(&item))
        text->SetText(command.GetStringArg(2));
      else
        LogWrongKind(sub, item);
      break;
    case ITEM_CMD_ADD_CHILD: {
      // The child is looked up by the id in argument 2.
      const ItemRef child = GetItemRef(command.GetUIntArg(2));
      if (RowAllowed(item) && ChildAllowed(item, child)) item.AddChild(child);
      break;
    }
    case ITEM_CMD_ADD_CHILD_ROW: {
      ItemList row;
      // A failed collection leaves the row empty rather than half filled. all_of is true on an
      // empty row, so an empty row is still added when the row count allows.
      if (CollectItemRefs(&row, command, 2) < 0) row.clear();
      if (RowAllowed(item) &&
          std::all_of(row.begin(), row.end(), [&item](const ItemRef& child) { return ChildAllowed(item, child); }))
        item.AddChildRow(row);
      break;
    }
    case ITEM_CMD_SELECT: item.SelectAlternative(command.GetIntArg(2)); break;
    case ITEM_CMD_PLAYER:
      if (auto* group = dynamic_cast<TableItemHudGroup*>(&item))
        group->SetPlayer(command.GetStringArg(2), command.GetUIntArg(3));
      else
        LogWrongKind(sub, item);
      break;
    case ITEM_CMD_TOOLTIP: item.SetTooltipText(command.GetStringArg(2)); break;
    case ITEM_CMD_CARDS:
    case ITEM_CMD_NOTE_DATA:
      // Cards and note data go to the item's own ApplyItemData; false means this kind takes
      // neither.
      if (!item.ApplyItemData(sub, command)) LogWrongKind(sub, item);
      break;
    // Unknown sub-commands change nothing, but the caller still marks the item changed.
    default: break;
  }
}

}  // namespace

ItemRef TableItemHud::cmd_create(const HudCommand& command, std::uint32_t id) {
  // The item type is in byte argument 2, after the sub-command (0) and the id (1).
  const std::uint8_t type = command.GetByteArg(2);
  AddThreadNote(kCategory, "cmd_create: ", type);
  const ItemCreateFunction create = FindItemCreator(type);
  // An unknown type yields an empty reference.
  return create ? create(command, id) : ItemRef();
}

void TableItemHud::command(const HudCommand& command) {
  const std::uint8_t sub = command.GetByteArg(0);
  const std::uint32_t id = command.GetUIntArg(1);
  // The note's time stamp is the start of the command: one clock read fewer.
  const double start = AddThreadNote(kCategory, "command: ", sub);

  if (sub == ITEM_CMD_CREATE) {
    // The id is checked before the create arguments are read, so an oversized id builds nothing.
    if (id >= kMaxItemTableSize) {
      Log(kCategory, wxString::Format("(Error) Item id %u is beyond the largest table (%u slots); refused",
                                      unsigned(id), unsigned(kMaxItemTableSize)));
    } else {
      ItemRef item = cmd_create(command, id);
      if (!item) Log(kCategory, "Created a NULL item");
      // A null item is stored too, so a failed create empties whatever the slot held.
      StoreItemRef(id, item);
    }
  } else {
    // Every other sub-command runs under the item-table lock, which ItemReaches and RowAllowed's
    // shared counter rely on.
    ItemTableLock lock(ItemTableMutex());
    // Holding a copy keeps the item alive through the sub-command, even one
    // that empties its own slot.
    const ItemRef item = GetItemRef(id);
    if (item) {
      Apply(*item, sub, command, id);
      // Whatever the sub-command changed, the cover repaints the item's place.
      item->MarkChanged();
    }
  }

  const double elapsed = ElapsedSeconds() - start;
  // Commands slower than 10 ms are logged with their duration.
  if (elapsed > 0.01) {
    Log(kCategory, wxString::Format("HIGH Command: %d Time: %s (%f)", int(sub), FormatDuration(elapsed), elapsed));
  }
}
