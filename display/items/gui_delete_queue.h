#pragma once
// Items may hold what only the GUI thread may destroy, but their last
// reference can go away on the receive thread (a slot replaced or emptied by
// an item command). Such items wait here until the GUI thread deletes them.

class TableItemHud;

// Which thread is the GUI thread is the logging module's knowledge
// (IsGuiThread, core/log.h).

// Any thread: keep the item for the GUI thread. The first item of an empty
// queue also posts a GUI-thread executor that empties it.
void QueueItemForGuiDeletion(TableItemHud* item);
// GUI thread, every render tick and at shutdown: delete what is queued.
// Returns how many items were deleted.
int DeleteQueuedItems();
// Items waiting (for tests).
int QueuedItemCount();
