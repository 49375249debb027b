#include "display/items/gui_delete_queue.h"

#include "core/gui_thread_executor.h"
#include "core/log.h"
#include "display/items/table_item_hud.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {

std::mutex& QueueMutex() {
  static std::mutex m;
  return m;
}

std::vector<TableItemHud*>& Queue() {
  static std::vector<TableItemHud*> q;
  return q;
}

// Empties the queue on the GUI thread, so queued items go soon even while no
// render tick runs.
class DeleteQueuedItemsExecutor : public GuiThreadExecutor {
 public:
  void Execute() override { DeleteQueuedItems(); }
};

// Set while the GUI thread deletes items. Items whose last reference goes
// inside such a deletion (a group's members, child rows) wait in the queue and
// are deleted by the loop below, so a long chain of items is deleted one after
// the other instead of by nested destructors that could exhaust the stack.
thread_local bool tDeleting = false;

// True when the queue was empty before.
bool Push(TableItemHud* item) {
  std::lock_guard<std::mutex> lock(QueueMutex());
  const bool first = Queue().empty();
  Queue().push_back(item);
  return first;
}

// GUI thread: deletes everything queued, including what those deletions queue.
int DrainQueue() {
  int deleted = 0;
  tDeleting = true;
  for (;;) {
    std::vector<TableItemHud*> batch;
    {
      std::lock_guard<std::mutex> lock(QueueMutex());
      batch.swap(Queue());
    }
    if (batch.empty()) break;
    for (TableItemHud* item : batch) delete item;
    deleted += int(batch.size());
  }
  tDeleting = false;
  return deleted;
}

}  // namespace

void QueueItemForGuiDeletion(TableItemHud* item) {
  if (Push(item)) PostGuiExecutor(new DeleteQueuedItemsExecutor);
}

int DeleteQueuedItems() {
  if (tDeleting) return 0;  // the running drain picks them up
  return DrainQueue();
}

int QueuedItemCount() {
  std::lock_guard<std::mutex> lock(QueueMutex());
  return int(Queue().size());
}

void ItemDeleter::operator()(TableItemHud* item) const {
  if (!item) return;
  if (!IsGuiThread()) {
    QueueItemForGuiDeletion(item);
  } else if (tDeleting) {
    Push(item);
  } else {
    Push(item);
    DrainQueue();
  }
}
