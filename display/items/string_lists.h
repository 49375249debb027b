#pragma once
// Named lists of strings the tracker keeps in the HUD (codes 7 and 8), read by
// the table-select panel. Its own lock guards the map only; it is never held
// together with the item-table lock.

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

class HudCommand;

using StringList = std::vector<wxString>;
using SharedStringList = std::shared_ptr<const StringList>;

// Code 7: argument 0 key, 1 count n, 2 .. n+1 strings. A count of 0 or less
// stores an empty list; a count beyond the strings present is cut to them.
void SetStringList(const HudCommand& command);
// Code 8: argument 0 key.
void EraseStringList(const HudCommand& command);
// The key's list (shared, never changed afterwards), or an empty list.
SharedStringList FindStringList(std::uint32_t key);
