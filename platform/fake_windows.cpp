/*
 * Implements headless window fakes that record each call for tests to inspect. Each FakeOwnWindow
 * adds itself to its FakeWindowSystem's windows_ when built and removes itself when destroyed, and
 * consults the system's public flags on each push or memory request. A push copies pixels into a
 * packed buffer with one value per pixel. A damage push patches that buffer, or falls back to a
 * whole push when there is nothing to patch against. Table queries go through Lookup, which counts
 * every query and hides tables marked as not existing.
 */
#include "platform/fake_windows.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/input_shape.h"

namespace platform {

namespace {

// Shared by every fake window system in the process. Only memories whose mapping succeeded are
// listed, so Holding never meets a null data_.
std::vector<FakePictureMemory*>& LiveMemories() {
  static std::vector<FakePictureMemory*> live;
  return live;
}

}  // namespace

FakePictureMemory::FakePictureMemory(size_t bytes) : bytes_(bytes) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Rounded up to whole pages, with at least one page: with 4096-byte pages, 5000 bytes map 8192
  // and 0 bytes map 4096.
  mapped_ = std::max<size_t>((bytes + page - 1) / page * page, page);
  // Zeroed, and on pages of its own that can be made read-only.
  void* mapped = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // If mmap fails, data_ stays null and the memory is never listed, so NewPictureMemory returns
  // nullptr for it.
  data_ = mapped == MAP_FAILED ? nullptr : static_cast<uint8_t*>(mapped);
  if (data_) LiveMemories().push_back(this);
}

FakePictureMemory::~FakePictureMemory() {
  if (!data_) return;
  std::erase(LiveMemories(), this);
  munmap(data_, mapped_);
}

void FakePictureMemory::WaitForReads() {
  ++waits;
  // Lifts the read-only protection that PushedFrom set. It is counted even when the mapping
  // failed.
  if (data_) mprotect(data_, mapped_, PROT_READ | PROT_WRITE);
}

// Linear search over the live memories. The range tested is bytes_, not the page-rounded mapping,
// so a pointer into the rounding slack matches nothing.
FakePictureMemory* FakePictureMemory::Holding(const uint8_t* pixels) {
  for (FakePictureMemory* memory : LiveMemories())
    if (pixels >= memory->data_ && pixels < memory->data_ + memory->bytes_) return memory;
  return nullptr;
}

void FakePictureMemory::PushedFrom(const uint8_t* pixels) {
  // Protects the whole mapping, not only the pushed rows, so any later write to it faults until
  // WaitForReads.
  if (FakePictureMemory* memory = Holding(pixels)) mprotect(memory->data_, memory->mapped_, PROT_READ);
}

FakeOwnWindow::FakeOwnWindow(FakeWindowSystem& system, uint32_t id, const OwnWindowSpec& spec,
                             OwnWindowListener* listener)
    : system_(system),
      id_(id),
      spec_(spec),
      listener_(listener),
      rect_{spec.rect.x, spec.rect.y, ClampWindowSize(spec.rect.width), ClampWindowSize(spec.rect.height)} {
  // Stays listed for Find and windows() until the destructor runs. Sizes are clamped the same way
  // MoveResize clamps them.
  system_.windows_.push_back(this);
}

FakeOwnWindow::~FakeOwnWindow() {
  // Releases the grab first, so grabOwner never names a destroyed window.
  UngrabPointer();
  std::erase(system_.windows_, this);
}

bool FakeOwnWindow::Push(const uint8_t* pixels, int width, int height, int stride) {
  // Checked before any counter moves, so a rejected push leaves pushCalls and lastDamage
  // untouched.
  if (pixels == nullptr || width < 1 || height < 1 || width > kMaxWindowSize || height > kMaxWindowSize ||
      stride < width * 4)
    return false;
  if (onPush) onPush();
  ++pushCalls;
  lastDamage.clear();
  // Runs before the refusal check, so a refused push still locks its picture memory and still
  // counts in pushCalls.
  FakePictureMemory::PushedFrom(pixels);
  if (system_.refusePictures) return false;
  // Each 4-byte pixel becomes one uint32_t and stride padding is dropped: with width 3 and stride
  // 16, 12 of every 16 bytes are copied.
  pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                pixels + static_cast<size_t>(y) * static_cast<size_t>(stride), static_cast<size_t>(width) * 4);
  rect_.width = width;
  rect_.height = height;
  // Derived from the caller's buffer at the caller's stride, not from the packed copy. A
  // successful whole push also clears the forced-whole flag.
  inputShape_ = InputShapeFromAlpha(pixels, width, height, stride);
  wholeNext_ = false;
  return true;
}

bool FakeOwnWindow::PushDamage(const uint8_t* pixels, int width, int height, int stride,
                               std::span<const ScreenRect> damage) {
  // Falls back to Push when there is nothing to patch: no damage, a refusal already taken, a size
  // change, a held buffer of another size (as before the first push), or input that Push itself
  // rejects.
  if (damage.empty() || wholeNext_ || width != rect_.width || height != rect_.height || pixels == nullptr ||
      stride < width * 4 || pixels_.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return Push(pixels, width, height, stride);
  if (onPush) onPush();
  ++pushCalls;
  ++damagePushCalls;
  FakePictureMemory::PushedFrom(pixels);
  // With answerLater, the verdict waits in answer_ until TakePictureAnswer. A pending refusal is
  // never overwritten by a later acceptance.
  if (system_.answerLater && answer_ != PictureAnswer::kRefused)
    answer_ = system_.refusePictures ? PictureAnswer::kRefused : PictureAnswer::kTaken;
  // A refused damage push returns true when the refusal is reported later and false otherwise. In
  // both cases nothing is copied and lastDamage keeps its old contents.
  if (system_.refusePictures) return system_.answerLater;
  lastDamage.assign(damage.begin(), damage.end());
  for (const ScreenRect& r : damage) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    // Clips each rectangle to the picture: {-2, 0, 5, 1} on width 4 gives x0 0 and x1 3, so
    // columns 0 to 2 are copied. A rectangle wholly outside copies nothing.
    const int x1 = std::min(r.x + r.width, width), y1 = std::min(r.y + r.height, height);
    for (int y = y0; y < y1; ++y)
      std::memcpy(pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x0),
                  pixels + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x0) * 4,
                  static_cast<size_t>(std::max(0, x1 - x0)) * 4);
  }
  // Rebuilt from the whole patched buffer, whose stride is width * 4.
  inputShape_ = InputShapeFromAlpha(reinterpret_cast<const uint8_t*>(pixels_.data()), width, height, width * 4);
  return true;
}

std::unique_ptr<PictureMemory> FakeOwnWindow::NewPictureMemory(size_t bytes) {
  if (!system_.offerPictureMemory) return nullptr;
  auto memory = std::make_unique<FakePictureMemory>(bytes);
  if (!memory->data()) return nullptr;
  return memory;
}

OwnWindow::PictureAnswer FakeOwnWindow::TakePictureAnswer() {
  const PictureAnswer answer = answer_;
  answer_ = PictureAnswer::kNone;
  // Taking a refusal makes the next damage push send the whole picture, because the refused
  // rectangles were never copied.
  if (answer == PictureAnswer::kRefused) wholeNext_ = true;
  return answer;
}

uint32_t FakeOwnWindow::PixelAt(int x, int y) const {
  // Reads 0 outside the picture or before any push.
  if (x < 0 || y < 0 || x >= rect_.width || y >= rect_.height || pixels_.empty()) return 0;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(rect_.width) + static_cast<size_t>(x)];
}

void FakeOwnWindow::Show() {
  ++showCalls;
  shown_ = true;
}

void FakeOwnWindow::Hide() {
  ++hideCalls;
  shown_ = false;
}

void FakeOwnWindow::Move(int x, int y) {
  ++moveCalls;
  rect_.x = x;
  rect_.y = y;
}

void FakeOwnWindow::MoveResize(const ScreenRect& rect) {
  ++moveCalls;
  // Push later replaces width and height with the size of the pushed picture.
  rect_ = {rect.x, rect.y, ClampWindowSize(rect.width), ClampWindowSize(rect.height)};
}

void FakeOwnWindow::RestackAbove(uint32_t sibling) {
  ++restackCalls;
  // Above and below exclude each other: setting one clears the other.
  stackedAbove_ = sibling;
  stackedBelow_ = 0;
}

void FakeOwnWindow::RestackBelow(uint32_t sibling) {
  ++restackCalls;
  stackedAbove_ = 0;
  stackedBelow_ = sibling;
}

bool FakeOwnWindow::GrabPointer() {
  grabbed_ = true;
  // Always succeeds, and takes the grab from whichever window held it.
  system_.grabOwner = id_;
  return true;
}

void FakeOwnWindow::UngrabPointer() {
  if (!grabbed_) return;
  grabbed_ = false;
  // A grab taken later by another window is left in place.
  if (system_.grabOwner == id_) system_.grabOwner = 0;
}

void FakeOwnWindow::StartTimer(int timerId, unsigned ms) { timers_[timerId] = ms; }

void FakeOwnWindow::StopTimer(int timerId) { timers_.erase(timerId); }

void FakeOwnWindow::SendPointer(const PointerEvent& event) {
  if (listener_) listener_->OnPointer(event);
}

void FakeOwnWindow::LosePixels(const ScreenRect& area) {
  // Marks only the clipped part of the area, bounds-checked against pixels_ in case the held
  // buffer is smaller than rect_. The listener is told the unclipped area.
  for (const ScreenRect& r : ClipToPicture(std::span(&area, 1), rect_.width, rect_.height))
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x)
        if (static_cast<size_t>(y) * static_cast<size_t>(rect_.width) + static_cast<size_t>(x) < pixels_.size())
          pixels_[static_cast<size_t>(y) * static_cast<size_t>(rect_.width) + static_cast<size_t>(x)] = kLostPixel;
  if (listener_) listener_->OnExposed(std::span(&area, 1));
}

bool FakeOwnWindow::FireTimer(int timerId) {
  // Only a running timer fires. It is stopped before the listener runs, so OnTimer may start it
  // again.
  if (!timers_.erase(timerId)) return false;
  if (listener_) listener_->OnTimer(timerId);
  return true;
}

// ---------------------------------------------------------------------------

std::unique_ptr<OwnWindow> FakeWindowSystem::CreateOwnWindow(const OwnWindowSpec& spec, OwnWindowListener* listener) {
  ++windowsAsked;
  if (refuseWindows) return nullptr;
  // Ids count up from nextId_ and are not reused within one system.
  return std::make_unique<FakeOwnWindow>(*this, nextId_++, spec, listener);
}

FakeOwnWindow* FakeWindowSystem::Find(uint32_t id) const {
  auto it = std::find_if(windows_.begin(), windows_.end(), [id](FakeOwnWindow* w) { return w->Id() == id; });
  return it == windows_.end() ? nullptr : *it;
}

void FakeWindowSystem::FollowTable(uint32_t table, TableListener* listener) {
  // followed_ holds each table once, while follows_ keeps one entry per call, duplicates included.
  if (std::find(followed_.begin(), followed_.end(), table) == followed_.end()) followed_.push_back(table);
  follows_.push_back({table, listener});
}

void FakeWindowSystem::UnfollowTable(uint32_t table, TableListener* listener) {
  // Removes the exact pair if present, otherwise any one follow of that table. The table leaves
  // followed_ only with its last follow.
  auto found = std::find_if(follows_.begin(), follows_.end(),
                            [&](const Follow& f) { return f.table == table && f.listener == listener; });
  if (found == follows_.end())
    found = std::find_if(follows_.begin(), follows_.end(), [&](const Follow& f) { return f.table == table; });
  if (found != follows_.end()) follows_.erase(found);
  if (std::none_of(follows_.begin(), follows_.end(), [&](const Follow& f) { return f.table == table; }))
    std::erase(followed_, table);
}

void FakeWindowSystem::NotifyTableChanged(uint32_t table) {
  // Copied out first, because a callback may follow or unfollow and so change follows_ during
  // iteration.
  std::vector<TableListener*> listeners;
  for (const Follow& f : follows_)
    if (f.table == table && f.listener) listeners.push_back(f.listener);
  for (TableListener* listener : listeners) {
    // One told earlier may have unfollowed another.
    const bool still = std::any_of(follows_.begin(), follows_.end(),
                                   [&](const Follow& f) { return f.table == table && f.listener == listener; });
    if (still) listener->OnTableChanged(table);
  }
}

std::optional<TableState> FakeWindowSystem::TableSnapshot(uint32_t table) {
  const Table* t = Lookup(table);
  if (!t) return std::nullopt;
  TableState state;
  state.frame = t->frame ? t->frame : table;
  state.client = t->client;
  state.window = t->window;
  state.minimised = t->minimised;
  state.shaded = t->shaded;
  state.stacking = t->stacking;
  state.incarnation = t->incarnation;
  return state;
}

const FakeWindowSystem::Table* FakeWindowSystem::Lookup(uint32_t table) {
  ++tableQueries;
  auto it = tables.find(table);
  // Failed lookups are counted too, and a table with exists set to false answers as if absent.
  if (it == tables.end() || !it->second.exists) return nullptr;
  return &it->second;
}

bool FakeWindowSystem::TableExists(uint32_t table) { return Lookup(table) != nullptr; }

bool FakeWindowSystem::TableMinimised(uint32_t table) {
  const Table* t = Lookup(table);
  return t && (t->minimised || t->shaded);
}

std::optional<ScreenRect> FakeWindowSystem::TableClientRect(uint32_t table) {
  const Table* t = Lookup(table);
  if (!t) return std::nullopt;
  return t->client;
}

std::optional<ScreenRect> FakeWindowSystem::TableWindowRect(uint32_t table) {
  const Table* t = Lookup(table);
  if (!t) return std::nullopt;
  return t->window;
}

uint32_t FakeWindowSystem::TableFrame(uint32_t table) {
  const Table* t = Lookup(table);
  if (!t) return 0;
  return t->frame ? t->frame : table;
}

std::string FakeWindowSystem::TableTitle(uint32_t table) {
  const Table* t = Lookup(table);
  return t ? t->title : std::string();
}

uint32_t FakeWindowSystem::WindowAboveTable(uint32_t table) {
  const Table* t = Lookup(table);
  return t ? t->above : 0;
}

std::string FakeWindowSystem::WindowClassName(uint32_t window) {
  auto it = classNames.find(window);
  return it == classNames.end() ? std::string() : it->second;
}

bool FakeWindowSystem::ForwardPointer(uint32_t table, const PointerEvent& event) {
  const Table* t = Lookup(table);
  // Only events whose root position lies inside the frame's rectangle are recorded.
  if (!t || !t->window.Contains(event.rootX, event.rootY)) return false;
  forwarded.push_back({table, event});
  return true;
}

}  // namespace platform
