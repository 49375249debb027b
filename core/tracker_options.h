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

class HudCommand;

// Option names, exactly as the tracker sends them (case counts).
// "DataDirectory" string, "Logging" string path + string tracker version,
// "ConfigFile" string, "ThemeDeck" string, "CoverOverlap" int32,
// "LowOpacityTranslucency" int32, "VectorScaling" bool,
// "ShowEquityPercentages" bool, "GroupOutline" bool, "HudApp" bool.
//
// Apply one option command (receive thread). The value is read with the
// reader for the option's type, so a value of another type stores 0, false
// or an empty string. Unknown names change nothing.
void ApplyTrackerOption(const HudCommand& option);

wxString GetDataDirectory();          // default empty
wxString GetConfigFile();             // default empty
wxString GetThemeDeck();              // default empty
int32_t GetCoverOverlap();            // default 0
int32_t GetLowOpacityTranslucency();  // default 90
bool GetVectorScaling();              // default true
bool GetShowEquityPercentages();      // default true
bool GetGroupOutline();               // default true
bool IsSecondHost();                  // SecondHostMode, default false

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

// Every setting back to its default. For tests.
void ResetTrackerOptions();
