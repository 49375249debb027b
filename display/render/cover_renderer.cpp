#include "display/render/cover_renderer.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include <cairo.h>
#include <wx/graphics.h>

#include "display/items/item_table.h"
#include "display/paint/cover_canvas.h"
#include "display/paint/gc_painter.h"
#include "display/paint/picture_size.h"
#include "display/render/damage_region.h"

namespace {

constexpr std::chrono::microseconds kMostGivenWay{10000};
constexpr std::chrono::microseconds kMostGivenAtOnce{5000};

bool SameScale(const ScaleRecord& a, const ScaleRecord& b) {
  return a.dpiScale == b.dpiScale && a.tableScale == b.tableScale && a.fontScale == b.fontScale &&
         a.imageScale == b.imageScale;
}

template <class Placed>
std::vector<const TableItemHud*> OrderOfThoseIn(const std::vector<Placed>& list,
                                                const std::unordered_set<const TableItemHud*>& others) {
  std::vector<const TableItemHud*> order;
  for (const Placed& p : list)
    if (others.count(p.item)) order.push_back(p.item);
  return order;
}

// Two items that swapped their order may overlap: the damage would have to
// know the drawing order of every pixel. A rare case, repainted whole.
template <class Placed>
bool SameOrder(const std::vector<Placed>& before, const std::vector<Placed>& now) {
  std::unordered_set<const TableItemHud*> inBefore, inNow;
  for (const Placed& p : before) inBefore.insert(p.item);
  for (const Placed& p : now) inNow.insert(p.item);
  return OrderOfThoseIn(before, inNow) == OrderOfThoseIn(now, inBefore);
}

// An item is drawn whole once it meets the damage: the damage takes in its
// rectangle, and so on until every item that meets it lies inside it.
template <class Placed>
void TakeInWholeItems(const std::vector<Placed>& items, DamageRegion& region) {
  for (bool grown = !region.Empty(); grown && !region.IsWhole();) {
    grown = false;
    for (const Placed& p : items) {
      if (!region.Intersects(p.rect) || region.Contains(p.rect)) continue;
      region.Add(p.rect);
      grown = true;
    }
  }
}

}  // namespace

CoverRenderer::~CoverRenderer() {
  if (surface_) cairo_surface_destroy(surface_);
}

void CoverRenderer::Damage(const std::vector<Placed>& now, const std::vector<bool>& changed,
                           DamageRegion& region) const {
  if (!SameOrder(shown_, now)) {
    region.AddAll();
    return;
  }
  std::unordered_multimap<const TableItemHud*, wxRect> before;
  for (const Placed& p : shown_) before.emplace(p.item, p.rect);
  std::unordered_set<const TableItemHud*> present;
  for (const Placed& p : now) present.insert(p.item);
  // Gone (removed or hidden): its old place.
  for (const Placed& p : shown_)
    if (!present.count(p.item)) region.Add(p.rect);
  for (size_t i = 0; i < now.size(); ++i) {
    const auto [first, last] = before.equal_range(now[i].item);
    const bool samePlace = std::any_of(first, last, [&](const auto& entry) { return entry.second == now[i].rect; });
    if (!changed[i] && samePlace) continue;
    region.Add(now[i].rect);
    for (auto it = first; it != last; ++it) region.Add(it->second);
  }
  for (const wxRect& r : carry_) region.Add(r);
}

bool CoverRenderer::Render(const ItemList& items, const RenderSpec& spec, platform::OwnWindow* window) {
  if (window == nullptr) return false;
  const wxSize size(std::clamp(spec.size.x, kCoverMinSize, kCoverMaxSize),
                    std::clamp(spec.size.y, kCoverMinSize, kCoverMaxSize));
  if (surface_ == nullptr || size != size_ || !SameScale(spec.scale, scale_) || spec.drawFlags != drawFlags_)
    valid_ = false;

  // Taken before any item is read: a change after it is newer, and shows at
  // the next render even if this one drew part of it already.
  const std::uint64_t stamp = CurrentChangeStamp();
  const auto placeOf = [&spec](const TableItemHud& item) {
    const wxPoint at = spec.place ? spec.place(item) : wxPoint();
    return wxRect(at, item.GetSize()).Inflate(kMargin);
  };

  // The damage is cleared on the kept picture and the items that meet it are
  // drawn there again, whole and with no clip, exactly as a full render
  // draws them (a clip changes how cairo blends glyph edges and layers). So
  // that nothing is drawn twice, the damage first takes in the whole
  // rectangle of every item that meets it.
  if (surface_ == nullptr || size != size_) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface_);
      surface_ = nullptr;
      return false;
    }
    size_ = size;
  }
  CoverCanvas canvas(surface_);
  wxGraphicsContext* gc = canvas.Context();
  if (gc == nullptr) return false;
  GcPainter painter(gc);

  // Item commands go first between two items, for this long at most per
  // render: a flood of them slows the cover down but never stops it.
  std::chrono::microseconds giveWay = kMostGivenWay;
  const auto yieldToCommands = [&giveWay] {
    if (giveWay.count() > 0) giveWay -= YieldItemTableToWaiters(std::min(giveWay, kMostGivenAtOnce));
  };

  // Measure and place, back to front.
  std::vector<Placed> now;
  std::vector<bool> changed;
  std::vector<const ItemRef*> refs;
  now.reserve(items.size());
  changed.reserve(items.size());
  refs.reserve(items.size());
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!*it) continue;
    {
      ItemTableLock tableLock(ItemTableMutex());
      TableItemHud& item = **it;
      ResetPainterState(painter);
      item.Measure(painter, spec.scale);
      now.push_back({&item, placeOf(item)});
      changed.push_back(item.LatestChange() > seenStamp_);
      refs.push_back(&*it);
    }
    yieldToCommands();
  }

  DamageRegion region(size);
  if (valid_) {
    Damage(now, changed, region);
    TakeInWholeItems(now, region);
  } else {
    region.AddAll();
  }
  carry_.clear();

  if (!region.Empty()) {
    cairo_t* cr = static_cast<cairo_t*>(gc->GetNativeContext());
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (const wxRect& r : region.Rects()) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_fill(cr);
    cairo_restore(cr);
    for (size_t i = 0; i < now.size(); ++i) {
      if (!region.Intersects(now[i].rect)) continue;
      {
        ItemTableLock tableLock(ItemTableMutex());
        TableItemHud& item = **refs[i];
        if (item.LatestChange() > stamp) {
          // Changed since it was measured: drawn as it is now; where it lands
          // is repainted again next time. Beyond the cleared damage it would
          // be drawn over itself: then only next time.
          ResetPainterState(painter);
          item.Measure(painter, spec.scale);
          if (const wxRect drawn = placeOf(item); drawn != now[i].rect) {
            carry_.push_back(drawn);
            if (!region.Contains(drawn)) continue;
          }
        }
        DrawItemAt(painter, item, spec.place ? spec.place(item) : wxPoint(), spec.drawFlags);
      }
      yieldToCommands();
    }
  }
  // The wx pens, brushes and fonts go before the context they were set on.
  ResetPainterState(painter);
  if (canvas.Finish() == nullptr) return false;

  shown_ = std::move(now);
  seenStamp_ = stamp;
  scale_ = spec.scale;
  drawFlags_ = spec.drawFlags;
  lastDamage_ = region.Rects();
  valid_ = true;
  if (region.Empty()) return true;
  if (region.IsWhole()) {
    valid_ = PushSurface(window, surface_);
    return valid_;
  }
  cairo_surface_flush(surface_);
  std::vector<platform::ScreenRect> damage;
  damage.reserve(region.Rects().size());
  for (const wxRect& r : region.Rects()) damage.push_back({r.x, r.y, r.width, r.height});
  if (window->PushDamage(cairo_image_surface_get_data(surface_), size_.x, size_.y,
                         cairo_image_surface_get_stride(surface_), damage))
    return true;
  // The window missed these pixels: the next render sends the whole picture.
  valid_ = false;
  LogRefusedPicture();
  return false;
}
