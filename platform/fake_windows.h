#pragma once

// A window system without a screen, for headless tests: windows of our own
// record what was done to them, table windows are plain records that a test
// changes, and a test plays pointer events and timers by hand.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace platform {

class FakeWindowSystem;

// Picture memory as a display server shares it: a push from it is read
// later, so until WaitForReads the memory cannot be written (a write is a
// fault that ends the test).
class FakePictureMemory final : public PictureMemory {
 public:
  explicit FakePictureMemory(size_t bytes);
  ~FakePictureMemory() override;
  FakePictureMemory(const FakePictureMemory&) = delete;
  FakePictureMemory& operator=(const FakePictureMemory&) = delete;

  uint8_t* data() override { return data_; }
  size_t bytes() const override { return bytes_; }
  void WaitForReads() override;
  // The memory that holds `pixels`, if any (of any fake window system).
  static FakePictureMemory* Holding(const uint8_t* pixels);
  // A push read `pixels`, if they lie in picture memory: it is read-only
  // until WaitForReads.
  static void PushedFrom(const uint8_t* pixels);
  int waits = 0;  // WaitForReads calls

 private:
  uint8_t* data_;
  size_t bytes_;
  size_t mapped_;
};

class FakeOwnWindow final : public OwnWindow {
 public:
  FakeOwnWindow(FakeWindowSystem& system, uint32_t id, const OwnWindowSpec& spec, OwnWindowListener* listener);
  ~FakeOwnWindow() override;

  uint32_t Id() const override { return id_; }
  bool Push(const uint8_t* pixels, int width, int height, int stride) override;
  // Like a real window, keeps the pixels outside `damage` from the last push.
  bool PushDamage(const uint8_t* pixels, int width, int height, int stride,
                  std::span<const ScreenRect> damage) override;
  PictureAnswer TakePictureAnswer() override;
  // Only when the system offers picture memory.
  std::unique_ptr<PictureMemory> NewPictureMemory(size_t bytes) override;
  void Show() override;
  void Hide() override;
  void Move(int x, int y) override;
  void MoveResize(const ScreenRect& rect) override;
  void RestackAbove(uint32_t sibling) override;
  void RestackBelow(uint32_t sibling) override;
  bool GrabPointer() override;
  void UngrabPointer() override;
  void StartTimer(int timerId, unsigned ms) override;
  void StopTimer(int timerId) override;

  // What the window shows and how it was named.
  const OwnWindowSpec& spec() const { return spec_; }
  const ScreenRect& rect() const { return rect_; }
  bool shown() const { return shown_; }
  bool grabbed() const { return grabbed_; }
  uint32_t stackedAbove() const { return stackedAbove_; }
  uint32_t stackedBelow() const { return stackedBelow_; }
  const std::vector<ScreenRect>& inputShape() const { return inputShape_; }
  // The last pushed picture, one ARGB value per pixel, row by row.
  const std::vector<uint32_t>& pixels() const { return pixels_; }
  uint32_t PixelAt(int x, int y) const;
  // Running timers: id -> delay in ms.
  const std::map<int, unsigned>& timers() const { return timers_; }
  int showCalls = 0;
  int hideCalls = 0;
  int pushCalls = 0;
  int damagePushCalls = 0;  // pushes that sent only some rectangles
  std::vector<ScreenRect> lastDamage;
  // Runs at the start of every push, on the pushing thread (a test's gate).
  std::function<void()> onPush;
  int moveCalls = 0;
  int restackCalls = 0;

  // Play the pointer over the window.
  void SendPointer(const PointerEvent& event);
  // Let a running timer run out; false when it is not running.
  bool FireTimer(int timerId);
  // The window loses `area` of its picture, as a real one does when the
  // server keeps no copy of it: those pixels read kLostPixel until a push
  // paints them again, and the listener is told, as the event loop would.
  static constexpr uint32_t kLostPixel = 0xDEADBEEF;
  void LosePixels(const ScreenRect& area);

 private:
  FakeWindowSystem& system_;
  uint32_t id_;
  OwnWindowSpec spec_;
  OwnWindowListener* listener_;
  ScreenRect rect_;
  bool shown_ = false;
  bool grabbed_ = false;
  uint32_t stackedAbove_ = 0;
  uint32_t stackedBelow_ = 0;
  std::vector<ScreenRect> inputShape_;
  std::vector<uint32_t> pixels_;
  std::map<int, unsigned> timers_;
  PictureAnswer answer_ = PictureAnswer::kNone;  // to damage pushes answered later
  bool wholeNext_ = false;                       // a refused picture's answer was taken
};

class FakeWindowSystem final : public WindowSystem {
 public:
  struct Table {
    bool exists = true;
    bool minimised = false;
    bool shaded = false;  // rolled up, or not shown inside its frame
    ScreenRect client;
    ScreenRect window;   // the frame's rectangle
    uint32_t frame = 0;  // 0: the table is its own frame
    std::string title;
    uint32_t above = 0;        // the shown window right above the frame
    uint64_t stacking = 0;     // a test bumps it when it restacks the frame
    uint64_t incarnation = 0;  // a test bumps it for a new window of the same id
  };

  // Tables the test sets up and changes; keyed by window id.
  std::map<uint32_t, Table> tables;
  // Refuse to create windows (to test failures).
  bool refuseWindows = false;
  // Windows asked for, refused ones too.
  int windowsAsked = 0;
  // Refuse pushed pictures, as an X server short of memory does.
  bool refusePictures = false;
  // Answer damage pushes at the window's next TakePictureAnswer, as the X
  // server does, instead of at once.
  bool answerLater = false;
  // Give windows picture memory (FakePictureMemory).
  bool offerPictureMemory = false;
  // Count of table queries, so tests can see that closed tables are left alone.
  int tableQueries = 0;

  std::unique_ptr<OwnWindow> CreateOwnWindow(const OwnWindowSpec& spec, OwnWindowListener* listener) override;
  void FollowTable(uint32_t table, TableListener* listener = nullptr) override;
  void UnfollowTable(uint32_t table, TableListener* listener = nullptr) override;
  std::optional<TableState> TableSnapshot(uint32_t table) override;
  bool TableExists(uint32_t table) override;
  bool TableMinimised(uint32_t table) override;
  std::optional<ScreenRect> TableClientRect(uint32_t table) override;
  std::optional<ScreenRect> TableWindowRect(uint32_t table) override;
  uint32_t TableFrame(uint32_t table) override;
  std::string TableTitle(uint32_t table) override;
  uint32_t WindowAboveTable(uint32_t table) override;
  std::string WindowClassName(uint32_t window) override;
  bool ForwardPointer(uint32_t table, const PointerEvent& event) override;
  bool ShowsTranslucency() override { return translucencyShown; }

  // Whether a compositing manager runs (ShowsTranslucency); a test changes it.
  bool translucencyShown = true;
  // Class names of other programs' windows, by window id.
  std::map<uint32_t, std::string> classNames;
  // What ForwardPointer handed to which table, in order.
  struct Forwarded {
    uint32_t table;
    PointerEvent event;
  };
  std::vector<Forwarded> forwarded;

  // Windows of our own that exist now, in creation order.
  const std::vector<FakeOwnWindow*>& windows() const { return windows_; }
  FakeOwnWindow* Find(uint32_t id) const;
  // Tables being followed (each once, however often it was followed).
  const std::vector<uint32_t>& followed() const { return followed_; }
  // Plays a change of a table, as its window's events would: every listener
  // following it is told, in the order they came.
  void NotifyTableChanged(uint32_t table);
  // The grab the server would hold: the window that grabbed last, or 0.
  uint32_t grabOwner = 0;

 private:
  friend class FakeOwnWindow;
  const Table* Lookup(uint32_t table);

  std::vector<FakeOwnWindow*> windows_;
  std::vector<uint32_t> followed_;
  struct Follow {
    uint32_t table;
    TableListener* listener;
  };
  std::vector<Follow> follows_;
  uint32_t nextId_ = 0x4000001;
};

}  // namespace platform
