#pragma once
// Process-wide settings that the tracker sets with option commands (code 2),
// and the host mode.
//
// Scalar settings are atomics; string settings are returned as whole copies
// taken under a lock, so they may be read on any thread while the receive
// thread replaces them. Each change is seen from the readers' next read.
//
// Host mode 0 (SecondHostMode false) serves the Ardentview host, host mode 1
// (true) the Brightledger host. It is chosen at start-up from the program's
// file name (InitHostMode) and may be changed later by the option "HudApp".

#include <cstdint>

#include <wx/string.h>

// The options the tracker sets, each with the type of its value and its
// default (a number for int32 and bool options; strings start empty). Option
// commands (code 2) are applied by ApplyTrackerOption (hud_ipc_client.h);
// "Logging" starts the log instead of storing a setting.
enum class TrackerOption : int {
  DataDirectory,
  Logging,
  ConfigFile,
  ThemeDeck,
  CoverOverlap,
  LowOpacityTranslucency,
  VectorScaling,
  ShowEquityPercentages,
  GroupOutline,
  HudApp,  // the host mode: true for host mode 1
};

struct TrackerOptionRow {
  TrackerOption option;
  const char* name;  // exactly as the tracker sends it (case counts)
  enum Type { kString, kInt, kBool } type;
  int32_t numberDefault;
};

inline constexpr TrackerOptionRow kTrackerOptions[] = {
    {TrackerOption::DataDirectory, "DataDirectory", TrackerOptionRow::kString, 0},
    {TrackerOption::Logging, "Logging", TrackerOptionRow::kString, 0},
    {TrackerOption::ConfigFile, "ConfigFile", TrackerOptionRow::kString, 0},
    {TrackerOption::ThemeDeck, "ThemeDeck", TrackerOptionRow::kString, 0},
    {TrackerOption::CoverOverlap, "CoverOverlap", TrackerOptionRow::kInt, 0},
    {TrackerOption::LowOpacityTranslucency, "LowOpacityTranslucency", TrackerOptionRow::kInt, 90},
    {TrackerOption::VectorScaling, "VectorScaling", TrackerOptionRow::kBool, 1},
    {TrackerOption::ShowEquityPercentages, "ShowEquityPercentages", TrackerOptionRow::kBool, 1},
    {TrackerOption::GroupOutline, "GroupOutline", TrackerOptionRow::kBool, 1},
    {TrackerOption::HudApp, "HudApp", TrackerOptionRow::kBool, 0},
};

// The row of an option name, or nullptr for a name the HUD does not know.
const TrackerOptionRow* FindTrackerOption(const wxString& name);

// Store a setting by its row: the string of a string option, the number of
// an int32 option, non-zero for true of a bool option. Thread-safe.
void SetTrackerOption(TrackerOption option, const wxString& text, int32_t number);

wxString GetDataDirectory();
wxString GetConfigFile();
wxString GetThemeDeck();
int32_t GetCoverOverlap();
int32_t GetLowOpacityTranslucency();
bool GetVectorScaling();
bool GetShowEquityPercentages();
bool GetGroupOutline();
bool IsSecondHost();  // "HudApp", also set at start-up by InitHostMode

void SetDataDirectory(const wxString& value);
void SetConfigFile(const wxString& value);
void SetThemeDeck(const wxString& value);
void SetCoverOverlap(int32_t value);
void SetLowOpacityTranslucency(int32_t value);
void SetVectorScaling(bool value);
void SetShowEquityPercentages(bool value);
void SetGroupOutline(bool value);
void SetSecondHostMode(bool value);

// Host mode from the executable's path: host mode 1 unless the file name
// (after the last '/') begins with "Ardentview" (case counts).
bool IsSecondHostExecutable(const wxString& executable_path);
// Set SecondHostMode from the executable's path (start-up).
void InitHostMode(const wxString& executable_path);

// Every setting back to its default from the table. For tests.
void ResetTrackerOptions();
