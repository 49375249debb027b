/*
 * Keeps the process-wide item table as a directory of pages, made only when needed, behind one
 * recursive lock reached through TheTable. StoreItemRef grows the table's size by doubling, makes
 * a page on the first item stored in it and drops the page when its held count falls to zero.
 * GetItemRef and CollectItemRefs only read through Find. Every function that lets references go
 * moves them out first, so they are destroyed after the lock is released.
 */
#include "display/items/item_table.h"

#include "core/hud_command.h"
#include "core/log.h"
#include "display/items/gui_delete_queue.h"

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kPages = kMaxItemTableSize / kItemTablePageSlots;
static_assert(kMaxItemTableSize % kItemTablePageSlots == 0);

struct Page {
  std::array<ItemRef, kItemTablePageSlots> slots;
  std::uint32_t held = 0;  // slots that hold an item
};

using PageRef = std::unique_ptr<Page>;

struct Table {
  std::uint32_t size = 0;
  std::uint32_t pagesHeld = 0;
  // One pointer per page of the largest table: 32 KB, and only the
  // directory entries of pages in use are ever touched.
  std::array<PageRef, kPages> pages;

  const ItemRef* Find(std::uint32_t id) const {
    if (id >= size) return nullptr;
    // Id 5000 lands on page 4 (5000 / 1024), slot 904 (5000 % 1024); a slot whose page was never
    // made reads as absent.
    const Page* page = pages[id / kItemTablePageSlots].get();
    return page ? &page->slots[id % kItemTablePageSlots] : nullptr;
  }

  // Every page, for releasing outside the lock.
  std::vector<PageRef> TakePages() {
    std::vector<PageRef> taken;
    taken.reserve(pagesHeld);
    for (PageRef& page : pages)
      if (page) taken.push_back(std::move(page));
    pagesHeld = 0;
    return taken;
  }
};

Table& TheTable() {
  // Allocated once and never destroyed, so no exit-time destructor touches the table.
  static Table* table = new Table;
  return *table;
}

}  // namespace

std::recursive_mutex& ItemTableMutex() {
  static std::recursive_mutex m;
  return m;
}

void InitItemTable() {
  std::vector<PageRef> old;
  {
    ItemTableLock lock(ItemTableMutex());
    Table& table = TheTable();
    old = table.TakePages();
    table.size = kInitialItemTableSize;
  }
}

void ClearItemTable() {
  std::vector<PageRef> old;
  {
    ItemTableLock lock(ItemTableMutex());
    Table& table = TheTable();
    old = table.TakePages();
    table.size = 0;
  }
  // Released outside the lock: deleting items takes no table lock.
  old.clear();
  // On the GUI thread, items queued for deletion there are deleted now instead of waiting.
  if (IsGuiThread()) DeleteQueuedItems();
}

std::uint32_t ItemTableSize() {
  ItemTableLock lock(ItemTableMutex());
  return TheTable().size;
}

std::uint32_t ItemTablePages() {
  ItemTableLock lock(ItemTableMutex());
  return TheTable().pagesHeld;
}

ItemRef GetItemRef(std::uint32_t id) {
  ItemTableLock lock(ItemTableMutex());
  const ItemRef* slot = TheTable().Find(id);
  return slot ? *slot : ItemRef();
}

bool StoreItemRef(std::uint32_t id, const ItemRef& item) {
  ItemRef old;
  PageRef emptied;
  ItemTableLock lock(ItemTableMutex());
  Table& table = TheTable();
  if (id >= kMaxItemTableSize) {
    Log("TableItemHud", wxString::Format("(Error) Item id %u is beyond the largest table (%u slots); refused",
                                         unsigned(id), unsigned(kMaxItemTableSize)));
    return false;
  }
  while (id >= table.size) {
    // From size 0, an id of 600000 gives 262144, then 524288, then 1048576, logged three times.
    // The loop always ends because the check above keeps the id below 4194304, which is 262144
    // doubled four times.
    table.size = table.size == 0 ? kInitialItemTableSize : table.size * 2;
    Log("TableItemHud", wxString::Format("(Info) Resized Items: %d", int(table.size)));
  }
  PageRef& page = table.pages[id / kItemTablePageSlots];
  if (!page) {
    // An empty reference in a page not yet made is already stored, so no page is created for it.
    if (!item) return true;
    page = std::make_unique<Page>();
    ++table.pagesHeld;
  }
  ItemRef& slot = page->slots[id % kItemTablePageSlots];
  // Adds one for a new item and removes one for a replaced one, so an item stored over an item
  // leaves held as it was.
  page->held += (item ? 1 : 0) - (slot ? 1 : 0);
  // The old item goes after the lock, with the page if that was its last.
  old = std::move(slot);
  slot = item;
  if (page->held == 0) {
    emptied = std::move(page);
    --table.pagesHeld;
  }
  return true;
}

int CollectItemRefs(ItemList* out, const HudCommand& command, int start) {
  const std::int32_t n = command.GetIntArg(size_t(start));
  if (n < 0) return -1;
  const size_t first = size_t(start) + 1;
  // With start 3 and n 2, the ids are arguments 4 and 5, at least 6 arguments are needed, and 6 is
  // returned.
  if (command.ArgCount() < first + size_t(n)) return -1;
  ItemTableLock lock(ItemTableMutex());
  const Table& table = TheTable();
  ItemList refs;
  refs.reserve(size_t(n));
  for (size_t j = 0; j < size_t(n); ++j) {
    const ItemRef* slot = table.Find(command.GetUIntArg(first + j));
    refs.push_back(slot ? *slot : ItemRef());
  }
  *out = std::move(refs);
  return start + 1 + n;
}
