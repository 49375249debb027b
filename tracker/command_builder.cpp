/*
 * Turns each create record into its command by passing the record's fields, in the order written,
 * to the updater or item helper with the create sub-command. The argument order is the command's
 * layout, so reordering a call changes what the HUD reads.
 */
#include "tracker/command_builder.h"

HudCommand CreateUpdater::Build() const {
  return UpdaterCommand(key, HCMD_WUP_CREATE, tableWindow, profile, profiles, baseWidth, baseHeight, menuBits, flags);
}

HudCommand CreateText::Build() const {
  return ItemCommand(id, ITEM_CMD_CREATE, kItemText, suffix, prefix, textColour, backgroundColour, noBackground,
                     pointSize, family, style, weight, underlined, face, text, prefixUsesTextColour, prefixColour, name,
                     suffixUsesTextColour, suffixColour, alignment, columnSpan);
}

HudCommand CreateGroup::Build() const {
  return ItemCommand(id, ITEM_CMD_CREATE, kItemGroup, name, layout, spacing, opacity, backgroundColour, separator,
                     separatorColour, flags, members);
}
