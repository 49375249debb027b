/*
 * Keeps the tag list the tracker sends and, per table, the tags toggled on recent hands, all under
 * one mutex. LoadTags replaces the list from a tags command: a marker byte, a count, then name and
 * image string pairs. ToggleTag flips one tag on one hand, keeps at most kHandsPerTable hands per
 * table, and emits a hand-tagged table action after releasing the lock. Installing the handler
 * routes tags commands to the single instance; uninstalling removes it and clears all state.
 */
#include "display/menus/hud_tag_manager.h"

#include <algorithm>

#include "core/global_signals.h"
#include "core/hud_codes.h"
#include "core/hud_command.h"
#include "core/hud_command_handlers.h"
#include "core/log.h"
#include "core/make_hud_command.h"

namespace {

// A tag image file as the tracker names it, below "Tags/". Names that climb
// out of the folder or are absolute are refused.
wxString TagImageName(const wxString& file) {
  if (file.empty()) return {};
  wxString path = file;
  path.Replace("\\", "/");
  // Backslashes are turned into slashes first, so both separator styles meet the same checks; a
  // refused name leaves the tag without an image.
  if (path.StartsWith("/") || path.Contains("..") || path.Contains(":")) {
    Log("HudTagManager", "Refused tag image name: " + file);
    return {};
  }
  return "Tags/" + path;
}

wxString StringArg(const HudCommand& command, size_t index) { return command.GetStringArg(index); }

}  // namespace

HudTagManager& HudTagManager::Instance() {
  static HudTagManager* manager = new HudTagManager;  // outlives every static that may send
  return *manager;
}

void HudTagManager::LoadTags(const HudCommand& command) {
  if (command.ArgTag(0) != HUD_ARG_BYTE || command.GetByteArg(0) != HUD_TAGS_MARKER) return;
  const int32_t sent = command.GetIntArg(1);
  // A negative count loads an empty list, which still replaces the old one.
  const int count = std::clamp<int32_t>(sent, 0, kMaxTags);
  if (sent > kMaxTags) LogFormatted("HudTagManager", "Tag count %d cut to %d", static_cast<int>(sent), count);
  std::vector<TagRecord> tags(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Tag i's name is argument 2+2i and its image 3+2i: tag 0 uses 2 and 3, tag 1 uses 4 and 5.
    tags[static_cast<size_t>(i)].name = StringArg(command, 2 + 2 * static_cast<size_t>(i));
    tags[static_cast<size_t>(i)].image = TagImageName(StringArg(command, 3 + 2 * static_cast<size_t>(i)));
  }
  {
    std::lock_guard<std::mutex> lock(lock_);
    // Built outside the lock and swapped in, so readers get either the whole old list or the whole
    // new one.
    tags_.swap(tags);
  }
  LogFormatted("HudTagManager", "Loaded %d tags", count);
}

std::vector<TagRecord> HudTagManager::GetTags() const {
  std::lock_guard<std::mutex> lock(lock_);
  return tags_;
}

bool HudTagManager::ToggleTag(uint32_t tableId, const wxString& hand, const wxString& tag) {
  bool tagged = true;
  {
    std::lock_guard<std::mutex> lock(lock_);
    // A table seen for the first time gets an empty list here.
    std::deque<HandTags>& hands = handsByTable_[tableId];
    auto it = std::find_if(hands.begin(), hands.end(), [&](const HandTags& h) { return h.hand == hand; });
    if (it != hands.end()) {
      auto found = std::find(it->tags.begin(), it->tags.end(), tag);
      // An existing tag is removed and reported as untagged.
      if (found != it->tags.end()) {
        it->tags.erase(found);
        tagged = false;
      } else {
        it->tags.push_back(tag);
      }
    } else {
      // A new hand goes to the back, so the oldest hands are the ones dropped.
      hands.push_back(HandTags{hand, {tag}});
      while (hands.size() > kHandsPerTable) hands.pop_front();
    }
  }
  // The send channel's lock is never taken under the manager's.
  TagCommandSignal.emit(
      MakeHudCommand(HUD_CMD_TABLE_ACTION, uint8_t{TABLE_ACTION_HAND_TAGGED}, tableId, hand, tag, tagged));
  Log("TableMenu", wxString(tagged ? "Tagging" : "Untagging") + " Hand #" + hand + " with " + tag);
  return tagged;
}

bool HudTagManager::IsTagged(uint32_t tableId, const wxString& hand, const wxString& tag) const {
  std::lock_guard<std::mutex> lock(lock_);
  auto table = handsByTable_.find(tableId);
  if (table == handsByTable_.end()) return false;
  for (const HandTags& h : table->second)
    if (h.hand == hand) return std::find(h.tags.begin(), h.tags.end(), tag) != h.tags.end();
  return false;
}

std::vector<HandTags> HudTagManager::TaggedHands(uint32_t tableId) const {
  std::lock_guard<std::mutex> lock(lock_);
  auto table = handsByTable_.find(tableId);
  if (table == handsByTable_.end()) return {};
  // Returned as a copy, oldest hand first, so the caller holds no lock.
  return {table->second.begin(), table->second.end()};
}

void HudTagManager::Clear() {
  std::lock_guard<std::mutex> lock(lock_);
  tags_.clear();
  handsByTable_.clear();
}

void InstallTagCommandHandler() {
  SetHudCommandHandler(HUD_CMD_TAGS, [](HudCommand& c) { HudTagManager::Instance().LoadTags(c); });
}

void UninstallTagCommandHandler() {
  SetHudCommandHandler(HUD_CMD_TAGS, nullptr);
  // Also forgets every table's tagged hands, not only the tag list.
  HudTagManager::Instance().Clear();
}
