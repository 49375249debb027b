// The registry of window updaters: the updaters by key (the render tick
// visits them in ascending key order) and the destroy queue, the updaters
// already taken out of the registry whose covers the next tick destroys.
//
// Create, Find and QueueDestroy run on the receive thread; DestroyQueued and
// UpdateAll on the GUI thread. The registry lock comes before every updater's
// lock and is held only to look up, change or copy the map and the queue,
// never while an updater is ticked or a cover destroyed, so the receive
// thread never waits for a tick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "core/shared_array.h"
#include "core/shared_ptr.h"
#include "display/windows/tick_sources.h"

class CoverChildWindows;
class WindowUpdaterHud;

class UpdaterRegistry {
 public:
  using Ref = SharedPtr<WindowUpdaterHud>;

  // Makes and registers an updater and hands the making of its cover window
  // to the GUI thread. An updater already registered under the key is queued
  // for destruction, so its cover does not stay on screen.
  static Ref Create(uint32_t key, uint32_t tableWindow, const wxString& profile, SharedArray<wxString> profiles,
                    wxSize baseSize, uint32_t menuBits, uint32_t flags, TickSources sources = {},
                    std::shared_ptr<CoverChildWindows> children = nullptr);
  // The updater registered under the key; empty when none.
  static Ref Find(uint32_t key);
  // True while `updater` is the one registered under its key.
  static bool IsRegistered(uint32_t key, const WindowUpdaterHud* updater);
  static void QueueDestroy(uint32_t key);
  // GUI thread: destroys the covers of queued updaters (the queue is taken
  // under the registry lock, the covers go outside it).
  static void DestroyQueued();
  // GUI thread, every 33 ms: destroys queued covers, then ticks every
  // registered updater.
  static void UpdateAll();
  // Keys registered, in ascending order, and the queue's length (for tests
  // and diagnostics).
  static std::vector<uint32_t> RegisteredKeys();
  static size_t QueuedForDestroy();
};

// Program exit: drops every registered and queued updater.
void ClearWindowUpdaters();
