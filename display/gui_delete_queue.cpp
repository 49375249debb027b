#include "display/gui_delete_queue.h"

#include "core/gui_thread_executor.h"
#include "core/log.h"
#include "display/table_item_hud.h"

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

}  // namespace

void QueueItemForGuiDeletion(TableItemHud* item) {
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(QueueMutex());
    first = Queue().empty();
    Queue().push_back(item);
  }
  if (first) PostGuiExecutor(new DeleteQueuedItemsExecutor);
}

int DeleteQueuedItems() {
  int deleted = 0;
  // Deleting an item may release others (a group's members); they are
  // deleted at once, being on the GUI thread, but loop in case.
  for (;;) {
    std::vector<TableItemHud*> batch;
    {
      std::lock_guard<std::mutex> lock(QueueMutex());
      batch.swap(Queue());
    }
    if (batch.empty()) return deleted;
    for (TableItemHud* item : batch) delete item;
    deleted += int(batch.size());
  }
}

int QueuedItemCount() {
  std::lock_guard<std::mutex> lock(QueueMutex());
  return int(Queue().size());
}

void ItemDeleter::operator()(TableItemHud* item) const {
  if (!item) return;
  if (IsGuiThread()) {
    delete item;
  } else {
    QueueItemForGuiDeletion(item);
  }
}
