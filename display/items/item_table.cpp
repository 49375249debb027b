#include "display/items/item_table.h"

#include "core/hud_command.h"
#include "core/log.h"
#include "display/items/gui_delete_queue.h"

#include <vector>

namespace {

std::vector<ItemRef>& Table() {
  static std::vector<ItemRef> table;
  return table;
}

}  // namespace

std::recursive_mutex& ItemTableMutex() {
  static std::recursive_mutex m;
  return m;
}

void InitItemTable() {
  ItemTableLock lock(ItemTableMutex());
  Table().assign(kInitialItemTableSize, ItemRef());
}

void ClearItemTable() {
  std::vector<ItemRef> old;
  {
    ItemTableLock lock(ItemTableMutex());
    old.swap(Table());
  }
  // Released outside the lock: deleting items takes no table lock.
  old.clear();
  if (IsGuiThread()) DeleteQueuedItems();
}

std::uint32_t ItemTableSize() {
  ItemTableLock lock(ItemTableMutex());
  return std::uint32_t(Table().size());
}

ItemRef GetItemRef(std::uint32_t id) {
  ItemTableLock lock(ItemTableMutex());
  const std::vector<ItemRef>& table = Table();
  return id < table.size() ? table[id] : ItemRef();
}

bool StoreItemRef(std::uint32_t id, const ItemRef& item) {
  ItemTableLock lock(ItemTableMutex());
  std::vector<ItemRef>& table = Table();
  if (id >= kMaxItemTableSize) {
    Log("TableItemHud", wxString::Format("(Error) Item id %u is beyond the largest table (%u slots); refused",
                                         unsigned(id), unsigned(kMaxItemTableSize)));
    return false;
  }
  while (id >= table.size()) {
    const size_t grown = table.empty() ? kInitialItemTableSize : table.size() * 2;
    table.resize(grown);
    Log("TableItemHud", wxString::Format("(Info) Resized Items: %d", int(grown)));
  }
  ItemRef old = std::move(table[id]);
  table[id] = item;
  return true;
}

int CollectItemRefs(ItemList* out, const HudCommand& command, int start) {
  const std::int32_t n = command.GetIntArg(size_t(start));
  if (n < 0) return -1;
  const size_t first = size_t(start) + 1;
  if (command.ArgCount() < first + size_t(n)) return -1;
  ItemTableLock lock(ItemTableMutex());
  const std::vector<ItemRef>& table = Table();
  ItemList refs;
  refs.reserve(size_t(n));
  for (size_t j = 0; j < size_t(n); ++j) {
    const std::uint32_t id = command.GetUIntArg(first + j);
    refs.push_back(id < table.size() ? table[id] : ItemRef());
  }
  *out = std::move(refs);
  return start + 1 + n;
}
