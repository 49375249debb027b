#pragma once
// A listener for the fake windows a render pushes to: the render tests send
// them no pointer events, start no timers and answer no exposures.

#include "platform/window_system.h"

struct NoListener : platform::OwnWindowListener {
  void OnPointer(const platform::PointerEvent&) override {}
  void OnTimer(int) override {}
  void OnExposed(std::span<const platform::ScreenRect>) override {}
};
