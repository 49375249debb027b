/*
 * Reads and writes the hand formatter's yes/no settings through the config file's bool helpers; a
 * toggle reads the current value and writes its opposite.
 */
#include "dialogs/hands/hand_format_settings.h"

#include "core/config.h"

bool GetHandSetting(const HandFormatSetting& setting) { return ReadConfigBool(setting); }

void SetHandSetting(const HandFormatSetting& setting, bool value) { WriteConfigBool(setting, value); }

void ToggleHandSetting(const HandFormatSetting& setting) { SetHandSetting(setting, !GetHandSetting(setting)); }
