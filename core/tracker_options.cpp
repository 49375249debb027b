#include "core/tracker_options.h"

#include <atomic>
#include <mutex>

#include "core/hud_command.h"
#include "core/log.h"

namespace {

struct StringSettings {
  std::mutex lock;
  wxString data_directory;
  wxString config_file;
  wxString theme_deck;
};

StringSettings& Strings() {
  static StringSettings* settings = new StringSettings;
  return *settings;
}

std::atomic<int32_t> g_cover_overlap{0};
std::atomic<int32_t> g_low_opacity_translucency{90};
std::atomic<bool> g_vector_scaling{true};
std::atomic<bool> g_show_equity_percentages{true};
std::atomic<bool> g_group_outline{true};
std::atomic<bool> g_second_host_mode{false};

wxString Read(const wxString StringSettings::*field) {
  StringSettings& s = Strings();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.*field;
}

void Write(wxString StringSettings::*field, const wxString& value) {
  StringSettings& s = Strings();
  std::lock_guard<std::mutex> guard(s.lock);
  s.*field = value;
}

}  // namespace

void ApplyTrackerOption(const HudCommand& option) {
  const wxString name = option.GetStringArg(0);
  if (name == "DataDirectory")
    SetDataDirectory(option.GetStringArg(1));
  else if (name == "Logging")
    StartLogging(option.GetStringArg(1), option.GetStringArg(2));
  else if (name == "ConfigFile")
    SetConfigFile(option.GetStringArg(1));
  else if (name == "ThemeDeck")
    SetThemeDeck(option.GetStringArg(1));
  else if (name == "CoverOverlap")
    SetCoverOverlap(option.GetIntArg(1));
  else if (name == "LowOpacityTranslucency")
    SetLowOpacityTranslucency(option.GetIntArg(1));
  else if (name == "VectorScaling")
    SetVectorScaling(option.GetBoolArg(1));
  else if (name == "ShowEquityPercentages")
    SetShowEquityPercentages(option.GetBoolArg(1));
  else if (name == "GroupOutline")
    SetGroupOutline(option.GetBoolArg(1));
  else if (name == "HudApp")
    SetSecondHostMode(option.GetBoolArg(1));
}

wxString GetDataDirectory() { return Read(&StringSettings::data_directory); }
wxString GetConfigFile() { return Read(&StringSettings::config_file); }
wxString GetThemeDeck() { return Read(&StringSettings::theme_deck); }
int32_t GetCoverOverlap() { return g_cover_overlap.load(std::memory_order_relaxed); }
int32_t GetLowOpacityTranslucency() { return g_low_opacity_translucency.load(std::memory_order_relaxed); }
bool GetVectorScaling() { return g_vector_scaling.load(std::memory_order_relaxed); }
bool GetShowEquityPercentages() { return g_show_equity_percentages.load(std::memory_order_relaxed); }
bool GetGroupOutline() { return g_group_outline.load(std::memory_order_relaxed); }
bool IsSecondHost() { return g_second_host_mode.load(std::memory_order_relaxed); }

void SetDataDirectory(const wxString& value) { Write(&StringSettings::data_directory, value); }
void SetConfigFile(const wxString& value) { Write(&StringSettings::config_file, value); }
void SetThemeDeck(const wxString& value) { Write(&StringSettings::theme_deck, value); }
void SetCoverOverlap(int32_t value) { g_cover_overlap.store(value); }
void SetLowOpacityTranslucency(int32_t value) { g_low_opacity_translucency.store(value); }
void SetVectorScaling(bool value) { g_vector_scaling.store(value); }
void SetShowEquityPercentages(bool value) { g_show_equity_percentages.store(value); }
void SetGroupOutline(bool value) { g_group_outline.store(value); }
void SetSecondHostMode(bool value) { g_second_host_mode.store(value); }

bool IsSecondHostExecutable(const wxString& executable_path) {
  const int slash = executable_path.Find('/', true);
  const wxString name = slash == wxNOT_FOUND ? executable_path : executable_path.Mid(slash + 1);
  return !name.StartsWith("Ardentview");
}

void InitHostMode(const wxString& executable_path) { SetSecondHostMode(IsSecondHostExecutable(executable_path)); }

void ResetTrackerOptions() {
  SetDataDirectory(wxString());
  SetConfigFile(wxString());
  SetThemeDeck(wxString());
  SetCoverOverlap(0);
  SetLowOpacityTranslucency(90);
  SetVectorScaling(true);
  SetShowEquityPercentages(true);
  SetGroupOutline(true);
  SetSecondHostMode(false);
}
