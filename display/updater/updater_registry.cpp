#include "display/updater/updater_registry.h"

#include <map>
#include <mutex>

#include "core/gui_thread_executor.h"
#include "core/log.h"
#include "display/render/shared_cover_picture.h"
#include "display/updater/window_updater_hud.h"

namespace {

struct Registry {
  std::recursive_mutex lock;
  std::map<uint32_t, UpdaterRegistry::Ref> updaters;
  std::vector<UpdaterRegistry::Ref> destroyQueue;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // outlives every static that may tick
  return *registry;
}

// Makes the cover window on the GUI thread. It holds the updater, so an
// updater destroyed before the GUI thread got here is still a valid object;
// its cover is then gone and nothing is made.
class WindowUpdaterCreator final : public GuiThreadExecutor {
 public:
  explicit WindowUpdaterCreator(UpdaterRegistry::Ref updater) : updater_(std::move(updater)) {}
  void Execute() override { updater_->CreateCoverWindow(); }

 private:
  UpdaterRegistry::Ref updater_;
};

}  // namespace

UpdaterRegistry::Ref UpdaterRegistry::Create(uint32_t key, uint32_t tableWindow, const wxString& profile,
                                             SharedArray<wxString> profiles, wxSize baseSize, uint32_t menuBits,
                                             uint32_t flags, TickSources sources,
                                             std::shared_ptr<CoverChildWindows> children) {
  Ref updater(std::make_shared<WindowUpdaterHud>(key, tableWindow, profile, profiles, baseSize, menuBits, flags,
                                                 std::move(sources), std::move(children)));
  {
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.lock);
    auto it = r.updaters.find(key);
    if (it != r.updaters.end()) {
      // A second create for the key replaces the table's HUD: the old cover goes too.
      LogFormatted("WindowUpdaterHud", "Wup Queue Destroy: %d [%p]", static_cast<int>(key), it->second.get());
      r.destroyQueue.push_back(it->second);
    }
    r.updaters[key] = updater;
  }
  PostGuiExecutor(new WindowUpdaterCreator(updater));
  return updater;
}

UpdaterRegistry::Ref UpdaterRegistry::Find(uint32_t key) {
  Registry& r = TheRegistry();
  std::lock_guard<std::recursive_mutex> lock(r.lock);
  auto it = r.updaters.find(key);
  return it == r.updaters.end() ? Ref() : it->second;
}

bool UpdaterRegistry::IsRegistered(uint32_t key, const WindowUpdaterHud* updater) {
  Registry& r = TheRegistry();
  std::lock_guard<std::recursive_mutex> lock(r.lock);
  auto it = r.updaters.find(key);
  return it != r.updaters.end() && it->second.get() == updater;
}

void UpdaterRegistry::QueueDestroy(uint32_t key) {
  Registry& r = TheRegistry();
  std::lock_guard<std::recursive_mutex> lock(r.lock);
  auto it = r.updaters.find(key);
  if (it == r.updaters.end()) return;
  LogFormatted("WindowUpdaterHud", "Wup Queue Destroy: %d [%p]", static_cast<int>(key), it->second.get());
  r.destroyQueue.push_back(it->second);
  r.updaters.erase(it);
}

void UpdaterRegistry::DestroyQueued() {
  Registry& r = TheRegistry();
  // Taken whole: a burst of thousands of queued updaters costs one pass, not
  // one shift of the queue per updater; the covers go outside the lock.
  std::vector<Ref> queue;
  {
    std::lock_guard<std::recursive_mutex> lock(r.lock);
    queue.swap(r.destroyQueue);
  }
  for (const Ref& updater : queue) {
    LogFormatted("WindowUpdaterHud", "Destroying Wup: %p", updater.get());
    if (updater) updater->DestroyCover();
  }
}

std::vector<uint32_t> UpdaterRegistry::RegisteredKeys() {
  Registry& r = TheRegistry();
  std::lock_guard<std::recursive_mutex> lock(r.lock);
  std::vector<uint32_t> keys;
  for (const auto& entry : r.updaters) keys.push_back(entry.first);
  return keys;
}

size_t UpdaterRegistry::QueuedForDestroy() {
  Registry& r = TheRegistry();
  std::lock_guard<std::recursive_mutex> lock(r.lock);
  return r.destroyQueue.size();
}

void UpdaterRegistry::UpdateAll() {
  Registry& r = TheRegistry();
  std::vector<Ref> updaters;
  {
    std::lock_guard<std::recursive_mutex> lock(r.lock);
    if (r.updaters.empty() && r.destroyQueue.empty()) return;
    updaters.reserve(r.updaters.size());
    for (const auto& entry : r.updaters) updaters.push_back(entry.second);
  }
  // An updater queued for destruction meanwhile is ticked once more; its
  // cover goes at the next tick.
  DestroyQueued();
  for (const Ref& updater : updaters)
    if (updater) updater->Update();
  // A cover gone or shrunk gives the covers' picture memory back.
  SharedCoverPicture::Process().Trim();
}

void ClearWindowUpdaters() {
  Registry& r = TheRegistry();
  std::map<uint32_t, UpdaterRegistry::Ref> updaters;
  std::vector<UpdaterRegistry::Ref> queue;
  {
    std::lock_guard<std::recursive_mutex> lock(r.lock);
    updaters.swap(r.updaters);
    queue.swap(r.destroyQueue);
  }
  // The references go outside the registry lock: a last release deletes items.
}
