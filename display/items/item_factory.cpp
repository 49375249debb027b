#include "display/items/item_factory.h"

#include "core/hud_command.h"
#include "display/items/item_table.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_note.h"
#include "display/items/table_item_hud_text.h"

namespace {

struct CreatorRow {
  int type;
  ItemCreateFunction create;
};

// Cards (2), button (5), new line (6) and horizontal line (7) get
// their rows with their item kinds. Menu (1), line (3) and popup (10) are
// never made by the tracker.
constexpr CreatorRow kCreators[] = {
    {kItemText, &CreateTextItem},
    {kItemGroup, &CreateGroupItem},
    {kItemNoteEditor, &CreateNoteItem},
};

}  // namespace

ItemCreateFunction FindItemCreator(int type) {
  for (const CreatorRow& row : kCreators) {
    if (row.type == type) return row.create;
  }
  return nullptr;
}

ItemRef CreateTextItem(const HudCommand& c, std::uint32_t id) {
  FontSpec font;
  font.pointSize = c.GetIntArg(8);
  font.family = c.GetIntArg(9);
  font.style = c.GetIntArg(10);
  font.weight = c.GetIntArg(11);
  font.underlined = c.GetBoolArg(12);
  font.face = c.GetStringArg(13);
  const OptionalArgb prefixColour = c.GetBoolArg(15) ? OptionalArgb() : OptionalArgb(c.GetUIntArg(16));
  const OptionalArgb suffixColour = c.GetBoolArg(18) ? OptionalArgb() : OptionalArgb(c.GetUIntArg(19));
  return MakeItem<TableItemHudText>(int(id), c.GetUIntArg(5), c.GetUIntArg(6), !c.GetBoolArg(7), font, prefixColour,
                                    suffixColour, c.GetIntArg(20), c.GetIntArg(21), c.GetStringArg(17),
                                    c.GetStringArg(14), c.GetStringArg(4), c.GetStringArg(3));
}

ItemRef CreateGroupItem(const HudCommand& c, std::uint32_t id) {
  ItemList members;
  if (CollectItemRefs(&members, c, 11) < 0) members.clear();
  return MakeItem<TableItemHudGroup>(int(id), c.GetStringArg(3), c.GetIntArg(4), c.GetIntArg(5), c.GetUIntArg(7),
                                     c.GetDoubleArg(6), c.GetStringArg(8), c.GetUIntArg(9), members, c.GetUIntArg(10));
}

ItemRef CreateNoteItem(const HudCommand&, std::uint32_t id) { return MakeItem<TableItemHudNoteEditor>(int(id)); }
