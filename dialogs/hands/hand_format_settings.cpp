#include "dialogs/hands/hand_format_settings.h"

#include "core/config.h"

bool GetHandSetting(const HandFormatSetting& setting) {
  return ReadConfigBool(kHandFormattingSection, setting.key, setting.fallback);
}

void SetHandSetting(const HandFormatSetting& setting, bool value) {
  WriteConfigBool(kHandFormattingSection, setting.key, value);
}

void ToggleHandSetting(const HandFormatSetting& setting) { SetHandSetting(setting, !GetHandSetting(setting)); }
