#include "display/updater/window_updater_hud.h"

#include <optional>

#include "core/config.h"
#include "core/font_faces.h"
#include "core/log.h"
#include "display/items/item_table.h"
#include "display/items/table_item_hud_group.h"
#include "display/items/table_item_hud_menu.h"
#include "display/items/table_item_hud_text.h"
#include "display/render/cover_renderer.h"
#include "display/updater/cover_child_windows.h"
#include "display/windows/table_window_classes.h"
#include "display/windows/window_cover.h"

namespace {

const IniKey& LockedKey(uint32_t flags) { return (flags & kUpdaterTableSelect) ? kIniLockedTableSelect : kIniLocked; }

constexpr Argb kWhite = 0xFFFFFFFF;
constexpr Argb kBlack = 0xFF000000;

}  // namespace

WindowUpdaterHud::WindowUpdaterHud(uint32_t key, uint32_t tableWindow, const wxString& profile,
                                   SharedArray<wxString> profiles, wxSize baseSize, uint32_t menuBits, uint32_t flags,
                                   TickSources sources, std::shared_ptr<CoverChildWindows> children)
    : key_(key),
      profile_(profile),
      profiles_(profiles),
      baseSize_(baseSize),
      menuBits_(menuBits),
      flags_(flags),
      sources_(std::move(sources)),
      children_(children ? std::move(children) : std::make_shared<CoverChildWindows>()),
      tableWindow_(tableWindow) {
  items_.reserve(64);
  renderList_.reserve(32);
  mouseEvents_.reserve(256);
  locked_ = ReadConfigBool(LockedKey(flags));

  cover_ = std::make_unique<WindowCover>(tableWindow, baseSize.x, baseSize.y, flags, CoverSettings::FromOptions());
  // GUI thread, from the window system's event: the cover moves and
  // restacks now rather than at the next tick. Its layout is read under the
  // updater's lock; this holds it only to apply what was already asked.
  cover_->SetTableChangedHandler([this](const std::optional<platform::TableState>& state) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (cover_ && cover_->ApplyTableState(state)) redraw_ = true;
  });
  // GUI thread, from the window system's event: what the cover window lost
  // (shown again, resized) is drawn again now, not at the next tick: the
  // window shows nothing of its own meanwhile.
  cover_->SetExposedHandler([this](const std::vector<wxRect>& areas) { RedrawExposed(areas); });

  SharedPtr<TableItemHudMenu> menu = MakeItem<TableItemHudMenu>(profile, profiles_, wxString::Format("Table %u", key_));
  menu->SetPosition(0.0, -0.95);
  menu->SetShown(true);
  menuItem_ = menu;
  AddItem(menu);

  TextItemSettings message;
  message.textColour = kWhite;
  message.backgroundColour = kBlack;
  message.font.pointSize = 10;
  message.font.weight = kFontWeightBold;
  message.font.face = "Tahoma";
  message.font.faceOrigin = font_faces::FaceOrigin::kHud;
  message.columnSpan = 0;
  message.name = "[Msg]";
  messageItem_ = MakeItem<TableItemHudText>(-1, message);
  GroupItemSettings group;
  group.name = "[MsgGroup]";
  group.layout = kGroupLayoutRows;
  group.spacing = 1;
  group.backgroundColour = kBlack;
  group.separatorColour = kWhite;
  group.members = {messageItem_};
  messageGroup_ = MakeItem<TableItemHudGroup>(-1, group);
  AddItem(messageGroup_);
  AddItem(messageItem_);
}

WindowUpdaterHud::~WindowUpdaterHud() = default;

// ---------------------------------------------------------------- cover lifecycle

void WindowUpdaterHud::CreateCoverWindow() {
  // Only the updater registered under its key gets a window: one destroyed or
  // replaced before the GUI thread got here would otherwise make a window and
  // a cover-sized picture that live until the next tick, and a burst of
  // creates for one key would make thousands of them.
  if (!UpdaterRegistry::IsRegistered(key_, this)) return;
  // Replaced after the check: the queued destruction at the next tick takes
  // the window again.
  std::lock_guard<std::recursive_mutex> lock(lock_);
  TryCreateCover();
}

void WindowUpdaterHud::TryCreateCover() {
  if (!cover_) return;
  if (cover_->Create()) {
    coverRetry_.Reset();
    redraw_ = true;
  } else if (cover_->WorthCreatingAgain()) {
    coverRetry_.Failed(sources_.NowMs());
  } else {
    coverRetry_.Reset();
  }
}

void WindowUpdaterHud::DestroyCover() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  input_.CloseChildren();
  if (cover_) {
    Log("WindowUpdaterHud", "destroying cover");
    cover_->gui_destroy();
    cover_.reset();
    renderer_.reset();
  } else {
    Log("WindowUpdaterHud", "cover is null");
  }
}

// ---------------------------------------------------------------- item list

void WindowUpdaterHud::AddItem(const ItemRef& item) {
  if (!item) return;
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // The same item may be added again and again; the list still stays bounded.
  if (items_.size() >= kMaxUpdaterItems) {
    if (!itemsRefused_)
      LogFormatted("WindowUpdaterHud", "(Warning) Wup %u: %u items in the list; further items refused", key_,
                   unsigned(kMaxUpdaterItems));
    itemsRefused_ = true;
    return;
  }
  itemsRefused_ = false;
  items_.push_back(item);
}

void WindowUpdaterHud::RemoveItem(const ItemRef& item) {
  if (!item) return;
  std::lock_guard<std::recursive_mutex> lock(lock_);
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->get() == item.get()) {
      items_.erase(it);
      return;
    }
  }
}

void WindowUpdaterHud::RemoveAllItems() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  std::erase_if(items_, [](const ItemRef& item) { return !item || item->GetId() != -1; });
}

void WindowUpdaterHud::SetItemShown(const ItemRef& item, bool shown) {
  if (!item) {
    Log("WindowUpdaterServer", shown ? "Trying to show a null table item" : "Trying to hide a null table item");
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(lock_);
  ItemTableLock tableLock(ItemTableMutex());
  for (const ItemRef& entry : items_) {
    if (!entry) continue;
    bool match = entry.get() == item.get();
    if (!match && entry->GetType() == kItemGroup) match = static_cast<const TableItemHudGroup&>(*entry).HasMember(item);
    if (match) {
      entry->SetShown(shown);
      return;
    }
  }
}

void WindowUpdaterHud::ShowItem(const ItemRef& item) { SetItemShown(item, true); }
void WindowUpdaterHud::HideItem(const ItemRef& item) { SetItemShown(item, false); }

ItemList WindowUpdaterHud::Items() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return items_;
}

// ---------------------------------------------------------------- accessors

SharedPtr<TableItemHudMenu> WindowUpdaterHud::GetMenuItem() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return menuItem_;
}

wxString WindowUpdaterHud::GetProfile() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return profile_;
}

int WindowUpdaterHud::GetTableSelectIndex() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return tableSelectIndex_;
}

void WindowUpdaterHud::SetTableSelectIndex(int index) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  tableSelectIndex_ = index;
}

std::vector<uint32_t> WindowUpdaterHud::GetTableChoices() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return tableChoices_;
}

void WindowUpdaterHud::SetLocked(bool locked) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  locked_ = locked;
  WriteConfigBool(LockedKey(flags_), locked);
}

wxRect WindowUpdaterHud::GetTableRect() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!cover_) return wxRect();
  platform::WindowSystem* system = TableWindowSystem();
  if (!system) return wxRect();
  auto rect = system->TableWindowRect(tableWindow_);
  if (!rect) return wxRect();
  // The two-corner form of the table's outer rectangle, whose right and
  // bottom edges lie just outside the window: the hand viewer is placed by it.
  return wxRect(wxPoint(rect->x, rect->y), wxPoint(rect->x + rect->width, rect->y + rect->height));
}
