/*
 * Maps a tracker item type to the function that reads that type's create arguments and builds the
 * item with MakeItem. Arguments 0 to 2 hold the sub-command, id and type, so every creator reads
 * from argument 3 on. FindItemCreator scans kCreators in order. Only the text, group and note
 * creators are visible outside the file.
 */
#include "display/items/item_factory.h"

#include "core/hud_command.h"
#include "display/items/item_table.h"
#include "display/items/table_item_hud_button.h"
#include "display/items/table_item_hud_cards.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_note.h"
#include "display/items/table_item_hud_text.h"

namespace {

struct CreatorRow {
  int type;
  ItemCreateFunction create;
};

ItemRef CreateCardsItem(const HudCommand& c, std::uint32_t id) {
  // The constructor gets arguments 3 and 4, then the bool of argument 6, then argument 5.
  return MakeItem<TableItemHudCards>(int(id), c.GetDoubleArg(3), c.GetDoubleArg(4), c.GetBoolArg(6), c.GetDoubleArg(5));
}

ItemRef CreateButtonItem(const HudCommand& c, std::uint32_t id) {
  return MakeItem<TableItemHudButton>(int(id), c.GetStringArg(3), c.GetStringArg(4));
}

ItemRef CreateNewLineItem(const HudCommand&, std::uint32_t id) { return MakeItem<TableItemHudNewLine>(int(id)); }

ItemRef CreateHorzLineItem(const HudCommand& c, std::uint32_t id) {
  // The line takes argument 3 and an opaque white colour.
  return MakeItem<TableItemHudHorzLine>(int(id), c.GetUIntArg(3), MakeArgb(255, 255, 255, 255));
}

// Menu (1), line (3) and popup (10) are never made by the tracker.
constexpr CreatorRow kCreators[] = {
    {kItemCards, &CreateCardsItem},     {kItemText, &CreateTextItem},         {kItemButton, &CreateButtonItem},
    {kItemNewLine, &CreateNewLineItem}, {kItemHorzLine, &CreateHorzLineItem}, {kItemGroup, &CreateGroupItem},
    {kItemNoteEditor, &CreateNoteItem},
};

}  // namespace

ItemCreateFunction FindItemCreator(int type) {
  // A linear scan of the seven rows; the first match is returned.
  for (const CreatorRow& row : kCreators) {
    if (row.type == type) return row.create;
  }
  return nullptr;
}

ItemRef CreateTextItem(const HudCommand& c, std::uint32_t id) {
  TextItemSettings s;
  s.suffix = c.GetStringArg(3);
  s.prefix = c.GetStringArg(4);
  s.textColour = c.GetUIntArg(5);
  s.backgroundColour = c.GetUIntArg(6);
  // Argument 7 is inverted: true means no background is drawn.
  s.drawBackground = !c.GetBoolArg(7);
  s.font.pointSize = c.GetIntArg(8);
  s.font.family = c.GetIntArg(9);
  s.font.style = c.GetIntArg(10);
  s.font.weight = c.GetIntArg(11);
  s.font.underlined = c.GetBoolArg(12);
  s.font.face = c.GetStringArg(13);
  s.text = c.GetStringArg(14);
  // A part that uses the text colour carries no colour of its own.
  if (!c.GetBoolArg(15)) s.prefixColour = OptionalArgb(c.GetUIntArg(16));
  s.name = c.GetStringArg(17);
  if (!c.GetBoolArg(18)) s.suffixColour = OptionalArgb(c.GetUIntArg(19));
  s.alignment = c.GetIntArg(20);
  s.columnSpan = c.GetIntArg(21);
  return MakeItem<TableItemHudText>(int(id), s);
}

ItemRef CreateGroupItem(const HudCommand& c, std::uint32_t id) {
  GroupItemSettings s;
  s.name = c.GetStringArg(3);
  s.layout = c.GetIntArg(4);
  s.spacing = c.GetIntArg(5);
  s.opacity = c.GetDoubleArg(6);
  s.backgroundColour = c.GetUIntArg(7);
  s.separatorText = c.GetStringArg(8);
  s.separatorColour = c.GetUIntArg(9);
  s.groupFlags = c.GetUIntArg(10);
  // Members are read from argument 11 on; a failed collection gives a group with no members
  // instead of a partial list.
  if (CollectItemRefs(&s.members, c, 11) < 0) s.members.clear();
  return MakeItem<TableItemHudGroup>(int(id), s);
}

// The note editor reads no create arguments.
ItemRef CreateNoteItem(const HudCommand&, std::uint32_t id) { return MakeItem<TableItemHudNoteEditor>(int(id)); }
