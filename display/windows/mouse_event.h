// The mouse event record a cover queues for its updater's render tick.
#pragma once

enum MouseEventKind : int {
  kMouseMove = 1,
  kMouseLeftPress = 2,
  kMouseClick = 3,
  kMouseDoubleClick = 4,
  kMouseRightPress = 5,
  kMouseRightRelease = 6,
  // Queued at the release itself, before the click it may become: a drag
  // ends here, not when the click rule has decided.
  kMouseLeftRelease = 7,
};

struct MouseEventRecord {
  int kind = 0;  // a MouseEventKind; other values are ignored by the updater
  int x = 0;     // cover client coordinates
  int y = 0;
  int control = 0;  // 1 when CTRL was down
  bool operator==(const MouseEventRecord&) const = default;
};
