/*
 * Stores the tracker's string lists in a locked map from key to an unchanging shared list.
 * SetStringList builds the new list before taking the lock. Setting and erasing move the previous
 * list out, so it is freed after the lock is released. Readers keep a shared pointer that stays
 * valid after the entry is replaced.
 */
#include "display/items/string_lists.h"

#include "core/hud_command.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

std::mutex& ListsMutex() {
  static std::mutex m;
  return m;
}

std::map<std::uint32_t, SharedStringList>& Lists() {
  static std::map<std::uint32_t, SharedStringList> lists;
  return lists;
}

}  // namespace

void SetStringList(const HudCommand& command) {
  const std::uint32_t key = command.GetUIntArg(0);
  const std::int32_t count = command.GetIntArg(1);
  // A count of 5 with only 3 strings present (5 arguments) stores 3 strings.
  const size_t present = command.ArgCount() > 2 ? command.ArgCount() - 2 : 0;
  const size_t n = count > 0 ? std::min(size_t(count), present) : 0;
  auto list = std::make_shared<StringList>();
  list->reserve(n);
  for (size_t i = 0; i < n; ++i) list->push_back(command.GetStringArg(2 + i));
  SharedStringList old;
  {
    std::lock_guard<std::mutex> lock(ListsMutex());
    SharedStringList& slot = Lists()[key];
    old = std::move(slot);
    slot = std::move(list);
  }
}

void EraseStringList(const HudCommand& command) {
  const std::uint32_t key = command.GetUIntArg(0);
  SharedStringList old;
  std::lock_guard<std::mutex> lock(ListsMutex());
  auto it = Lists().find(key);
  if (it == Lists().end()) return;
  old = std::move(it->second);
  Lists().erase(it);
}

SharedStringList FindStringList(std::uint32_t key) {
  {
    std::lock_guard<std::mutex> lock(ListsMutex());
    auto it = Lists().find(key);
    if (it != Lists().end()) return it->second;
  }
  // Every miss returns the same shared empty list, so callers never get null.
  static const SharedStringList kEmpty = std::make_shared<const StringList>();
  return kEmpty;
}
