/*
 * Keeps the tracker's option values in one process-wide store that is built on first use, with a
 * slot per row of kTrackerOptions. Int and bool options live in atomic integers, and string
 * options live in strings guarded by a mutex. SetTrackerOption picks the slot kind from the row's
 * type; the typed getters and setters, InitHostMode and ResetTrackerOptions all go through it and
 * the two readers. An option's enum value is also its index into the table and both arrays.
 */
#include "core/tracker_options.h"

#include <array>
#include <atomic>
#include <iterator>
#include <mutex>

namespace {

// One slot per table row, so the arrays below and the table share indices.
constexpr size_t kOptionCount = std::size(kTrackerOptions);

size_t Index(TrackerOption option) { return static_cast<size_t>(option); }

// The rows are in the order of the enumeration, so an option is its own index.
constexpr bool RowsInOrder() {
  for (size_t i = 0; i < kOptionCount; ++i)
    if (static_cast<size_t>(kTrackerOptions[i].option) != i) return false;
  return true;
}
// Adding a row out of enum order fails the build here rather than sending values to another
// option's slot.
static_assert(RowsInOrder(), "kTrackerOptions must follow the order of TrackerOption");

// Every option has both a number and a string slot, and only the one matching its row type is
// written; for example, a string option's number stays at its default of 0.
struct Settings {
  std::array<std::atomic<int32_t>, kOptionCount> numbers;
  std::mutex lock;  // guards strings
  std::array<wxString, kOptionCount> strings;

  Settings() {
    for (size_t i = 0; i < kOptionCount; ++i) numbers[i].store(kTrackerOptions[i].numberDefault);
  }
};

Settings& TheSettings() {
  static Settings* settings = new Settings;  // outlives every thread that reads it
  return *settings;
}

// The copy is made while the lock is held, so the caller never sees a string half replaced by
// SetTrackerOption.
wxString ReadString(TrackerOption option) {
  Settings& s = TheSettings();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.strings[Index(option)];
}

int32_t ReadNumber(TrackerOption option) {
  return TheSettings().numbers[Index(option)].load(std::memory_order_relaxed);
}

}  // namespace

// A linear search in table order with a case-sensitive comparison; the returned pointer points
// into the static table.
const TrackerOptionRow* FindTrackerOption(const wxString& name) {
  for (const TrackerOptionRow& row : kTrackerOptions)
    if (name == row.name) return &row;
  return nullptr;
}

void SetTrackerOption(TrackerOption option, const wxString& text, int32_t number) {
  Settings& s = TheSettings();
  switch (kTrackerOptions[Index(option)].type) {
    case TrackerOptionRow::kString: {
      std::lock_guard<std::mutex> guard(s.lock);
      s.strings[Index(option)] = text;
      break;
    }
    case TrackerOptionRow::kInt: s.numbers[Index(option)].store(number); break;
    // Bools are stored as 0 or 1, so a number of 5 is stored as 1 and the getters' != 0 tests
    // hold.
    case TrackerOptionRow::kBool: s.numbers[Index(option)].store(number != 0); break;
  }
}

wxString GetDataDirectory() { return ReadString(TrackerOption::DataDirectory); }
wxString GetConfigFile() { return ReadString(TrackerOption::ConfigFile); }
wxString GetThemeDeck() { return ReadString(TrackerOption::ThemeDeck); }
int32_t GetCoverOverlap() { return ReadNumber(TrackerOption::CoverOverlap); }
int32_t GetLowOpacityTranslucency() { return ReadNumber(TrackerOption::LowOpacityTranslucency); }
bool GetVectorScaling() { return ReadNumber(TrackerOption::VectorScaling) != 0; }
bool GetShowEquityPercentages() { return ReadNumber(TrackerOption::ShowEquityPercentages) != 0; }
bool GetGroupOutline() { return ReadNumber(TrackerOption::GroupOutline) != 0; }
bool IsSecondHost() { return ReadNumber(TrackerOption::HudApp) != 0; }

void SetDataDirectory(const wxString& value) { SetTrackerOption(TrackerOption::DataDirectory, value, 0); }
void SetConfigFile(const wxString& value) { SetTrackerOption(TrackerOption::ConfigFile, value, 0); }
void SetThemeDeck(const wxString& value) { SetTrackerOption(TrackerOption::ThemeDeck, value, 0); }
void SetCoverOverlap(int32_t value) { SetTrackerOption(TrackerOption::CoverOverlap, {}, value); }
void SetLowOpacityTranslucency(int32_t value) { SetTrackerOption(TrackerOption::LowOpacityTranslucency, {}, value); }
void SetVectorScaling(bool value) { SetTrackerOption(TrackerOption::VectorScaling, {}, value); }
void SetShowEquityPercentages(bool value) { SetTrackerOption(TrackerOption::ShowEquityPercentages, {}, value); }
void SetGroupOutline(bool value) { SetTrackerOption(TrackerOption::GroupOutline, {}, value); }
void SetSecondHostMode(bool value) { SetTrackerOption(TrackerOption::HudApp, {}, value); }

// Example: "/opt/x/ArdentviewHud" gives the name "ArdentviewHud", so false (host mode 0); "hud"
// with no slash is taken whole and gives true.
bool IsSecondHostExecutable(const wxString& executable_path) {
  const int slash = executable_path.Find('/', true);
  const wxString name = slash == wxNOT_FOUND ? executable_path : executable_path.Mid(slash + 1);
  return !name.StartsWith("Ardentview");
}

void InitHostMode(const wxString& executable_path) { SetSecondHostMode(IsSecondHostExecutable(executable_path)); }

// String options become empty and number options take numberDefault, so LowOpacityTranslucency
// returns to 90 and HudApp to false.
void ResetTrackerOptions() {
  for (const TrackerOptionRow& row : kTrackerOptions) SetTrackerOption(row.option, wxString(), row.numberDefault);
}
