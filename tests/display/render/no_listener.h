#pragma once
// A listener for the fake windows a render pushes to: the render tests send
// them no pointer events and start no timers.

#include "platform/window_system.h"

struct NoListener : platform::OwnWindowListener {
  void OnPointer(const platform::PointerEvent&) override {}
  void OnTimer(int) override {}
};
